#include "AppError.h"
#include "ParagraphPieces.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>

// A document the round trip changed. With QUILLORA_FUZZ_FINDINGS naming a folder, the input is put there
// and the run goes on (so that a short run in CI stops only on memory faults and crashes, which the
// sanitizers catch, and lists what it found); without it the run stops here, as a fuzzing session wants.
static void changed(const char *what, const uint8_t *data, size_t size)
{
    std::fprintf(stderr, "%s\n", what);
    const QByteArray folder = qgetenv("QUILLORA_FUZZ_FINDINGS");
    if (folder.isEmpty())
        __builtin_trap();
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QFile out(QDir(QString::fromLocal8Bit(folder))
                  .filePath(QString::fromLatin1(QCryptographicHash::hash(input, QCryptographicHash::Sha1).toHex())
                            + QStringLiteral(".rtf")));
    if (out.open(QIODevice::WriteOnly))
        out.write(input);
}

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
        changed("round trip changed the document", data, size);
        return 0;
    }
    // A document whose long paragraphs are held in pieces writes the same text.
    if (ParagraphPieces::split(&second) > 0) {
        QTextDocument third;
        rtf::read(rtf::write(&second), &third);
        if (third.toRawText() != first.toRawText())
            changed("pieces changed the written text", data, size);
    }
    return 0;
}
