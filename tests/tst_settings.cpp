/*
 * Checks that the main window takes its view options and default font from string values in the
 * store, writes menu toggles back, and keeps menu items and toolbar buttons in step with the
 * active document. A test that needs stored values writes them with setValue() before start(),
 * because the window reads them while it starts. It then triggers actions on mdi and compares
 * three things: the check mark, the widget itself and the stored string. ModalDriver answers the
 * message boxes that would otherwise wait for a user. The command state test works on the text box
 * instead and runs the refresh by hand.
 */
#include "CommandState.h"
#include "EditorFixture.h"
#include "GetSettings.h"
#include "ModalDriver.h"
#include "RichTextBox.h"
#include "StatusBar.h"
#include "TestEnv.h"
#include "frmDocument.h"
#include "frmMDI.h"
#include "frmSplash.h"
#include "modRegistry.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTextCursor>
#include <QToolBar>
#include <QtTest>

using modRegistry::Root;

namespace {

// Holds toolbar, status bar, stay-on-top and view mode values; the font name and size are under
// the other key.
const QString kView = QStringLiteral("Software\\Quillora\\View");
const QString kSettings = QStringLiteral("Software\\Quillora\\Settings");

// Creates the key on each call, so a test can start from an empty store. Creating a key that
// exists has to leave its values alone: several tests call this repeatedly for one key and expect
// all the values to take effect.
void setValue(const QString &key, const QString &name, const QString &value)
{
    modRegistry::CreateKey(Root::HKEY_LOCAL_MACHINE, key);
    modRegistry::SetStringValue(Root::HKEY_LOCAL_MACHINE, key, name, value);
}

// The fallback text tells a value that was never written from one stored as an empty string.
QString value(const QString &key, const QString &name)
{
    return modRegistry::GetStringValue(Root::HKEY_LOCAL_MACHINE, key, name, QStringLiteral("<missing>"));
}

} // namespace

// QObject has to stay the first base class, since moc requires it; the fixture adds mdi, start(),
// stop() and restart().
class TstSettings : public QObject, public EditorFixture
{
    Q_OBJECT

private:
    // The action is dereferenced at once, so call this after start() and with a name the window
    // knows.
    bool checked(const char *item) const { return mdi->action(item)->isChecked(); }
    bool enabled(const char *item) const { return mdi->action(item)->isEnabled(); }

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, also when a check failed and
    // returned early, so no window is carried over into the next row.
    void cleanup()
    {
        stop();
    }

