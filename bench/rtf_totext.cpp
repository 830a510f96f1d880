// Whole-process counterpart of the peers' converters (office suites, pandoc): reads one RTF file into a
// QTextDocument and prints the length of its plain text, so `time` measures start-up, reading and exit alike.
#include "AppError.h"
#include "rtf/RtfReader.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: rtf_totext FILE.rtf\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "rtf_totext: cannot open %s\n", argv[1]);
        return 1;
    }
    QTextDocument doc;
    try {
        rtf::read(file.readAll(), &doc);
    } catch (const AppError &e) {
        std::fprintf(stderr, "rtf_totext: error %d\n", e.number());
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(doc.toPlainText().size()));
    return 0;
}
