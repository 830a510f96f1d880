/*
 * Locates data files, preferring a copy beside the executable to the installed one.
 */
#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace AppPaths {

QString executableDir()
{
    return QCoreApplication::applicationDirPath();
}

QString dataFile(const QString &name)
{
    const QString besideExe = QDir(executableDir()).filePath(name);
    if (QFileInfo::exists(besideExe))
        return besideExe;
    // Returned without an existence check, so the file may be missing.
    return QDir(QStringLiteral(QUILLORA_INSTALL_DATADIR)).filePath(name);
}

} // namespace AppPaths
