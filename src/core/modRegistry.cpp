#include "modRegistry.h"
// Implementation pending.
namespace modRegistry {
void CreateKey(Root, const QString &) {}
void DeleteKey(Root, const QString &) {}
void SetStringValue(Root, const QString &, const QString &, const QString &) {}
QString GetStringValue(Root, const QString &, const QString &, const QString &def) { return def; }
QString storePath() { return QString(); }
}
