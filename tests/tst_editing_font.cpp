/*
 * Triggers the Format > Font command in a running editor and checks what it leaves on the selected
 * text. The tests share one starting point, a selection whose formatting is partly mixed, so a
 * command that touched only some of the characters would be noticed. The dialog is answered either
 * by an answer queued in qlCmDlg or, in the last test, by a ModalDriver working a real
 * QFontDialog. Either one has to be in place before the action is triggered, because the command
 * uses it while it runs.
 */
#include "EditorFixture.h"
#include "ErrorLog.h"
#include "ModalDriver.h"
#include "RichTextBox.h"
#include "TestEnv.h"
#include "frmDocument.h"
#include "frmMDI.h"
#include "frmSplash.h"
#include "modRegistry.h"
#include "qlCmDlg.h"

#include <QAction>
#include <QFile>
#include <QFontDialog>
#include <QtTest>

// Format > Font: the font dialog's choice goes onto the selection, a cancel changes nothing.
class TstEditingFont : public QObject, public EditorFixture
{
    Q_OBJECT

private:


    void select(int start, int length)
    {
        text()->setSelStart(start);
        text()->setSelLength(length);
    }

    // "Hello world" with "Hello" bold, red, 20 points in a serif face; "Hello wo" selected.
    void prepareMixedSelection()
    {
        // Only the five letters of "Hello" are formatted; the selection is then widened to 8
        // characters, taking in the space and "wo". Bold, colour, face and size therefore differ
        // within it, and SelBold reads as nullopt.
        text()->setText(QStringLiteral("Hello world"));
        select(0, 5);
        text()->setSelBold(true);
        text()->setSelColor(Qt::red);
        text()->setSelFontName(QStringLiteral("DejaVu Serif"));
        text()->setSelFontSize(20);
        select(0, 8);
    }

private Q_SLOTS:
    void init()
    {
        // The active document must exist before a test body runs; when a check in init fails, Qt
        // Test skips that test function.
        start();
        QVERIFY(mdi->activeDocument());
    }

    void cleanup()
    {
        stop();
    }

