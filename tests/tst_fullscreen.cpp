/*
 * Enters full screen through the main window's menu action, F11, toolbar button or command, and
 * checks what comes back to the document on leaving. A session is two top-level windows, one with
 * a copy of the text and a small one with the button that ends it. The tests find the live window
 * among the application's widgets, type or press keys in it, and leave by the button or by
 * Leave(). Leaving finishes through the event loop, so they wait until both windows are gone
 * before they read the document. The fixture is started and stopped around each test.
 */
#include "EditorFixture.h"
#include "frmFScreen.h"

#include <QAction>
#include <QClipboard>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

// A window that is hidden but not yet destroyed is skipped, so a test that enters twice gets the
// live one. Null means that full screen is not showing.
frmFScreen *fullScreenWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *fs = qobject_cast<frmFScreen *>(w); fs && fs->isVisible())
            return fs;
    return nullptr;
}

// Hidden windows count too, so 0 means that both kinds are destroyed, not just out of sight. One
// session counts as 2.
int fullScreenWindows()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<frmFScreen *>(w) || qobject_cast<frmFScreenB *>(w))
            ++n;
    return n;
}

// Clicks the tool button itself, so the path from mouse to action is tested as well. A failed
// check returns only from this helper; the caller goes on, and its wait for 0 windows then runs
// out.
void pressCloseButton(frmFScreen *fs)
{
    frmFScreenB *b = fs->buttonWindow();
    QVERIFY(b);
    QAction *button = b->tbrFull->findChild<QAction *>(QStringLiteral("FullScreen"));
    QVERIFY(button);
    auto *tool = qobject_cast<QToolButton *>(b->tbrFull->widgetForAction(button));
    QVERIFY(tool);
    QTest::mouseClick(tool, Qt::LeftButton);
}

// One name serves both as the resource's key and as the image's source, so the full-screen copy
// can be asked for the same picture.
const QUrl kPicture(QStringLiteral("picture-1"));

} // namespace

class TstFullScreen : public QObject, public EditorFixture
{
    Q_OBJECT

private Q_SLOTS:
    void init() { start(); }
    void cleanup()
    {
        // A test that failed midway returns with full screen still on. It has to end, and both
        // windows have to go, before stop() takes the main window away.
        if (frmFScreen *fs = fullScreenWindow())
            fs->Leave();
        QTRY_COMPARE(fullScreenWindows(), 0);
        stop();
    }

    void enterAndLeave_data();
    void enterAndLeave();
    void leavingUntouchedMarksChanged();
    void buttonWindowHasNoClose();
    void mainShortcutsDoNotReachFullScreen();
    void enteredByF11AndTheToolbarButton_data();
    void enteredByF11AndTheToolbarButton();
    void noDocument();
    void documentClosedMeanwhile();
};

void TstFullScreen::enterAndLeave_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("formatted");
    QTest::addColumn<QString>("typed");
    QTest::newRow("plain, typed into") << QStringLiteral("first line\r\nsecond line") << false << QStringLiteral("new ");
    QTest::newRow("formatted with a picture") << QStringLiteral("bold and plain") << true << QStringLiteral("more ");
    // With nothing typed the text must come back equal, and the Undo check is skipped because
    // there is no earlier text to tell apart.
    QTest::newRow("formatted, nothing typed") << QStringLiteral("bold and plain") << true << QString();
    // The one row with no content before: the full-screen window's changed flag must then be false
    // on entry.
    QTest::newRow("empty, typed into") << QString() << false << QStringLiteral("typed in full screen");
}

