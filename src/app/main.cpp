/*
 * Sets up the application and its translations, then builds the main window before entering the
 * event loop.
 */
#include "frmMDI.h"
#include "MemoryBudget.h"
#include "Translations.h"
#include "modGeneral.h"

#include <QApplication>
#include <QLibraryInfo>

int main(int argc, char **argv)
{
    MemoryBudget::fixHeapThresholds();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quillora"));
    QApplication::setApplicationName(QStringLiteral("Quillora"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.30"));
    QApplication::setDesktopFileName(QStringLiteral("quillora"));
    // Comes before Main because the splash labels take their tr() texts on construction.
    Translations::Install(QLocale::system(), Translations::editorFolder(),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath));

    // Declared after app, so the window is destroyed before the QApplication it needs.
    std::unique_ptr<frmMDI> mdi;
    modGeneral::Main(mdi, modGeneral::commandLineText(QCoreApplication::arguments()));
    return app.exec();
}
