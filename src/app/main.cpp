/*
 * Sets up the Qt application and its names, runs the start-up and then enters the event loop.
 */
#include "frmMDI.h"
#include "modGeneral.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quillora"));
    QApplication::setApplicationName(QStringLiteral("Quillora"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.30"));
    QApplication::setDesktopFileName(QStringLiteral("quillora"));

    // Declared after app and so destroyed before it: widgets must not outlive the QApplication.
    std::unique_ptr<frmMDI> mdi;
    modGeneral::Main(mdi, modGeneral::commandLineText(QCoreApplication::arguments()));
    return app.exec();
}
