#include "rtf/Metafile.h"

#include <QGuiApplication>

#include <cstdint>

// Any bytes, played as a Windows metafile and as an enhanced one, draw or are refused without harm.
// The first byte picks the image's size, so that mappings meet small and large targets.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char arg0[] = "metafile_fuzz";
    static char *argv[] = {arg0, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    if (size < 1)
        return 0;
    const int side = 1 + (data[0] % 64) * 8;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    rtf::playMetafile(bytes, false, QSize(side, side));
    rtf::playMetafile(bytes, true, QSize(side, side));
    return 0;
}
