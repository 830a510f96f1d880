#pragma once

#include <QString>

// Files the program keeps beside its executable (Tips.tip, Doc.ico, help pages): found there when present
// (the build tree has copies), otherwise in the installed data folder.
namespace AppPaths {

QString executableDir();
QString dataFile(const QString &name);

} // namespace AppPaths