    void chosenFontGoesOntoTheWholeSelection_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<bool>("strike");
        QTest::newRow("every effect on") << "DejaVu Sans" << 14 << true << true << true << true;
        QTest::newRow("plain clears the bold part") << "DejaVu Sans Mono" << 11 << false << false << false << false;
        QTest::newRow("italic and underline") << "DejaVu Serif" << 36 << false << true << true << false;
    }

    void chosenFontGoesOntoTheWholeSelection()
    {
        QFETCH(QString, family);
        QFETCH(int, size);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(bool, underline);
        QFETCH(bool, strike);
        prepareMixedSelection();
        QFont font(family, size);
        font.setBold(bold);
        font.setItalic(italic);
        font.setUnderline(underline);
        font.setStrikeOut(strike);
        qlCmDlg::Answer answer;
        answer.accepted = true;
        answer.font = font;
        qlCmDlg::queueAnswer(answer);
        // Waits to press cmdOk should a message box open. An empty seen() afterwards shows that
        // none did.
        ModalDriver answers({QStringLiteral("cmdOk")});
        mdi->action("mnuFormatFont")->trigger();
        // Zero answers left proves that the command really asked for a font and used up the queued
        // answer.
        QCOMPARE(qlCmDlg::queuedAnswers(), 0);
        QVERIFY(answers.seen().isEmpty());
        QVERIFY(mdi->CmDlg->CancelError());
        // An optional with a value means the whole selection agrees on it; a leftover mixture
        // would give nullopt and fail.
        QCOMPARE(text()->SelFontName(), std::optional<QString>(family));
        QCOMPARE(text()->SelFontSize(), std::optional<double>(size));
        QCOMPARE(text()->SelBold(), std::optional<bool>(bold));
        QCOMPARE(text()->SelItalic(), std::optional<bool>(italic));
        QCOMPARE(text()->SelUnderline(), std::optional<bool>(underline));
        QCOMPARE(text()->SelStrikeThru(), std::optional<bool>(strike));
        // The dialog's colour is black.
        QCOMPARE(text()->SelColor(), std::optional<QColor>(QColor(Qt::black)));
        // The rest of the text keeps its own font.
        select(9, 2);
        // Positions 9 and 10 are "ld", outside the selected range 0 to 7, so they must still show
        // the control's own font.
        QCOMPARE(text()->SelFontName(), std::optional<QString>(text()->FontName()));
    }

    // The dialog has no colour to choose: the selection, red in part, takes the automatic colour, so it reads
    // light on a dark palette and follows a palette changed afterwards, as text without a colour of its own
    // does.
    void chosenFontTakesTheAutomaticColour()
    {
        const QPalette original = QApplication::palette();
        QApplication::setPalette(TestEnv::darkPalette());
        prepareMixedSelection();
        qlCmDlg::Answer answer;
        answer.accepted = true;
        answer.font = QFont(QStringLiteral("DejaVu Sans"), 12);
        qlCmDlg::queueAnswer(answer);
        mdi->action("mnuFormatFont")->trigger();
        QCOMPARE(qlCmDlg::queuedAnswers(), 0);
        // Retried while events are processed, since the colour may follow the palette only after
        // the trigger has returned.
        QTRY_COMPARE(text()->SelColor(), std::optional<QColor>(TestEnv::darkPalette().color(QPalette::Text)));
        QApplication::setPalette(original);
        // The text is not formatted again here, so a fixed colour stored on it would still show
        // the dark palette's value.
        QTRY_COMPARE(text()->SelColor(), std::optional<QColor>(original.color(QPalette::Text)));
    }

    void cancelChangesNothingAndShowsNothing()
    {
        prepareMixedSelection();
        // Set to false first, so that finding it true afterwards shows the command itself switched
        // it on.
        mdi->CmDlg->setCancelError(false);
        qlCmDlg::Answer answer;
        answer.accepted = false;
        qlCmDlg::queueAnswer(answer);
        ModalDriver answers({QStringLiteral("cmdOk")});
        mdi->action("mnuFormatFont")->trigger();
        QCOMPARE(qlCmDlg::queuedAnswers(), 0);
        QVERIFY(answers.seen().isEmpty());
        QVERIFY(mdi->CmDlg->CancelError());
        // Still mixed over the 8 characters: a cancel that applied any font would have made bold
        // uniform.
        QCOMPARE(text()->SelBold(), std::nullopt);
        select(0, 5);
        QCOMPARE(text()->SelFontName(), std::optional<QString>(QStringLiteral("DejaVu Serif")));
        QCOMPARE(text()->SelColor(), std::optional<QColor>(QColor(Qt::red)));
        QVERIFY(!QFile::exists(ErrorLog::logPath()));
    }

    void realDialogStartsOnItsOwnFont()
    {
        prepareMixedSelection();
        QString shownFamily;
        ModalDriver driver;
        // Returning false for a widget that is not the font dialog leaves the step open; true
        // completes it, which done() confirms.
        driver.then([&](QWidget *w) {
            auto *dlg = qobject_cast<QFontDialog *>(w);
            if (!dlg)
                return false;
            shownFamily = dlg->currentFont().family();
            dlg->accept();
            return true;
        });
        mdi->action("mnuFormatFont")->trigger();
        QVERIFY(driver.done());
        QVERIFY(!shownFamily.isEmpty());
        // Whatever the selection held, the dialog offered its own start: not bold, 10 points.
        QCOMPARE(text()->SelBold(), std::optional<bool>(false));
        // The 20 points of "Hello" are replaced as well, so the size is one value again.
        QCOMPARE(text()->SelFontSize(), std::optional<double>(10));
        QCOMPARE(text()->SelFontName(), std::optional<QString>(mdi->CmDlg->FontName));
    }
};

QUILLORA_TEST_MAIN_WITH(QApplication, TstEditingFont)
#include "tst_editing_font.moc"
