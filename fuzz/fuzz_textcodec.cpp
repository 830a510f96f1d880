#include "TextCodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const DecodedText first = TextCodec::decode(bytes);
    const QByteArray saved = TextCodec::encode(first.text, first.format, first.lineEnds);
    const DecodedText second = TextCodec::decode(saved);
    if (second.text != first.text || !(second.format == first.format) || second.lineEnds != first.lineEnds)
        std::abort();

    // An 8-bit file is saved byte for byte, whatever mix of line ends it has.
    const bool eightBit = first.format.encoding == TextFormat::Encoding::Utf8
        || first.format.encoding == TextFormat::Encoding::Windows1252;
    if (eightBit && saved != bytes)
        std::abort();
    return 0;
}
