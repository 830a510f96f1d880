// Opens RTF files and saves them again with no edit, as the editor does: rtf_resave OUTDIR FILE...
// Each copy goes to OUTDIR under its own name. A file that is not RTF is left out and named on stderr.
#include "AppError.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: rtf_resave OUTDIR FILE...\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (int i = 2; i < argc; ++i) {
        QFile in(QString::fromLocal8Bit(argv[i]));
        if (!in.open(QIODevice::ReadOnly))
            return 1;
        QTextDocument doc;
        try {
            rtf::read(in.readAll(), &doc);
        } catch (const AppError &) {
            std::fprintf(stderr, "not RTF: %s\n", argv[i]);
            continue;
        }
        QFile copy(out.filePath(QFileInfo(in.fileName()).fileName()));
        if (!copy.open(QIODevice::WriteOnly) || copy.write(rtf::write(&doc)) < 0)
            return 1;
    }
    return 0;
}
