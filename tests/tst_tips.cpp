/*
 * Checks how tip lines are split and decoded, how the tip window shows them, and how its check
 * box, the startup sequence and the Help menu open and close it. A test writes a tips file or a
 * settings line first and then builds the window, because loading happens during construction. The
 * choice to show tips lives in two places, the user's ini file and a registry-style value, and the
 * tests compare both. Startup is tested through a splash object and a driver that answers the
 * modal tip window.
 */
#include "EditorFixture.h"
#include "Tips.h"
#include "frmTip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSet>
#include <QSettings>
#include <QtTest>

using modRegistry::Root;

namespace {

const QString kSettingsKey = QStringLiteral("Software\\Quillora\\Settings");

// Depends on XDG_CONFIG_HOME being set; when it is not, the result is an absolute path directly
// under the root directory.
QString userSettingsFile()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Quillora/Quillora.conf");
}

// A null array writes no content at all, so the key and its section are both absent. "LoadTips=0"
// becomes a [Startup] section holding that one line.
void setLoadTips(const QByteArray &line)
{
    TestEnv::writeFile(userSettingsFile(), line.isNull() ? QByteArray() : "[Startup]\n" + line + "\n");
}

// The fallback "<missing>" separates a value that was never stored from a stored "0" or an empty
// string.
QString storedShowTips()
{
    return modRegistry::GetStringValue(Root::HKEY_LOCAL_MACHINE, kSettingsKey, QStringLiteral("Show Tips at Startup"),
                                       QStringLiteral("<missing>"));
}

} // namespace

// QObject has to stay the first base class, since moc requires it.
class TstTips : public QObject, public EditorFixture
{
    Q_OBJECT

private:
    // The name is fixed, so a second call in one test targets the same file. A plain literal
    // converts only up to its first NUL; bytes with embedded NULs need an explicit length.
    QString tipsFile(const QByteArray &bytes)
    {
        const QString path = QDir::current().filePath(QStringLiteral("Tips.tip"));
        TestEnv::writeFile(path, bytes);
        return path;
    }

private Q_SLOTS:
    // Qt Test runs this before each data row too. Tips start switched off so that start() does not
    // stop at a modal tip window.
    void init()
    {
        modRegistry::CreateKey(Root::HKEY_LOCAL_MACHINE, kSettingsKey);
        setLoadTips("LoadTips=0");
    }

    // Runs even when a check has failed and left the test early, so the fixture is still stopped.
    void cleanup()
    {
        stop();
        setLoadTips("LoadTips=0");
    }