void TstFullScreen::enterAndLeave()
{
    QFETCH(QString, content);
    QFETCH(bool, formatted);
    QFETCH(QString, typed);
    // Known text goes in first, so the check at the end shows that leaving has put the full-screen
    // content in its place.
    QApplication::clipboard()->setText(QStringLiteral("the user's clipboard"));
    RichTextBox *rtf = text();
    rtf->setText(content);
    if (formatted) {
        rtf->setSelStart(0);
        rtf->setSelLength(4);
        rtf->setSelBold(true);
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // Qt holds an inline image as one object replacement character. It goes to the end of the
        // text, so the positions of the words before it do not move.
        rtf->document()->addResource(QTextDocument::ImageResource, kPicture, picture);
        QTextCursor c(rtf->document());
        c.movePosition(QTextCursor::End);
        QTextImageFormat image;
        image.setName(kPicture.toString());
        c.insertImage(image);
    }
    const QString before = rtf->Text();
    frmDocument *document = doc();
    // Cleared after the text is set up, so a true flag at the end can only come from full screen.
    document->bChanged = false;

    mdi->action("mnuViewFullScreen")->trigger();
    frmFScreen *fs = fullScreenWindow();
    QVERIFY(fs);
    QVERIFY(fs->isFullScreen());
    QCOMPARE(fs->FSRTB->objectName(), QStringLiteral("FSRTB"));
    QCOMPARE(fs->FSRTB->Text(), before);
    QCOMPARE(fs->FSRTB->SelStart(), 0);
    // Filling the window counts as a change, so its flag is already set on entry unless there was
    // nothing to copy in.
    QCOMPARE(fs->bChanged, !before.isEmpty());
    // The document keeps its whole content selected meanwhile.
    QCOMPARE(rtf->SelLength(), rtf->TextLength());
    frmFScreenB *b = fs->buttonWindow();
    QVERIFY(b && b->isVisible());
    QCOMPARE(b->windowTitle(), QStringLiteral("Full Screen"));
    QVERIFY(b->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(b->tbrFull->actions().size(), 1);
    QCOMPARE(b->tbrFull->actions().first()->toolTip(), QStringLiteral("Close Full Screen"));
    if (formatted) {
        fs->FSRTB->setSelStart(0);
        fs->FSRTB->setSelLength(4);
        QCOMPARE(fs->FSRTB->SelBold(), std::optional<bool>(true));
        QVERIFY(fs->FSRTB->document()->resource(QTextDocument::ImageResource, kPicture).isValid());
        // Drops the selection: typing would otherwise replace the word "bold" instead of going in
        // front of it.
        fs->FSRTB->setSelStart(0);
    }

    QTest::keyClicks(fs->FSRTB, typed);
    pressCloseButton(fs);
    QTRY_COMPARE(fullScreenWindows(), 0);
    // The document is active again, for the keys and the commands.
    QTRY_COMPARE(doc(), document);

    QCOMPARE(rtf->Text(), typed + before);
    QVERIFY(document->bChanged);
    QCOMPARE(rtf->SelStart(), 0);
    QCOMPARE(rtf->SelLength(), 0);
    if (formatted) {
        // The typed text shifts everything after it. With "more " (5 characters) the bold word is
        // at 5 to 8, and the plain "and" starts at 5 + 5 = 10.
        rtf->setSelStart(int(typed.size()));
        rtf->setSelLength(4);
        QCOMPARE(rtf->SelBold(), std::optional<bool>(true));
        rtf->setSelStart(int(typed.size()) + 5);
        rtf->setSelLength(3);
        QCOMPARE(rtf->SelBold(), std::optional<bool>(false));
        QVERIFY(rtf->document()->resource(QTextDocument::ImageResource, kPicture).isValid());
    }
    // The clipboard holds the full-screen content, with its formatting, as a copy leaves it.
    QString shown = typed + before;
    // The clipboard's plain text has no placeholder for the picture and ends lines with a bare
    // line feed, so both sides are brought to one form before they are compared.
    shown.remove(QChar::ObjectReplacementCharacter);
    QCOMPARE(QApplication::clipboard()->text().replace(QLatin1Char('\n'), QStringLiteral("\r\n")), shown);
    QCOMPARE(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("text/rtf")), true);
    // Coming back is one edit: Undo gives the document as it was before full screen.
    if (!typed.isEmpty() && !before.isEmpty()) {
        rtf->Undo();
        QCOMPARE(rtf->Text(), before);
    }
}

void TstFullScreen::leavingUntouchedMarksChanged()
{
    // An empty document stays empty, and is marked changed all the same.
    frmDocument *document = doc();
    document->bChanged = false;
    mdi->action("mnuViewFullScreen")->trigger();
    frmFScreen *fs = fullScreenWindow();
    QVERIFY(fs);
    QVERIFY(!fs->bChanged);
    pressCloseButton(fs);
    QTRY_COMPARE(fullScreenWindows(), 0);
    QTRY_COMPARE(doc(), document);
    QCOMPARE(text()->Text(), QString());
    QVERIFY(document->bChanged);

    // Each use starts with a fresh changed flag.
    document->bChanged = false;
    mdi->action("mnuViewFullScreen")->trigger();
    fs = fullScreenWindow();
    QVERIFY(fs);
    QVERIFY(!fs->bChanged);
    // The first use ended by the button, this one by Leave(): either way out must mark the
    // document changed.
    fs->Leave();
    QTRY_COMPARE(fullScreenWindows(), 0);
    QVERIFY(document->bChanged);
}

