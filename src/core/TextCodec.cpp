#include "TextCodec.h"
// Implementation pending.
namespace TextCodec {
DecodedText decode(const QByteArray &bytes) { return {QString::fromUtf8(bytes), {}}; }
QByteArray encode(const QString &text, const TextFormat &) { return text.toUtf8(); }
}
