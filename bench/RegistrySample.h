#pragma once
// Large settings files for the benchmarks of the settings store and of the start-up.
#include "modRegistry.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace RegistrySample {

// Sections of three values each, `sections` of them, or with megabytes > 0 as many as fill that size;
// the editor's own keys come last, where a search from the top meets them last.
inline QByteArray storeText(int sections, int megabytes)
{
    QByteArray out = "; Quillora settings: one section per key, name=text with %XX escapes.\n";
    const qsizetype target = qsizetype(megabytes) * 1024 * 1024;
    for (int i = 0; megabytes > 0 ? out.size() < target : i < sections; ++i) {
        char line[512];
        std::snprintf(line, sizeof line,
                      "\n[HKEY_CLASSES_ROOT\\quillora.type%06d\\shell\\open\\command]\n"
                      "=\"/usr/bin/quillora\" \"%%1\" --type %d\nName=Document type %d\nIcon=/usr/share/icons/t%d.png\n",
                      i, i, i, i);
        out += line;
    }
    out += "\n[HKEY_LOCAL_MACHINE\\Software]\n\n[HKEY_LOCAL_MACHINE\\Software\\Quillora]\n"
           "\n[HKEY_LOCAL_MACHINE\\Software\\Quillora\\View]\nStatus Bar=1\nRuler=0\nViewMode=2\n"
           "\n[HKEY_LOCAL_MACHINE\\Software\\Quillora\\Settings]\nFont Name=Tahoma\nFont Size=11\nDocument State=2\n"
           "\n[HKEY_LOCAL_MACHINE\\Software\\Quillora\\MRUList]\nFile1=/home/user/notes.txt\nFile2=/home/user/letter.rtf\n";
    return out;
}

// A new file under the store's name (a new inode), as another editor's save leaves it: nothing this
// process knew of the old one holds.
inline void replaceStore(const QByteArray &bytes)
{
    const QString path = modRegistry::storePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path + QStringLiteral(".new"));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::abort();
    f.close();
    if (std::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        std::abort();
}

} // namespace RegistrySample
