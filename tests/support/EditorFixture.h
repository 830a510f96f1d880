#pragma once

#include "ErrorLog.h"
#include "ModalDriver.h"
#include "RichTextBox.h"
#include "TestEnv.h"
#include "frmDocument.h"
#include "frmMDI.h"
#include "frmSplash.h"
#include "modRegistry.h"
#include "qlCmDlg.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <memory>

// The editor as a test starts it: the real start-up with settings and data in the test's private folders
// (TestEnv), and one way to close everything again. A test class derives from it next to QObject, calls
// start() in init() or in the test, and stop() in cleanup().
class EditorFixture
{
protected:
    std::unique_ptr<frmMDI> mdi;

    // Runs the start-up with the command line.
    void start(const QString &commandLine = QString())
    {
        frmSplash splash;
        splash.Startup(mdi, commandLine);
        QVERIFY(mdi);
    }

    // Closes every document without its save prompt, then the main window; checks that no modal box is
    // left and removes the settings store and the error log.
    void stop()
    {
        qlCmDlg::clearAnswers();
        closeMainWindow();
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QFile::remove(modRegistry::storePath());
        QFile::remove(ErrorLog::logPath());
    }

    // The editor closed (documents without their save prompt) and started again with the same settings.
    void restart(const QString &commandLine = QString())
    {
        closeMainWindow();
        start(commandLine);
    }

    // Closes every document window without its save prompt; the main window stays.
    void closeAllDocuments()
    {
        for (frmDocument *d : mdi->documents()) {
            d->bChanged = false;
            d->close();
        }
        QTRY_VERIFY(mdi->documents().isEmpty());
    }

    frmDocument *doc() const { return mdi ? mdi->activeDocument() : nullptr; }
    RichTextBox *text() const
    {
        frmDocument *d = doc();
        return d ? d->rtfText : nullptr;
    }

    QStringList captions() const
    {
        QStringList list;
        for (frmDocument *d : mdi->documents())
            list << d->caption();
        return list;
    }

    // A file in the test's working folder with these bytes; its absolute path.
    static QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir::current().absoluteFilePath(name);
        TestEnv::writeFile(path, bytes);
        return path;
    }

    // The absolute path of a file in the working folder that does not exist.
    static QString absent(const QString &name)
    {
        const QString path = QDir::current().absoluteFilePath(name);
        QFile::remove(path);
        return path;
    }

private:
    void closeMainWindow()
    {
        if (!mdi)
            return;
        for (frmDocument *d : mdi->documents())
            d->bChanged = false;
        mdi->close();
        mdi.reset();
    }
};
