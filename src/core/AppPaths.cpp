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
    // An installed copy finds its data relative to itself (bin/../share/quillora), so a package unpacked
    // under another root runs as well as one installed where it was configured.
    const QString relative = QDir(executableDir()).filePath(QStringLiteral("../share/quillora/") + name);
    if (QFileInfo::exists(relative))
        return QDir::cleanPath(relative);
    return QDir(QStringLiteral(QUILLORA_INSTALL_DATADIR)).filePath(name);
}

} // namespace AppPaths
