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

    // Every file is saved byte for byte, whatever its encoding, line ends, odd length or invalid units.
    if (saved != bytes)
        std::abort();
    return 0;
}
