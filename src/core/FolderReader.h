#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Reads folders for the file tree: the subfolders of a folder (with one level of look-ahead) and the files
// of a folder. Names are kept as the file system's bytes, so a name that is not valid UTF-8 can still be
// read and opened; hidden entries are included. Listings come sorted as a file manager sorts them:
// case-insensitive, digits by their value, in the user's language.
namespace FolderReader {

struct Subfolder
{
    QByteArray name;
    // Whether the look-ahead found a subfolder in it (false when it was not asked or could not be read).
    bool hasSubfolders = false;
};

struct Subfolders
{
    QList<Subfolder> folders; // what was read before any failure
    int error = 0;            // errno of a failure while reading the folder itself; 0 when it was read whole
};

struct Files
{
    QList<QByteArray> names;
    int error = 0;
};

// The folders in path, and links to folders. With lookAhead each one is asked whether it holds a
// folder: by its link count where the file system keeps one that counts subfolders, otherwise by reading
// it until its first subfolder (a link to a folder counts then too); one that cannot be read holds none.
Subfolders readSubfolders(const QByteArray &path, bool lookAhead);

// Whether path holds at least one folder (or link to a folder). error receives errno when it cannot be read.
bool hasSubfolder(const QByteArray &path, int *error = nullptr);

// The files in path: regular files and links to them, dangling links too. Pipes, sockets and devices are
// left out: reading one would block or never end.
Files readFiles(const QByteArray &path);

// Sorts names as a file manager does.
void sortNames(QList<QByteArray> &names);

// A path as text, and whether that text still names the same bytes (false for invalid UTF-8).
QString displayPath(const QByteArray &path);
bool isFaithful(const QByteArray &path);

// A name to show on one line: control characters (a newline in a name) become visible symbols.
QString displayName(const QByteArray &name);

} // namespace FolderReader
