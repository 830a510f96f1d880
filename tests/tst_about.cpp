/*
 * Checks the About box of the application: its texts and buttons, how it closes, the mail link
 * behind Support, and which system tool System Info starts. Nothing real is launched: a URL
 * handler catches the mail link, and PATH is pointed at folders of small scripts that leave their
 * name in a file. Each test function or data row builds its own dialog, and cleanup() undoes the
 * changes to PATH and the marker file before the next one.
 */
#include "ModalDriver.h"
#include "TestEnv.h"
#include "frmAbout.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// Stands in for the desktop's mail program.
class MailCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    // Must stay a slot taking a QUrl, because QDesktopServices calls it by the name given to
    // setUrlHandler.
    void open(const QUrl &url) { opened.append(url); }
};

class TstAbout : public QObject
{
    Q_OBJECT

private:
    QByteArray m_path;

    // A folder for PATH holding the named programs; each writes its name into started.txt when run.
    QString programsFolder(const QStringList &programs)
    {
        // A new folder for each call (bin1, bin2, ...), so a program from an earlier data row
        // can't be found in a later one.
        static int n = 0;
        const QString dir = QDir::current().filePath(QStringLiteral("bin%1").arg(++n));
        QDir().mkpath(dir);
        for (const QString &name : programs) {
            const QString path = dir + QLatin1Char('/') + name;
            // The script works with PATH cut down to this folder, since /bin/sh is absolute and
            // echo is built into the shell.
            TestEnv::writeFile(path, "#!/bin/sh\necho " + name.toUtf8() + " > '" + QDir::current().filePath(QStringLiteral("started.txt")).toUtf8() + "'\n");
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        return dir;
    }

private Q_SLOTS:
    void initTestCase() { m_path = qgetenv("PATH"); }
    void cleanup()
    {
        qputenv("PATH", m_path);
        // A marker left by one row could satisfy the next row's comparison before its own tool has
        // run.
        QFile::remove(QStringLiteral("started.txt"));
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    void looksAsItShould()
    {
        frmAbout about(nullptr);
        QCOMPARE(about.windowTitle(), QStringLiteral("About Quillora"));
        QCOMPARE(about.lblVersion->text(), QStringLiteral("Version 1.0.30"));
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("lblTitle"))->text(), QStringLiteral("Quillora"));
        QCOMPARE(about.cmdSupport->text(), QStringLiteral("Su&pport..."));
        QCOMPARE(about.cmdSysInfo->text(), QStringLiteral("&System Info..."));
        QVERIFY(about.cmdOK->isDefault());
        QVERIFY(!(about.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    }

    void okAndEscapeClose_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("OK") << false;
        QTest::newRow("Escape") << true;
    }

    void okAndEscapeClose()
    {
        QFETCH(bool, escape);
        frmAbout about(nullptr);
        about.show();
        QVERIFY(QTest::qWaitForWindowActive(&about));
        if (escape)
            QTest::keyClick(&about, Qt::Key_Escape);
        else
            about.cmdOK->click();
        QTRY_VERIFY(!about.isVisible());
    }

    void supportOpensAMailLink()
    {
        MailCatcher mail;
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &mail, "open");
        frmAbout about(nullptr);
        about.cmdSupport->click();
        // Unset before the comparisons, which return from the function on failure and would leave
        // the handler pointing at a destroyed object.
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QCOMPARE(mail.opened.size(), 1);
        QCOMPARE(mail.opened.first().scheme(), QStringLiteral("mailto"));
        QCOMPARE(mail.opened.first().path(), frmAbout::supportAddress());
    }

    void systemInfoStartsTheFirstToolFound_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("started");
        QTest::newRow("hardinfo") << QStringList{"hardinfo"} << "hardinfo";
        // Installed in the opposite order to the expected choice, so the preference has to come
        // from the dialog.
        QTest::newRow("hardinfo before kinfocenter") << QStringList{"kinfocenter", "hardinfo"} << "hardinfo";
        QTest::newRow("kinfocenter") << QStringList{"kinfocenter", "lshw-gtk"} << "kinfocenter";
        QTest::newRow("gnome-system-monitor") << QStringList{"gnome-system-monitor"} << "gnome-system-monitor";
        QTest::newRow("lshw-gtk") << QStringList{"lshw-gtk"} << "lshw-gtk";
    }

    void systemInfoStartsTheFirstToolFound()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, started);
        qputenv("PATH", programsFolder(installed).toLocal8Bit());
        frmAbout about(nullptr);
        about.cmdSysInfo->click();
        QVERIFY(!QApplication::activeModalWidget());
        // The script runs as a separate process, so the file is polled; until it exists readFile
        // gives empty bytes, and trimmed() drops echo's newline.
        QTRY_COMPARE(TestEnv::readFile(QStringLiteral("started.txt")).trimmed(), started.toUtf8());
    }

    void systemInfoUnavailable()
    {
        qputenv("PATH", programsFolder({}).toLocal8Bit());
        QWidget owner;
        owner.show();
        frmAbout about(&owner);
        // Created before the click, because the message box blocks inside click() and only the
        // driver's timer can answer it there.
        ModalDriver answers({QStringLiteral("cmdOk")});
        about.cmdSysInfo->click();
        QVERIFY(answers.done());
        QCOMPARE(answers.seen().first().title, QStringLiteral("Quillora"));
        QCOMPARE(answers.seen().first().text, QStringLiteral("System Information Is Unavailable At This Time"));
    }
};

QUILLORA_TEST_MAIN_WITH(QApplication, TstAbout)
#include "tst_about.moc"
