#include "modFileOperations.h"
// Implementation pending.
#include <QFileInfo>
namespace modFileOperations {
int GetFileType(const QString &name) { return name.right(3).toUpper() == QLatin1String("RTF") ? 0 : 1; }
QString GetFTitle(const QString &path) { return QFileInfo(path).fileName(); }
QString FormatByteSize(qint64 size) { return QString::number(size) + QLatin1String(" bytes"); }
}
