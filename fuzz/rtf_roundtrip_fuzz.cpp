#include "AppError.h"
#include "ParagraphPieces.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char arg0[] = "rtf_roundtrip_fuzz";
    static char *argv[] = {arg0, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    QTextDocument first;
    try {
        rtf::read(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)), &first);
    } catch (const AppError &) {
        return 0;
    }
    const QByteArray written = rtf::write(&first);
    QTextDocument second;
    rtf::read(written, &second);
    // Text survives our own writer and reader exactly, and writing again gives the same bytes.
    if (second.toRawText() != first.toRawText() || rtf::write(&second) != written) {
        std::fprintf(stderr, "round trip changed the document\n");
        __builtin_trap();
    }
    // A document whose long paragraphs are held in pieces writes the same text.
    if (ParagraphPieces::split(&second) > 0) {
        QTextDocument third;
        rtf::read(rtf::write(&second), &third);
        if (third.toRawText() != first.toRawText()) {
            std::fprintf(stderr, "pieces changed the written text\n");
            __builtin_trap();
        }
    }
    return 0;
}