// The button window refuses close() and ignores Escape. If it went away by itself, the full-screen
// window would stay behind without its button.
void TstFullScreen::buttonWindowHasNoClose()
{
    text()->setText(QStringLiteral("kept"));
    mdi->action("mnuViewFullScreen")->trigger();
    frmFScreen *fs = fullScreenWindow();
    QVERIFY(fs);
    frmFScreenB *b = fs->buttonWindow();
    QVERIFY(!(b->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!b->close());
    QTest::keyClick(b, Qt::Key_Escape);
    QVERIFY(b->isVisible());
    QVERIFY(fs->isVisible());
    // A key other than the one button does nothing.
    b->buttonClick(QStringLiteral("Other"));
    QVERIFY(fs->isVisible());
    b->buttonClick(QStringLiteral("FullScreen"));
    QTRY_COMPARE(fullScreenWindows(), 0);
    QTRY_VERIFY(doc());
    QCOMPARE(text()->Text(), QStringLiteral("kept"));
}

void TstFullScreen::mainShortcutsDoNotReachFullScreen()
{
    text()->setText(QStringLiteral("text"));
    mdi->action("mnuViewFullScreen")->trigger();
    frmFScreen *fs = fullScreenWindow();
    QVERIFY(fs);
    // Qt matches shortcuts against the active window, so keys sent before full screen is active
    // would prove nothing.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(fs));
    const int documents = int(mdi->documents().size());
    QTest::keyClick(fs->FSRTB, Qt::Key_N, Qt::ControlModifier); // File > New
    QTest::keyClick(fs->FSRTB, Qt::Key_F11);                   // Full Screen again
    QCOMPARE(mdi->documents().size(), documents);
    QCOMPARE(fullScreenWindows(), 2);
    // The same keys reach the main window once full screen has ended.
    fs->Leave();
    QTRY_COMPARE(fullScreenWindows(), 0);
    mdi->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(mdi.get()));
    // Shows that Ctrl+N does work in the main window; without this, a dead shortcut would also
    // pass the checks above.
    QTest::keyClick(text(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(mdi->documents().size(), documents + 1);
}

void TstFullScreen::enteredByF11AndTheToolbarButton_data()
{
    QTest::addColumn<bool>("key");
    QTest::newRow("F11 in the document") << true;
    QTest::newRow("the Standard toolbar's button") << false;
}

void TstFullScreen::enteredByF11AndTheToolbarButton()
{
    QFETCH(bool, key);
    text()->setText(QStringLiteral("entered"));
    mdi->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(mdi.get()));
    if (key) {
        QTest::keyClick(text(), Qt::Key_F11);
    } else {
        QAction *button = mdi->button("tbrStandard", "FullScreen");
        QVERIFY(button);
        QWidget *tool = nullptr;
        // widgetForAction gives null for a bar that does not hold the action, which leaves the
        // widget of the bar that does.
        for (QToolBar *bar : mdi->findChildren<QToolBar *>())
            if (QWidget *w = bar->widgetForAction(button))
                tool = w;
        QVERIFY(tool);
        QTest::mouseClick(tool, Qt::LeftButton);
    }
    frmFScreen *fs = fullScreenWindow();
    QVERIFY(fs);
    QCOMPARE(fs->FSRTB->Text(), QStringLiteral("entered"));
}

void TstFullScreen::noDocument()
{
    closeAllDocuments();
    // Set up before the command, since the message box is modal and something must already be
    // waiting to press its OK button.
    ModalDriver answers({QStringLiteral("cmdOk")});
    mdi->runCommand(Cmd::ViewFullScreen);
    QTRY_VERIFY(answers.done());
    QCOMPARE(answers.seen().size(), 1);
    QCOMPARE(answers.seen().first().text, QStringLiteral("No open documents !"));
    QCOMPARE(answers.seen().first().title, QStringLiteral("Quillora"));
    QCOMPARE(fullScreenWindows(), 0);
}

void TstFullScreen::documentClosedMeanwhile()
{
    // The window that entered is gone when full screen ends: what was typed opens in a new document.
    text()->setText(QStringLiteral("original"));
    mdi->action("mnuViewFullScreen")->trigger();
    frmFScreen *fs = fullScreenWindow();
    QVERIFY(fs);
    QTest::keyClicks(fs->FSRTB, QStringLiteral("typed "));
    frmDocument *document = mdi->documents().first();
    // Cleared so that close() has no unsaved changes to ask about.
    document->bChanged = false;
    document->close();
    QTRY_VERIFY(mdi->documents().isEmpty());
    fs->Leave();
    QTRY_COMPARE(fullScreenWindows(), 0);
    // The text has no window to return to, so a new document must appear. It starts with "typed "
    // because the caret was at 0 on entry.
    QTRY_VERIFY(doc());
    QCOMPARE(text()->Text(), QStringLiteral("typed original"));
    QVERIFY(doc()->bChanged);
}

QUILLORA_TEST_MAIN_WITH(QApplication, TstFullScreen)
#include "tst_fullscreen.moc"
