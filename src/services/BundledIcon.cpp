/*
 * Builds an icon from the normal and double-size pictures in the program's resources, skipping
 * whichever is absent.
 */
#include "BundledIcon.h"

#include <QFile>

QIcon BundledIcon(const QString &name)
{
    QIcon icon;
    for (const char *suffix : {".png", "@2x.png"}) {
        const QString path = QStringLiteral(":/icons/") + name + QLatin1String(suffix);
        if (QFile::exists(path))
            icon.addFile(path);
    }
    return icon;
}
