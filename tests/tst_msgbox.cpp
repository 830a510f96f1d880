/*
 * Checks the message box shown by ShowMessageBox and the error reports of ReportError, which go to
 * a log file and to a box. ShowMessageBox returns only once the box is answered, so tests that
 * open one first set up a ModalDriver to press the buttons, and afterwards check done() to be sure
 * the steps ran. init() starts a new editor for each test and data row.
 */
#include "EditorFixture.h"
#include "ErrorLog.h"
#include "ModalDriver.h"
#include "ReportError.h"
#include "TestEnv.h"
#include "frmMDI.h"
#include "frmMsgBox.h"

#include <QCloseEvent>
#include <QFile>
#include <QtTest>

class TstMsgBox : public QObject, public EditorFixture
{
    Q_OBJECT

private Q_SLOTS:
    void init() { start(); }
    void cleanup() { stop(); }

    void answers_data()
    {
        QTest::addColumn<QString>("button");
        // A flag held as an int: -1 leaves only cmdOk on show, 0 offers cmdYes, cmdNo and
        // cmdCancel.
        QTest::addColumn<int>("okOnly");
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << "cmdYes" << 0 << int(MsgAnswer::Yes);
        QTest::newRow("no") << "cmdNo" << 0 << int(MsgAnswer::No);
        QTest::newRow("cancel") << "cmdCancel" << 0 << int(MsgAnswer::Cancel);
        QTest::newRow("ok") << "cmdOk" << -1 << int(MsgAnswer::Ok);
    }

    void answers()
    {
        QFETCH(QString, button);
        QFETCH(int, okOnly);
        QFETCH(int, answer);
        ModalDriver answerer({button});
        const MsgAnswer got = ShowMessageBox(mdi.get(), QStringLiteral("Question"), QStringLiteral("Title"), 1, okOnly);
        QVERIFY(answerer.done());
        QCOMPARE(int(got), answer);
        // The box is gone once answered.
        QVERIFY(!mdi->findChild<frmMsgBox *>());
    }

    void layoutOfTheBox_data()
    {
        QTest::addColumn<int>("helpIcon");
        QTest::addColumn<int>("okOnly");
        QTest::addColumn<QStringList>("visible");
        QTest::newRow("notice") << 1 << -1 << QStringList{"imgHelp", "cmdOk"};
        QTest::newRow("error") << 0 << -1 << QStringList{"imgCri", "cmdOk"};
        QTest::newRow("question") << 1 << 0 << QStringList{"imgHelp", "cmdYes", "cmdNo", "cmdCancel"};
    }

    void layoutOfTheBox()
    {
        QFETCH(int, helpIcon);
        QFETCH(int, okOnly);
        QFETCH(QStringList, visible);
        QStringList shown;
        bool closeRefused = false;
        bool escapeIgnored = false;
        // Starts with a value the box never gets, so the last check, which expects an empty title,
        // fails if the step did not read it.
        QString title = QStringLiteral("unset");
        ModalDriver driver;
        // The step runs while the box is open and collects its findings in locals that are
        // compared after ShowMessageBox returns. QVERIFY contains a plain return, which does not
        // fit a lambda that returns bool.
        driver.then([&](QWidget *w) {
            auto *box = qobject_cast<frmMsgBox *>(w);
            if (!box)
                return false;
            title = box->windowTitle();
            // This order decides the order of shown, so the lists in layoutOfTheBox_data have to
            // follow it.
            for (const char *name : {"imgHelp", "imgCri", "cmdYes", "cmdNo", "cmdCancel", "cmdOk"})
                if (box->findChild<QWidget *>(QLatin1String(name))->isVisible())
                    shown << QLatin1String(name);
            STEP_VERIFY(!(box->windowFlags() & Qt::WindowCloseButtonHint));
            // Holds in the question layout as well, where cmdOk is hidden.
            STEP_VERIFY(box->cmdOk->isDefault());
            // Buttons stand in one column.
            if (box->cmdYes->isVisible())
                STEP_VERIFY(box->cmdYes->x() == box->cmdNo->x() && box->cmdNo->y() > box->cmdYes->y());
            // Sent directly so that its flag can be read afterwards. A new event counts as
            // accepted, so the box itself must have refused it.
            QCloseEvent close;
            QApplication::sendEvent(box, &close);
            closeRefused = !close.isAccepted() && box->isVisible();
            // Neither closing nor Escape ends the box, so the click below has to: cmdOk where it
            // is visible, otherwise cmdCancel.
            QTest::keyClick(box, Qt::Key_Escape);
            escapeIgnored = box->isVisible();
            (box->cmdOk->isVisible() ? box->cmdOk : box->cmdCancel)->click();
            return true;
        });
        ShowMessageBox(mdi.get(), QStringLiteral("Text"), QString(), helpIcon, okOnly);
        QVERIFY(driver.done());
        QCOMPARE(shown, visible);
        QVERIFY(closeRefused);
        QVERIFY(escapeIgnored);
        QCOMPARE(title, QString());
    }

    void reportErrorWithNoErrorDoesNothing()
    {
        // Error number 0 means no error. No ModalDriver is waiting here, because no box may open,
        // and the log file must not even be created.
        ReportError(mdi.get(), QString(), AppError(0, QString()));
        QVERIFY(!QFile::exists(ErrorLog::logPath()));
    }

    void reportErrorLogsThenShows()
    {
        // Two reports follow, each with its own box, so two answers are needed.
        ModalDriver answerer({QStringLiteral("cmdOk"), QStringLiteral("cmdOk")});
        // No description is given, so the text for 53, "File not found", has to come from AppError
        // or the report.
        ReportError(mdi.get(), QStringLiteral("modDocument/OpenDocument"), AppError(53));
        ReportError(mdi.get(), QStringLiteral("modGeneral\\GetSettings"), AppError(-5, QStringLiteral("Odd\r\nfailure")));
        QVERIFY(answerer.done());
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Quillora - ERROR"));
        QCOMPARE(answerer.seen().at(0).text,
                 QStringLiteral("There was a error in : modDocument/OpenDocument\nError # : 53\nDescription : File not found"));
        // Fields count from 0, so this picks the second line of the text.
        QCOMPARE(answerer.seen().at(1).text.section(QLatin1Char('\n'), 1, 1), QStringLiteral("Error # : -5"));
        const QByteArray log = TestEnv::readFile(ErrorLog::logPath());
        // Two complete records, the second starting right after the first one's hyphen line.
        QVERIFY(log.startsWith(" \r\nDescription = File not found\r\n     Number = 53\r\n"));
        // The line break inside the description reaches the log unchanged, so one record can take
        // more lines than another.
        QVERIFY(log.contains("----------------------------\r\n \r\nDescription = Odd\r\nfailure\r\n     Number = -5\r\n"));
        QVERIFY(log.endsWith("----------------------------\r\n"));
    }
};

QUILLORA_TEST_MAIN_WITH(QApplication, TstMsgBox)
#include "tst_msgbox.moc"
