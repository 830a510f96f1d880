#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The texts behind registering the editor with the desktop (freedesktop.org): its desktop entry and the
// default-application lines of mimeapps.list.
namespace XdgAssociation {

// "quillora.desktop", the desktop file ID the association uses.
QString desktopId();

// The MIME types of files named *.ext: what the system's MIME database gives, and the names the
// desktops use for the types it may not know; "application/x-extension-ext" when nothing is known.
QStringList mimeTypesFor(const QString &ext);

// One argument of an Exec line: quoted, with the characters the desktop entry rules reserve escaped.
QString execArgument(const QString &argument);

// The program part of an Exec line. A path without reserved characters stands as it is; one that needs
// quoting is quoted and started through env, because some launchers (xdg-utils 1.1) take the first
// word of the line as the program without reading quotes.
QString execProgram(const QString &programPath);

// A desktop entry that starts programPath with the opened file as its one argument, for mimeTypes.
QByteArray desktopEntry(const QString &programPath, const QStringList &mimeTypes);

// The MimeType list of an existing desktop entry (empty when it has none).
QStringList desktopEntryMimeTypes(const QByteArray &entry);

// mimeapps.list with desktopId first for each of defaults in [Default Applications] and for each of
// added in [Added Associations], and no longer removed for them in [Removed Associations]. Every other
// line, comment and section stays as it was.
QByteArray mergeMimeApps(const QByteArray &existing, const QString &desktopId, const QStringList &defaults,
                         const QStringList &added);

} // namespace XdgAssociation
