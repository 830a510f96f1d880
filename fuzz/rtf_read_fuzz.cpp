/*
 * Feeds arbitrary bytes to the RTF reader and accepts a normal return or an InvalidFileFormat
 * error; an AppError with another number traps.
 */
#include "AppError.h"
#include "rtf/RtfReader.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char arg0[] = "rtf_read_fuzz";
    static char *argv[] = {arg0, nullptr};
    // Must be set before the application object is constructed, which happens on the first call
    // and serves the later ones.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    QTextDocument doc;
    try {
        rtf::read(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)), &doc);
    } catch (const AppError &e) {
        if (e.number() != AppError::InvalidFileFormat)
            __builtin_trap();
    }
    return 0;
}