    void lineRules_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("tips");
        QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\nthree\r\n") << QStringList{"one", "two", "three"};
        QTest::newRow("CR alone") << QByteArray("one\rtwo\rthree") << QStringList{"one", "two", "three"};
        // CR is what ends a line; LF is swallowed only directly after a CR and is otherwise kept
        // as text.
        QTest::newRow("LF alone does not end a line") << QByteArray("one\ntwo\nthree\n") << QStringList{"one\ntwo\nthree\n"};
        QTest::newRow("empty lines are tips") << QByteArray("one\r\n\r\n\r\ntwo") << QStringList{"one", "", "", "two"};
        QTest::newRow("one empty line") << QByteArray("\r\n") << QStringList{""};
        // The first CR ends "a", the CR LF pair ends an empty line, and "b" needs no terminator.
        QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // These bytes are not valid UTF-8, so they are read as Windows-1252, where 0x80 is the
        // euro sign.
        QTest::newRow("Windows-1252") << QByteArray("caf\xe9 cr\xe8me \x80\r\nna\xefve") << QStringList{u"café crème €"_qs, u"naïve"_qs};
        QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9\r\n") << QStringList{u"café"_qs};
        // The length 7 counts six written bytes plus the literal's own terminator. Two NULs
        // therefore follow the CR LF; they count as a last line and, once dropped, leave an empty
        // tip.
        QTest::newRow("NUL bytes dropped") << QByteArray("a\0b\r\n\0", 7) << QStringList{"ab", ""};
    }

    void lineRules()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, tips);
        QCOMPARE(Tips::ReadTipLines(bytes), tips);
        // The window reads the same list from the file.
        frmTip tip(nullptr, tipsFile(bytes));
        QCOMPARE(tip.tips(), tips);
    }

    void missingFileShowsTheMessage()
    {
        frmTip tip(nullptr, QDir::current().filePath(QStringLiteral("no-such.tip")));
        QCOMPARE(tip.lblTipText->text(), frmTip::missingFileText());
        QVERIFY(tip.lblTipText->text().startsWith(QStringLiteral("That the tips file was not found? \r\n\r\nPlease contact me for new tip file at E-Mail: ")));
        QVERIFY(!tip.LoadTips(QString()));
        // Next Tip does nothing visible.
        tip.cmdNextTip->click();
        QCOMPARE(tip.lblTipText->text(), frmTip::missingFileText());
    }

    // An existing file without tips is not treated as a missing one: no message appears.
    void emptyFileLeavesTheLabelEmpty()
    {
        frmTip tip(nullptr, tipsFile(QByteArray()));
        QVERIFY(tip.tips().isEmpty());
        QCOMPARE(tip.lblTipText->text(), QString());
        tip.cmdNextTip->click();
        QCOMPARE(tip.lblTipText->text(), QString());
    }

    // The test assumes no order of tips. It collects the 1-based numbers until all three have
    // appeared, and the limit of 300 clicks ends the loop if one never does.
    void nextTipShowsEveryLineEventually()
    {
        frmTip tip(nullptr, tipsFile("first\r\n\r\nthird\r\n"));
        QSet<QString> seen;
        QSet<int> numbers;
        for (int i = 0; i < 300 && numbers.size() < 3; ++i) {
            tip.cmdNextTip->click();
            QVERIFY(tip.currentTip() >= 1 && tip.currentTip() <= 3);
            numbers.insert(tip.currentTip());
            seen.insert(tip.lblTipText->text());
        }
        QCOMPARE(numbers.size(), 3);
        QCOMPARE(seen, (QSet<QString>{"first", "", "third"}));
    }

    void hostileFilesLoad()
    {
        // One line of 1 MB: loaded whole, shown cut to what the panel can hold.
        const QByteArray longLine(1024 * 1024, 'x');
        frmTip tip(nullptr, tipsFile(longLine));
        QCOMPARE(tip.tips().size(), 1);
        QCOMPARE(tip.tips().first().size(), longLine.size());
        QVERIFY(tip.lblTipText->text().size() < 5000);
        QVERIFY(tip.lblTipText->text().startsWith(QStringLiteral("xxxx")));
        tip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tip));
    }

    void startupStateOfTheBox_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("written"); // what loading wrote back to "Show Tips at Startup"
        // An unticked box writes nothing while loading, whereas the other rows store "1". A
        // missing or non-numeric setting counts as on.
        QTest::newRow("0") << QByteArray("LoadTips=0") << false << "<missing>";
        QTest::newRow("1") << QByteArray("LoadTips=1") << true << "1";
        QTest::newRow("never written") << QByteArray() << true << "1";
        QTest::newRow("not a number") << QByteArray("LoadTips=abc") << true << "1";
    }

    void startupStateOfTheBox()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, checked);
        QFETCH(QString, written);
        // Must come before the window is built, which reads the setting.
        setLoadTips(stored);
        frmTip tip(nullptr, tipsFile("a\r\n"));
        QCOMPARE(tip.chkLoadTipsAtStartup->isChecked(), checked);
        QCOMPARE(storedShowTips(), written);
        QCOMPARE(Tips::ShowTipsAtStartup(), checked);
    }

    void checkBoxWritesBothSettings()
    {
        // Starting from 1 makes the first click untick the box.
        setLoadTips("LoadTips=1");
        {
            frmTip tip(nullptr, tipsFile("a\r\n"));
            tip.chkLoadTipsAtStartup->click();
            QCOMPARE(storedShowTips(), QStringLiteral("0"));
            QCOMPARE(Tips::LoadTipsSetting(), QStringLiteral("0"));
        }
        // The next start reads the choice.
        QVERIFY(!Tips::ShowTipsAtStartup());
        // Reads the ini file directly, so the check does not rest on Tips alone.
        QSettings user(userSettingsFile(), QSettings::IniFormat);
        QCOMPARE(user.value(QStringLiteral("Startup/LoadTips")).toString(), QStringLiteral("0"));
        frmTip again(nullptr, tipsFile("a\r\n"));
        QVERIFY(!again.chkLoadTipsAtStartup->isChecked());
        again.chkLoadTipsAtStartup->click();
        QCOMPARE(storedShowTips(), QStringLiteral("1"));
        QVERIFY(Tips::ShowTipsAtStartup());
    }

    void okEnterAndEscapeClose_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        // Key 0 stands for clicking the OK button instead of pressing a key.
        QTest::newRow("OK") << 0;
    }

    void okEnterAndEscapeClose()
    {
        QFETCH(int, key);
        frmTip tip(nullptr, tipsFile("a\r\n"));
        tip.show();
        QVERIFY(QTest::qWaitForWindowActive(&tip));
        if (key)
            QTest::keyClick(&tip, Qt::Key(key));
        else
            tip.cmdOK->click();
        // Polls, so a close that completes only after some event processing still passes.
        QTRY_VERIFY(!tip.isVisible());
    }

    void startupShowsTheTipModallyWhenAsked()
    {
        setLoadTips("LoadTips=1");
        QStringList status;
        bool mainVisible = false;
        bool aboveSplash = false;
        // -1 means the handler never ran, -2 that the main window pointer was still null, and 0
        // that the font list was empty.
        int fontsListed = -1;
        // Declared after the locals its connected lambda captures, so it is destroyed before them.
        frmSplash splash;
        connect(&splash, &frmSplash::statusShown, this, [&](const QString &text) { status << text; });
        ModalDriver driver;
        // Has to be set up before Startup, which blocks in the modal tip window until the handler
        // clicks OK.
        driver.then([&](QWidget *w) {
            auto *tip = qobject_cast<frmTip *>(w);
            if (!tip)
                return false;
            mainVisible = tip->parentWidget() && tip->parentWidget()->isVisible();
            // Desktops keep a splash above ordinary windows; the tip, transient for it, stays above it.
            aboveSplash = tip->windowHandle() && splash.windowHandle()
                && tip->windowHandle()->transientParent() == splash.windowHandle();
            fontsListed = mdi ? mdi->cboFontName->count() : -2;
            // Goes into the same list as the splash messages, which records the order of the two.
            status << QStringLiteral("tip shown");
            tip->cmdOK->click();
            return true;
        });
        splash.Startup(mdi, QString());
        QVERIFY(driver.done());
        QVERIFY(mainVisible);
        QVERIFY(aboveSplash);
        // Shown while the splash still reads its first step, before any font is listed.
        QCOMPARE(status.mid(0, 2), (QStringList{"Loading Fonts...", "tip shown"}));
        QCOMPARE(fontsListed, 0);
        QVERIFY(mdi->cboFontName->count() > 0);
    }

    void startupWithoutTips()
    {
        setLoadTips("LoadTips=0");
        bool tipSeen = false;
        // Armed although no tip is expected: an unwanted modal window gets closed and fails the
        // test instead of hanging it.
        ModalDriver driver;
        driver.then([&](QWidget *w) {
            auto *tip = qobject_cast<frmTip *>(w);
            if (!tip)
                return false;
            tipSeen = true;
            tip->cmdOK->click();
            return true;
        });
        start();
        QVERIFY(!tipSeen);
        QVERIFY(!mdi->findChild<frmTip *>());
    }

    void helpMenuShowsOneModelessTipWindow()
    {
        start();
        mdi->action("mnuHelpTipoftheDay")->trigger();
        auto *tip = mdi->findChild<frmTip *>(QStringLiteral("frmTip"));
        QVERIFY(tip);
        QVERIFY(tip->isVisible());
        QVERIFY(!tip->isModal());
        // A second trigger must reuse the open window rather than add another.
        mdi->action("mnuHelpTipoftheDay")->trigger();
        QCOMPARE(mdi->findChildren<frmTip *>().size(), 1);
        // Closing destroys it; the next opening loads afresh.
        QPointer<frmTip> closed = tip;
        tip->cmdOK->click();
        QTRY_VERIFY(!closed);
    }
};

// The moc include has to follow the class, because Q_OBJECT is used in a .cpp file.
QUILLORA_TEST_MAIN_WITH(QApplication, TstTips)
#include "tst_tips.moc"
