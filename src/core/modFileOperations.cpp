#include "modFileOperations.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cmath>

namespace modFileOperations {

int GetFileType(const QString &name)
{
    return name.right(3).toUpper() == QLatin1String("RTF") ? 0 : 1;
}

QString GetFTitle(const QString &path)
{
    return QFileInfo(path).fileName();
}

QString FormatByteSize(qint64 size)
{
    if (size < 1024)
        return QString::number(size) + QCoreApplication::translate("modFileOperations", " bytes");
    // Three significant digits, cut off rather than rounded, as the desktop shell shows sizes:
    // 1.00 KB ... 9.99 KB, 10.0 KB ... 99.9 KB, 100 KB ... 999 KB, then 0.97 MB and on.
    static const char *const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double value = double(size) / 1024.0;
    int unit = 0;
    while (value >= 1000.0 && unit < 5) {
        value /= 1024.0;
        ++unit;
    }
    int decimals = value < 10.0 ? 2 : value < 100.0 ? 1 : 0;
    const double scale = std::pow(10.0, decimals);
    // A small epsilon keeps exact values such as 1.00 from falling to 0.99 through rounding error.
    const double cut = std::floor(value * scale + 1e-9) / scale;
    return QString::number(cut, 'f', decimals) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

} // namespace modFileOperations