    // Spellings that a stored on/off value may have: the words in any case, or a number where zero
    // is off and the non-zero samples 1 and -1 are on. Blanks before the number are skipped, so "
    // 0" is off.
    void onOffForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("on");
        QTest::newRow("True") << "True" << true;
        QTest::newRow("false, any case") << "fALSE" << false;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("-1") << "-1" << true;
        QTest::newRow("leading space") << " 0" << false;
    }

    void onOffForms()
    {
        QFETCH(QString, text);
        QFETCH(bool, on);
        // The conversion is checked by itself first, so a failure here points to the parsing and
        // one further down to the window.
        QCOMPARE(modGeneral::toOnOff(text), on);
        setValue(kView, QStringLiteral("Standard Toolbar"), text);
        start();
        QCOMPARE(checked("mnuViewToolbarStandard"), on);
        QCOMPARE(mdi->band(1)->isVisible(), on);
    }

    // With nothing stored, each option falls back to its built-in default, and the menu marks must
    // agree with what is really shown.
    void defaultsOnAnEmptyStore()
    {
        start();
        for (const char *item : {"mnuViewStatusBar", "mnuViewRuler", "mnuViewFileTree", "mnuViewToolbarStandard",
                                 "mnuViewToolbarFont", "mnuViewToolbarFormat", "mnuViewMode1"})
            QVERIFY2(checked(item), item);
        for (const char *item : {"mnuViewToolbarFile", "mnuViewToolbarEdit", "mnuViewToolbarWindow",
                                 "mnuViewStayonTop", "mnuViewMode0", "mnuViewMode2"})
            QVERIFY2(!checked(item), item);
        QVERIFY(mdi->SB->isVisible() && mdi->cbrRuler->isVisible() && mdi->picFileBar->isVisible());
        // Bands 1 to 3 are shown and 4 to 6 hidden, as many as there are toolbar items checked and
        // unchecked above. Band 1 is the Standard toolbar, 5 is Edit and 6 is Window.
        for (int band = 1; band <= 6; ++band)
            QCOMPARE(mdi->band(band)->isVisible(), band <= 3);
        QVERIFY(!(mdi->windowFlags() & Qt::WindowStaysOnTopHint));
        QCOMPARE(mdi->cboFontName->currentText(), QStringLiteral("Tahoma"));
        QCOMPARE(mdi->cboFontSize->currentText(), QStringLiteral("9"));
        // Wrapping at the window width is what view mode 1, the checked one, means for a document.
        QCOMPARE(mdi->activeDocument()->rtfText->lineWrapMode(), QTextEdit::WidgetWidth);
        // Reading the settings writes nothing back.
        QCOMPARE(value(kView, QStringLiteral("Status Bar")), QStringLiteral("<missing>"));
    }

    void storedSettingsApplied()
    {
        // The name is in lower case here and "Status Bar" elsewhere: value names are matched
        // without regard to case.
        setValue(kView, QStringLiteral("status bar"), QStringLiteral("False"));
        setValue(kView, QStringLiteral("Window Toolbar"), QStringLiteral("1"));
        setValue(kView, QStringLiteral("Stay on Top"), QStringLiteral("1"));
        // The leading blank is the form in which the window itself stores the mode, as viewModes()
        // checks.
        setValue(kView, QStringLiteral("ViewMode"), QStringLiteral(" 0"));
        setValue(kSettings, QStringLiteral("Font Name"), QStringLiteral("DejaVu Serif"));
        setValue(kSettings, QStringLiteral("Font Size"), QStringLiteral("14"));
        start();
        QVERIFY(!checked("mnuViewStatusBar"));
        QVERIFY(!mdi->SB->isVisible());
        QVERIFY(mdi->band(6)->isVisible());
        QVERIFY(checked("mnuViewStayonTop"));
        QVERIFY(mdi->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(checked("mnuViewMode0") && !checked("mnuViewMode1"));
        RichTextBox *rtf = mdi->activeDocument()->rtfText;
        // Mode 0 turns wrapping off, and the document opened at the start must already follow it.
        QCOMPARE(rtf->lineWrapMode(), QTextEdit::NoWrap);
        QCOMPARE(mdi->cboFontName->currentText(), QStringLiteral("DejaVu Serif"));
        // The font has to reach the document's text and not just the combo boxes.
        QCOMPARE(rtf->FontName(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(rtf->FontSize(), 14.0);
    }

    // The number column is the error expected in the message: 13 for text that cannot be
    // converted, 380 for a number that is none of the modes 0 to 2. The last column tells whether
    // the Window toolbar is read before the bad value: Status Bar comes ahead of it, ViewMode
    // after it.
    void firstBadValueStopsAndIsReportedOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("windowBandRead");
        QTest::newRow("status bar abc") << "Status Bar" << "abc" << "13" << false;
        QTest::newRow("view mode 5") << "ViewMode" << "5" << "380" << true;
        QTest::newRow("view mode text") << "ViewMode" << "wrap" << "13" << true;
    }

    void firstBadValueStopsAndIsReportedOnce()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, number);
        QFETCH(bool, windowBandRead);
        setValue(kView, name, text);
        // These two good values mark how far the reading got: the toolbar shows if its step ran,
        // and the font size would become 20 if reading went on past the bad value.
        setValue(kView, QStringLiteral("Window Toolbar"), QStringLiteral("True"));
        setValue(kSettings, QStringLiteral("Font Size"), QStringLiteral("20"));
        // Has to exist before start(), because the message comes up as a result of reading the
        // settings.
        ModalDriver answers({QStringLiteral("cmdOk")});
        start();
        QTRY_VERIFY(answers.done());
        QCOMPARE(answers.seen().size(), 1);
        // Just the beginning is compared: the routine's name and the number, so the description
        // after it may change. For "abc" the text has to go on with 13.
        QVERIFY(answers.seen().first().text.startsWith(QStringLiteral("There was a error in : modGeneral\\GetSettings\nError # : ") + number));
        // Steps before the bad value ran; later steps keep the state the window was created with.
        QCOMPARE(mdi->band(6)->isVisible(), windowBandRead);
        // Mode 1 is checked when the store is empty, so an unchecked item shows that the view mode
        // step did not complete in any of the rows.
        QVERIFY(!checked("mnuViewMode1"));
        QCOMPARE(mdi->cboFontSize->currentText(), QStringLiteral("9"));
    }

    // Each toggle is stored at once as the word True or False, without waiting for the window to
    // close.
    void visibilityTogglesStoreAndSurviveARestart()
    {
        start();
        mdi->action("mnuViewStatusBar")->trigger();
        QVERIFY(!mdi->SB->isVisible());
        QCOMPARE(value(kView, QStringLiteral("Status Bar")), QStringLiteral("False"));
        mdi->action("mnuViewStatusBar")->trigger();
        QVERIFY(mdi->SB->isVisible());
        QCOMPARE(value(kView, QStringLiteral("Status Bar")), QStringLiteral("True"));

        // Each of the three is moved away from its default: Standard and the file tree go off,
        // Edit goes on. A value lost in the restart would fall back to the default and be noticed.
        mdi->action("mnuViewToolbarStandard")->trigger();
        mdi->action("mnuViewToolbarEdit")->trigger();
        mdi->action("mnuViewFileTree")->trigger();
        QVERIFY(!mdi->band(1)->isVisible());
        QVERIFY(mdi->band(5)->isVisible());
        restart();
        QVERIFY(!checked("mnuViewToolbarStandard") && !mdi->band(1)->isVisible());
        QVERIFY(checked("mnuViewToolbarEdit") && mdi->band(5)->isVisible());
        QVERIFY(!checked("mnuViewFileTree") && !mdi->picFileBar->isVisible());
    }

    void stayOnTop()
    {
        start();
        mdi->action("mnuViewStayonTop")->trigger();
        QVERIFY(mdi->windowFlags() & Qt::WindowStaysOnTopHint);
        // Changing the flags of a top-level window hides it in Qt, so it has to be shown again
        // after the change.
        QVERIFY(mdi->isVisible());
        // This option is stored as 1 or 0, unlike the toolbars, which store words.
        QCOMPARE(value(kView, QStringLiteral("Stay On Top")), QStringLiteral("1"));
        mdi->action("mnuViewStayonTop")->trigger();
        QVERIFY(!(mdi->windowFlags() & Qt::WindowStaysOnTopHint));
        QCOMPARE(value(kView, QStringLiteral("Stay On Top")), QStringLiteral("0"));
    }

    void viewModes()
    {
        start();
        // A second document is needed to see that a mode change leaves the other one alone.
        mdi->runCommand(Cmd::FileNew);
        frmDocument *second = mdi->activeDocument();
        mdi->action("mnuViewMode0")->trigger();
        QVERIFY(checked("mnuViewMode0") && !checked("mnuViewMode1") && !checked("mnuViewMode2"));
        QCOMPARE(value(kView, QStringLiteral("ViewMode")), QStringLiteral(" 0"));
        QCOMPARE(second->rtfText->lineWrapMode(), QTextEdit::NoWrap);
        // Only the active document changes.
        QCOMPARE(mdi->documents().first()->rtfText->lineWrapMode(), QTextEdit::WidgetWidth);

        // The WordWrap button turns wrapping on and off without touching the menu or the setting.
        QAction *wrap = mdi->button("tbrStandard", "WordWrap");
        wrap->trigger();
        QVERIFY(wrap->isChecked());
        QCOMPARE(second->rtfText->lineWrapMode(), QTextEdit::WidgetWidth);
        wrap->trigger();
        QCOMPARE(second->rtfText->lineWrapMode(), QTextEdit::NoWrap);
        QVERIFY(checked("mnuViewMode0"));
        QCOMPARE(value(kView, QStringLiteral("ViewMode")), QStringLiteral(" 0"));

        for (frmDocument *doc : mdi->documents())
            QVERIFY(doc->close());
        // Waits in the event loop, since the active document may go away a little after close()
        // returns.
        QTRY_VERIFY(!mdi->activeDocument());
        // Without a document the command reports that and must change nothing: the mark stays on
        // mode 0 although mode 1 was triggered, and the stored value stays too.
        ModalDriver answers({QStringLiteral("cmdOk")});
        mdi->action("mnuViewMode1")->trigger();
        QTRY_VERIFY(answers.done());
        QCOMPARE(answers.seen().first().text, QStringLiteral("No open documents !"));
        QVERIFY(checked("mnuViewMode0") && !checked("mnuViewMode1"));
        QCOMPARE(value(kView, QStringLiteral("ViewMode")), QStringLiteral(" 0"));
    }

    // The situation picks a branch in commandState() by exact text; a misspelt one would match
    // none and leave just the plain start text. Items with a slash are toolbar/button, the others
    // menu items. Pressed and released hold button keys of the Format toolbar.
    void commandState_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QStringList>("enabledItems");
        QTest::addColumn<QStringList>("disabledItems");
        QTest::addColumn<QStringList>("pressed");
        QTest::addColumn<QStringList>("released");
        // One list serves two rows: the same items must be enabled with a selection and disabled
        // without one.
        const QStringList selectionItems{"mnuEditCut", "mnuEditCopy", "mnuEditDelete", "mnuFileSaveSelectionAs",
                                         "tbrStandard/Cut", "tbrStandard/Copy", "tbrEdit/Cut", "tbrEdit/Copy"};
        QTest::newRow("selection") << "selection" << selectionItems << QStringList{"mnuEditRedo", "tbrStandard/Redo"}
                                   << QStringList{} << QStringList{};
        QTest::newRow("collapsed") << "collapsed" << QStringList{} << selectionItems << QStringList{} << QStringList{};
        QTest::newRow("untitled typed") << "untitled typed" << QStringList{"mnuEditMarkClean", "mnuEditUndo", "tbrEdit/Undo"}
                                        << QStringList{"mnuFileRevert"} << QStringList{} << QStringList{};
        QTest::newRow("titled changed") << "titled changed" << QStringList{"mnuFileRevert", "mnuEditMarkClean"}
                                        << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("clipboard text") << "clipboard text"
                                        << QStringList{"mnuEditPaste", "tbrStandard/Paste", "tbrEdit/Paste"}
                                        << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("clipboard picture") << "clipboard picture" << QStringList{}
                                           << QStringList{"mnuEditPaste", "tbrStandard/Paste", "tbrEdit/Paste"}
                                           << QStringList{} << QStringList{};
        QTest::newRow("mixed bold") << "mixed bold" << QStringList{} << QStringList{} << QStringList{"Italic"}
                                    << QStringList{"Bold"};
        QTest::newRow("centred") << "centred" << QStringList{} << QStringList{} << QStringList{"Center"}
                                 << QStringList{"Left", "Right"};
        // Two paragraphs with different alignment have no common value, so the buttons are
        // expected to stay as they were set before the refresh.
        QTest::newRow("mixed alignment") << "mixed alignment" << QStringList{} << QStringList{}
                                         << QStringList{"Right"} << QStringList{"Left", "Center"};
    }

    void commandState()
    {
        QFETCH(QString, situation);
        QFETCH(QStringList, enabledItems);
        QFETCH(QStringList, disabledItems);
        QFETCH(QStringList, pressed);
        QFETCH(QStringList, released);
        start();
        frmDocument *doc = mdi->activeDocument();
        RichTextBox *rtf = doc->rtfText;
        rtf->setText(QStringLiteral("first paragraph\r\nsecond paragraph"));
        // Cleared after setText(), so that filling in the text does not count as a change and
        // "modified" comes from the typing alone.
        doc->bChanged = false;
        if (situation == QLatin1String("selection")) {
            rtf->setSelStart(0);
            rtf->setSelLength(5);
        } else if (situation == QLatin1String("collapsed")) {
            // Selects first and then collapses, so the items have to go back off after a selection
            // and not merely start that way.
            rtf->setSelStart(0);
            rtf->setSelLength(5);
            rtf->setSelLength(0);
        } else if (situation == QLatin1String("untitled typed")) {
            QTest::keyClicks(rtf, QStringLiteral("x"));
        } else if (situation == QLatin1String("titled changed")) {
            // A full path as the caption makes the document count as titled; no file is written
            // for it.
            doc->setCaption(QDir::current().filePath(QStringLiteral("x.txt")));
            QTest::keyClicks(rtf, QStringLiteral("x"));
        } else if (situation == QLatin1String("clipboard text")) {
            QGuiApplication::clipboard()->setText(QStringLiteral("text"));
        } else if (situation == QLatin1String("clipboard picture")) {
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(Qt::red);
            QGuiApplication::clipboard()->setImage(image);
        } else if (situation == QLatin1String("mixed bold")) {
            // Makes "first" italic, then shrinks the selection to "fi" for bold and widens it
            // again. All five characters are italic but two are bold, so Italic shows pressed and
            // Bold does not.
            rtf->setSelStart(0);
            rtf->setSelLength(5);
            rtf->setSelItalic(true);
            rtf->setSelLength(2);
            rtf->setSelBold(true);
            rtf->setSelLength(5);
        } else if (situation == QLatin1String("centred")) {
            rtf->setSelStart(3);
            rtf->setSelAlignment(RichTextBox::AlignCenter);
        } else if (situation == QLatin1String("mixed alignment")) {
            rtf->setSelStart(0);
            rtf->setSelAlignment(RichTextBox::AlignRight);
            // Sets the buttons by hand to a known state, Right in and Left out, before both
            // paragraphs are selected. The first is aligned right and the second is not.
            mdi->button("tbrFormat", "Right")->setChecked(true);
            mdi->button("tbrFormat", "Left")->setChecked(false);
            rtf->setSelStart(0);
            rtf->setSelLength(rtf->TextLength());
        }
        rtf->setFocus();
        // The next refresh, whatever runs it (a key, a click, a selection change, the modified flag).
        modGeneral::RefreshCommandState(*mdi);
        // "tbrEdit/Cut" splits into two parts and finds the button Cut on tbrEdit; "mnuEditCut"
        // stays one part and finds the menu action.
        auto find = [this](const QString &name) {
            const QStringList parts = name.split(QLatin1Char('/'));
            return parts.size() == 2 ? mdi->button(parts[0].toLatin1().constData(), parts[1].toLatin1().constData())
                                     : mdi->action(name.toLatin1().constData());
        };
        for (const QString &name : enabledItems)
            QVERIFY2(find(name)->isEnabled(), qPrintable(name));
        for (const QString &name : disabledItems)
            QVERIFY2(!find(name)->isEnabled(), qPrintable(name));
        for (const QString &key : pressed)
            QVERIFY2(mdi->button("tbrFormat", key.toLatin1().constData())->isChecked(), qPrintable(key));
        for (const QString &key : released)
            QVERIFY2(!mdi->button("tbrFormat", key.toLatin1().constData())->isChecked(), qPrintable(key));
    }
};

// Widgets need a QApplication. The moc include that follows is required because the Q_OBJECT class
// is declared in a .cpp file.
QUILLORA_TEST_MAIN_WITH(QApplication, TstSettings)
#include "tst_settings.moc"
