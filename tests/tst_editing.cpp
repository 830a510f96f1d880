/*
 * Runs the editing and formatting commands through menu items, the popup menu, toolbar buttons,
 * shortcut keys and runCommand(), then checks the text, selection, formatting, clipboard and
 * changed flag. init() starts an editor with one document open and focused; a test prepares text
 * and selection, runs a command and reads the state back through the text box. Positions count a
 * line break as two characters, which most of the selection figures here depend on. Some tests
 * enable an action by hand first, since a disabled QAction ignores trigger(), and a ModalDriver
 * has to exist before a command that may show a message, or the modal box would wait for a user.
 */
#include "EditorFixture.h"
#include "ErrorLog.h"
#include "ModalDriver.h"
#include "RichTextBox.h"
#include "TestEnv.h"
#include "frmDocument.h"
#include "frmMDI.h"
#include "frmSplash.h"
#include "modEditing.h"
#include "modRegistry.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QtTest>

#include <functional>

// Lets the command values be stored in a test data column, which holds them as QVariant.
Q_DECLARE_METATYPE(Cmd)

namespace {

using Getter = std::optional<bool> (RichTextBox::*)() const;
using Setter = void (RichTextBox::*)(bool);

// Takes the shortcut events sent to a menu item, so the item's command does not run.
class ShortcutProbe : public QObject
{
public:
    int count = 0;

protected:
    // Works as a filter on the action itself. Returning true for a Shortcut event ends its
    // delivery, so the action is not triggered and the probe merely records that the key was
    // claimed.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Shortcut) {
            ++count;
            return true;
        }
        return false;
    }
};

// Counts the presses of one key that reach the document.
class KeyCounter : public QObject
{
public:
    explicit KeyCounter(int key) : m_key(key) {}
    int count = 0;

protected:
    // Only listens: it returns false for whatever arrives, so the document still acts on the key.
    // Qt sends a ShortcutOverride event ahead of a key press; that has another type and is not
    // counted.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == m_key)
            ++count;
        return false;
    }

private:
    int m_key;
};

} // namespace

class TstEditing : public QObject, public EditorFixture
{
    Q_OBJECT

private:


    // Start and length are measured in text with two-character line breaks. In "ab\ncd" the "c" is
    // therefore at 4, and a selection of 4 from position 1 covers "b", the break and "c".
    void select(int start, int length)
    {
        text()->setSelStart(start);
        text()->setSelLength(length);
    }

private Q_SLOTS:
    void init()
    {
        start();
        mdi->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mdi.get()));
        // The tests work on a document from their first line, so the editor must have opened one
        // by itself.
        QVERIFY(doc());
        text()->setFocus();
    }

    void cleanup()
    {
        // caseChange() switches the default locale, which belongs to the whole process. Left at
        // Turkish, it would reach the tests that follow.
        QLocale::setDefault(QLocale::c());
        stop();
    }

    // The guarded column tells whether the command has to report that no document is open. The
    // remaining commands must return silently.
    void withoutADocument_data()
    {
        QTest::addColumn<Cmd>("cmd");
        QTest::addColumn<bool>("guarded");
        QTest::newRow("undo") << Cmd::EditUndo << true;
        QTest::newRow("cut") << Cmd::EditCut << true;
        QTest::newRow("copy") << Cmd::EditCopy << true;
        QTest::newRow("paste") << Cmd::EditPaste << true;
        QTest::newRow("delete") << Cmd::EditDelete << true;
        QTest::newRow("select all") << Cmd::EditSelectAll << true;
        QTest::newRow("mark clean") << Cmd::EditMarkClean << true;
        QTest::newRow("upper case") << Cmd::FormatUpper << true;
        QTest::newRow("lower case") << Cmd::FormatLower << true;
        QTest::newRow("popup upper case") << Cmd::PopCaseUpper << true;
        QTest::newRow("popup lower case") << Cmd::PopCaseLower << true;
        QTest::newRow("no scripting") << Cmd::FormatNoScript << true;
        QTest::newRow("superscript") << Cmd::FormatSuperScript << true;
        QTest::newRow("subscript") << Cmd::FormatSubScript << true;
        QTest::newRow("increase indent") << Cmd::FormatIndent << true;
        QTest::newRow("reduce indent") << Cmd::FormatOutdent << true;
        // The toolbar routines and Bullet do nothing, without a message.
        QTest::newRow("bullet") << Cmd::FormatBullet << false;
        QTest::newRow("bold") << Cmd::ToggleBold << false;
        QTest::newRow("italic") << Cmd::ToggleItalic << false;
        QTest::newRow("underline") << Cmd::ToggleUnderline << false;
        QTest::newRow("strike-through") << Cmd::ToggleStrikeThru << false;
        QTest::newRow("align left") << Cmd::AlignLeft << false;
        QTest::newRow("align center") << Cmd::AlignCenter << false;
        QTest::newRow("align right") << Cmd::AlignRight << false;
    }

    void withoutADocument()
    {
        QFETCH(Cmd, cmd);
        QFETCH(bool, guarded);
        closeAllDocuments();
        // Presses OK on the message and keeps its title and text for the checks. It has to be in
        // place before the command, which does not return while the box is open.
        ModalDriver answers({QStringLiteral("cmdOk")});
        // Calls the command directly, so the result does not depend on whether its menu item is
        // enabled at that moment.
        mdi->runCommand(cmd);
        if (guarded) {
            QCOMPARE(answers.seen().size(), 1);
            QCOMPARE(answers.seen().first().title, QStringLiteral("Quillora"));
            QCOMPARE(answers.seen().first().text, QStringLiteral("No open documents !"));
        } else {
            QVERIFY(answers.seen().isEmpty());
        }
        // The command must not create a document to work on either.
        QVERIFY(mdi->documents().isEmpty());
    }

    void redoOnlyShowsItsMessage()
    {
        text()->setText(QStringLiteral("abc"));
        QTest::keyClicks(text(), QStringLiteral("x"));
        // Taking back the typed "x" leaves a step that a working redo could restore, so the
        // unchanged text below means something.
        text()->Undo();
        const QString before = text()->Text();
        {
            // The inner block ends this driver before the second one is made, so each counts its
            // own message.
            ModalDriver answers({QStringLiteral("cmdOk")});
            mdi->runCommand(Cmd::EditRedo);
            QCOMPARE(answers.seen().size(), 1);
            QCOMPARE(answers.seen().first().title, QStringLiteral("Quillora"));
            QCOMPARE(answers.seen().first().text, QStringLiteral("This function has not been implanted yet!"));
        }
        QCOMPARE(text()->Text(), before);
        // Redo shows the same message with no document open, in place of the one the guarded
        // commands give.
        closeAllDocuments();
        ModalDriver answers({QStringLiteral("cmdOk")});
        mdi->runCommand(Cmd::EditRedo);
        QCOMPARE(answers.seen().size(), 1);
        QCOMPARE(answers.seen().first().text, QStringLiteral("This function has not been implanted yet!"));
    }

    void undoThroughTheMenuAndThePopup()
    {
        QTest::keyClicks(text(), QStringLiteral("abc"));
        QCOMPARE(text()->Text(), QStringLiteral("abc"));
        // Enabled by hand so that trigger() takes effect whatever state the menu is in.
        mdi->action("mnuEditUndo")->setEnabled(true);
        mdi->action("mnuEditUndo")->trigger();
        // The three typed letters form one undo step, so a single command empties the document.
        QCOMPARE(text()->Text(), QString());
        QTest::keyClicks(text(), QStringLiteral("de"));
        mdi->action("mnuPopUndo")->trigger();
        QCOMPARE(text()->Text(), QString());
    }

    // A right click in the text opens the popup menu at the mouse and keeps the selection, which the
    // popup's items then act on; a left click opens nothing.
    void rightClickOpensThePopup()
    {
        text()->setText(QStringLiteral("Hello world"));
        QWidget *viewport = text()->viewport();
        const QPoint at(30, 8);
        // The left click may move the caret and drop the selection, which is why the selection is
        // made after it.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QVERIFY(!mdi->mnuPop->isVisible());
        select(0, 5);
        QTest::mouseClick(viewport, Qt::RightButton, {}, at);
        QTRY_VERIFY(mdi->mnuPop->isVisible());
        QCOMPARE(mdi->mnuPop->pos(), viewport->mapToGlobal(at));
        QCOMPARE(text()->SelText(), QStringLiteral("Hello"));
        // Clicks the item where it is drawn, so the popup is used as with a real mouse and its
        // action is not triggered from code.
        QTest::mouseClick(mdi->mnuPop, Qt::LeftButton, {},
                          mdi->mnuPop->actionGeometry(mdi->action("mnuPopCut")).center());
        QTRY_VERIFY(!mdi->mnuPop->isVisible());
        QCOMPARE(text()->Text(), QStringLiteral(" world"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Hello"));
    }

    void clipboardCommandsKeepTheFormatting()
    {
        text()->setText(QStringLiteral("Hello world"));
        select(0, 5);
        text()->setSelBold(true);
        mdi->action("mnuEditCut")->setEnabled(true);
        mdi->action("mnuEditCut")->trigger();
        QCOMPARE(text()->Text(), QStringLiteral(" world"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Hello"));

        // After the cut " world" is 6 characters long, so position 6 is its end and the paste
        // lands there.
        select(6, 0);
        mdi->action("mnuEditPaste")->setEnabled(true);
        mdi->action("mnuEditPaste")->trigger();
        QCOMPARE(text()->Text(), QStringLiteral(" worldHello"));
        // Selects the pasted "Hello" alone. Bold reads as true just there if the formatting came
        // along through the clipboard.
        select(6, 5);
        QCOMPARE(text()->SelBold(), std::optional<bool>(true));

        // Copy from the popup, Delete clears the selection without touching the clipboard.
        select(1, 5);
        mdi->action("mnuPopCopy")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("world"));
        // The first character is the space left over from the cut.
        select(0, 1);
        mdi->action("mnuEditDelete")->setEnabled(true);
        mdi->action("mnuEditDelete")->trigger();
        QCOMPARE(text()->Text(), QStringLiteral("worldHello"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("world"));
        // Nothing is selected any more, so the command leaves the text as it is. The Del key
        // behaves differently while its menu item is disabled: it removes the next character.
        mdi->action("mnuPopDelete")->trigger();
        QCOMPARE(text()->Text(), QStringLiteral("worldHello"));
    }

    void selectAll_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("length");
        QTest::newRow("empty document selects nothing") << QString() << 0;
        QTest::newRow("line breaks count two") << QStringLiteral("ab\ncd") << 6;
    }

    void selectAll()
    {
        QFETCH(QString, content);
        QFETCH(int, length);
        text()->setText(content);
        // Puts the caret at 1 where the text is long enough, so that a start of 0 afterwards has
        // to come from the command.
        select(1 < content.size() ? 1 : 0, 0);
        mdi->action("mnuEditSelectAll")->trigger();
        QCOMPARE(text()->SelStart(), 0);
        QCOMPARE(text()->SelLength(), length);
        // Drops the first selection, which would otherwise satisfy the check on the popup item
        // even if that did nothing.
        select(0, 0);
        mdi->action("mnuPopSelectAll")->trigger();
        QCOMPARE(text()->SelLength(), length);
    }

    void markCleanClearsTheFlagWithoutSaving()
    {
        QTest::keyClicks(text(), QStringLiteral("changed"));
        // Typing must have set the flag first, or clearing it would prove nothing.
        QVERIFY(doc()->bChanged);
        QAction *markClean = mdi->action("mnuEditMarkClean");
        markClean->setEnabled(true);
        markClean->trigger();
        QVERIFY(!doc()->bChanged);
        // The command also disables its own menu item, as there is nothing left to mark.
        QVERIFY(!markClean->isEnabled());
        // Still untitled, so the flag was cleared without the document getting a file.
        QVERIFY(doc()->isUntitled());
        // Closing it asks nothing.
        ModalDriver answers({QStringLiteral("cmdNo")});
        QVERIFY(doc()->close());
        QVERIFY(answers.seen().isEmpty());
    }

    void formatToggles_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Getter>("get");
        QTest::addColumn<Setter>("set");
        // The member functions are converted to Getter and Setter because a row's values must have
        // exactly the types declared for its columns.
        QTest::newRow("bold") << "Bold" << Getter(&RichTextBox::SelBold) << Setter(&RichTextBox::setSelBold);
        QTest::newRow("italic") << "Italic" << Getter(&RichTextBox::SelItalic) << Setter(&RichTextBox::setSelItalic);
        QTest::newRow("underline") << "Underline" << Getter(&RichTextBox::SelUnderline)
                                   << Setter(&RichTextBox::setSelUnderline);
        QTest::newRow("strike-through") << "StrikeThru" << Getter(&RichTextBox::SelStrikeThru)
                                        << Setter(&RichTextBox::setSelStrikeThru);
    }

    // Each row goes through mixed, on and off with the same button. The reader and writer come
    // from the row, so one body serves four formats.
    void formatToggles()
    {
        QFETCH(QString, key);
        QFETCH(Getter, get);
        QFETCH(Setter, set);
        QAction *button = mdi->button("tbrFormat", key.toLatin1().constData());
        QVERIFY(button);
        text()->setText(QStringLiteral("one two"));
        select(0, 3);
        (text()->*set)(true);
        select(0, 7);
        // Three of the seven characters carry the format, and a selection that is not uniform
        // reads as no value.
        QCOMPARE((text()->*get)(), std::nullopt);
        // Mixed becomes on for all of it, and the button shows pressed whatever it showed before.
        button->setChecked(true);
        button->trigger();
        QCOMPARE((text()->*get)(), std::optional<bool>(true));
        QVERIFY(button->isChecked());
        button->trigger();
        QCOMPARE((text()->*get)(), std::optional<bool>(false));
        QVERIFY(!button->isChecked());
        // The selection must survive both presses, so that formats can be applied one after
        // another.
        QCOMPARE(text()->SelLength(), 7);
    }

    void alignment_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("alignment");
        QTest::newRow("left") << "Left" << int(RichTextBox::AlignLeft);
        QTest::newRow("center") << "Center" << int(RichTextBox::AlignCenter);
        QTest::newRow("right") << "Right" << int(RichTextBox::AlignRight);
    }

    void alignment()
    {
        QFETCH(QString, key);
        QFETCH(int, alignment);
        text()->setText(QStringLiteral("one\ntwo\nthree"));
        // The text is "one", break, "two", break, "three". Positions 2 to 7 run from the "e" of
        // "one" to the "w" of "two", so two paragraphs are touched, neither of them completely.
        select(2, 5);
        // Sets each button to the opposite of what is expected at the end, so the command has to
        // correct the buttons itself.
        for (const char *k : {"Left", "Center", "Right"})
            mdi->button("tbrFormat", k)->setChecked(key != QLatin1String(k));
        // Moves the focus to the font box so that the check further down can tell whether the
        // command hands it back to the text.
        mdi->findChild<QWidget *>(QStringLiteral("cboFontName"))->setFocus();
        mdi->button("tbrFormat", key.toLatin1().constData())->trigger();
        QCOMPARE(text()->SelAlignment(), std::optional<int>(alignment));
        for (const char *k : {"Left", "Center", "Right"})
            QCOMPARE(mdi->button("tbrFormat", k)->isChecked(), key == QLatin1String(k));
        QTRY_COMPARE(QApplication::focusWidget(), text());
        // 3 + 2 + 3 + 2 = 10 is the start of "three", which the selection did not reach and which
        // must still be left-aligned.
        select(10, 0);
        QCOMPARE(text()->SelAlignment(), std::optional<int>(RichTextBox::AlignLeft));
    }

    void bulletOnMixedSelectionThenOff()
    {
        text()->setText(QStringLiteral("one\ntwo\nthree"));
        select(0, 0);
        // Only the first paragraph gets a bullet, together with a hanging indent that switching
        // off has to remove later.
        text()->setSelBullet(true);
        text()->setSelHangingIndent(360);
        // "one", the break and "two" are 3 + 2 + 3 = 8 characters, so one paragraph with a bullet
        // and one without are selected.
        select(0, 8);
        QCOMPARE(text()->SelBullet(), std::nullopt);
        QAction *button = mdi->button("tbrFormat", "Bullet");
        // Starts from released, so the pressed state below shows that the menu item updates the
        // toolbar as well.
        button->setChecked(false);
        mdi->action("mnuFormatBullet")->trigger();
        QCOMPARE(text()->SelBullet(), std::optional<bool>(true));
        QVERIFY(button->isChecked());
        // The button runs the same routine: off again, without the hanging indent.
        button->trigger();
        QCOMPARE(text()->SelBullet(), std::optional<bool>(false));
        QCOMPARE(text()->SelHangingIndent(), std::optional<int>(0));
        QVERIFY(!button->isChecked());
    }

    // Start and length follow the two-character line break, while content and expected text are
    // written with a plain \n that the test converts. The rows cover growing text, accented
    // letters, an empty selection and the Turkish pairs i/İ and ı/I.
    void caseChange_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expected");
        QTest::newRow("upper") << "mnuFormatUpper" << "en_US" << "say hello" << 4 << 5 << "say HELLO";
        QTest::newRow("lower") << "mnuFormatLower" << "en_US" << "SAY HELLO" << 0 << 3 << "say HELLO";
        // "ß" has no single capital in this mapping and becomes "SS", so six characters turn into
        // seven.
        QTest::newRow("popup upper") << "mnuPopCaseUpper" << "en_US" << "straße" << 0 << 6 << "STRASSE";
        QTest::newRow("popup lower") << "mnuPopCaseLower" << "en_US" << "ÀÉÎ" << 0 << 3 << "àéî";
        QTest::newRow("across a line break") << "mnuFormatUpper" << "en_US" << "ab\ncd" << 1 << 4 << "aB\nCd";
        QTest::newRow("nothing selected") << "mnuFormatUpper" << "en_US" << "abc" << 1 << 0 << "abc";
        QTest::newRow("turkish dotted i") << "mnuFormatUpper" << "tr_TR" << "izmir" << 0 << 5 << "İZMİR";
        QTest::newRow("turkish dotless I") << "mnuFormatLower" << "tr_TR" << "IŞIK" << 0 << 4 << "ışık";
    }

    void caseChange()
    {
        QFETCH(QString, item);
        QFETCH(QString, locale);
        QFETCH(QString, content);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, expected);
        QLocale::setDefault(QLocale(locale));
        // Qt can be built without locale-aware case rules, and "i" then becomes a plain "I". Just
        // the Turkish rows depend on them, so the others still run.
        if (locale == QLatin1String("tr_TR") && QLocale().toUpper(QStringLiteral("i")) != QStringLiteral("İ"))
            QSKIP("this Qt build has no locale-aware case mapping");
        text()->setText(content);
        // Setting the text may mark the document as changed, so the flag is cleared to leave the
        // command as its only possible source.
        doc()->bChanged = false;
        select(start, length);
        mdi->action(item.toLatin1().constData())->trigger();
        // Text() returns line breaks as \r\n, so the expected text needs the same form before the
        // comparison.
        auto crlf = [](QString t) { return t.replace(QLatin1Char('\n'), QStringLiteral("\r\n")); };
        QCOMPARE(text()->Text(), crlf(expected));
        // The replacement leaves an empty selection with the caret after it; it may be longer ("ß").
        const int grown = int(crlf(expected).size() - crlf(content).size());
        QCOMPARE(text()->SelLength(), 0);
        // For "straße" this is 0 + 6 + 1 = 7, the end of "STRASSE".
        QCOMPARE(text()->SelStart(), start + length + grown);
        // With nothing selected the command must not mark the document as changed.
        QCOMPARE(doc()->bChanged, length > 0);
    }

    // A positive offset raises the text and a negative one lowers it by the same amount. The
    // middle step returns to the base line, and the "x" outside the selection keeps an offset of
    // 0.
    void scriptOffsets()
    {
        text()->setText(QStringLiteral("x2"));
        select(1, 1);
        mdi->action("mnuFormatScriptSuperScript")->trigger();
        QCOMPARE(text()->SelCharOffset(), std::optional<int>(55));
        mdi->action("mnuFormatScriptNoScript")->trigger();
        QCOMPARE(text()->SelCharOffset(), std::optional<int>(0));
        mdi->action("mnuFormatScriptSubScript")->trigger();
        QCOMPARE(text()->SelCharOffset(), std::optional<int>(-55));
        select(0, 1);
        QCOMPARE(text()->SelCharOffset(), std::optional<int>(0));
    }

    // Before and after list one indent per selected paragraph. One step is 737 after rounding, so
    // {0, 1000, 200} becomes {737, 1737, 937} when increased and {0, 263, 0} when reduced, since
    // 200 - 737 would fall below zero and stops there.
    void indentSteps_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QList<int>>("after");
        QTest::newRow("increase from zero") << QList<int>{0} << "mnuFormatIndent" << QList<int>{737};
        QTest::newRow("increase twice rounds once") << QList<int>{737} << "mnuFormatIndent" << QList<int>{1474};
        QTest::newRow("reduce back") << QList<int>{1474} << "mnuFormatOutdent" << QList<int>{737};
        QTest::newRow("reduce to zero") << QList<int>{737} << "mnuFormatOutdent" << QList<int>{0};
        QTest::newRow("never below zero") << QList<int>{300} << "mnuFormatOutdent" << QList<int>{0};
        QTest::newRow("zero stays zero") << QList<int>{0} << "mnuFormatOutdent" << QList<int>{0};
        QTest::newRow("mixed paragraphs move each") << QList<int>{0, 1000, 200} << "mnuFormatIndent"
                                                   << QList<int>{737, 1737, 937};
        QTest::newRow("mixed reduce stops at zero") << QList<int>{0, 1000, 200} << "mnuFormatOutdent"
                                                   << QList<int>{0, 263, 0};
    }

    void indentSteps()
    {
        QFETCH(QList<int>, before);
        QFETCH(QString, item);
        QFETCH(QList<int>, after);
        QStringList lines;
        for (int i = 0; i < before.size(); ++i)
            lines << QStringLiteral("line %1").arg(i);
        // Adds one paragraph more than the row describes, to show that the command stops at the
        // end of the selection.
        text()->setText(lines.join(QLatin1Char('\n')) + QStringLiteral("\nlast"));
        auto paragraphStart = [&](int i) { return text()->LineIndex(i); };
        for (int i = 0; i < before.size(); ++i) {
            select(paragraphStart(i), 0);
            text()->setSelIndent(before[i]);
        }
        // Starts two characters into the first paragraph and ends three into the last, so partly
        // selected paragraphs must move too. With three lines of 6 + 2 characters the selection
        // runs from 2 to 16 + 3 = 19.
        const int start = paragraphStart(0) + 2;
        const int end = paragraphStart(int(before.size()) - 1) + 3;
        select(start, end - start);
        mdi->action(item.toLatin1().constData())->trigger();
        // Paragraphs with different indents may have to be handled one at a time, but the user's
        // selection must come back unchanged.
        QCOMPARE(text()->SelStart(), start);
        QCOMPARE(text()->SelLength(), end - start);
        for (int i = 0; i < after.size(); ++i) {
            select(paragraphStart(i), 0);
            QCOMPARE(text()->SelIndent(), std::optional<int>(after[i]));
        }
        // The paragraph after the selection is left alone.
        select(paragraphStart(int(before.size())), 0);
        QCOMPARE(text()->SelIndent(), std::optional<int>(0));
        // One step undoes the whole command.
        text()->Undo();
        for (int i = 0; i < before.size(); ++i) {
            select(paragraphStart(i), 0);
            // Each paragraph is back at its own earlier indent after a single Undo, including
            // those that had stopped at zero.
            QCOMPARE(text()->SelIndent(), std::optional<int>(before[i]));
        }
    }

    void indentStepIsThirteenMillimetres()
    {
        QCOMPARE(qRound(modEditing::IndentStepTwips), 737);
        // A twip is 1/1440 inch and an inch is 25.4 mm, so the factor 1000 gives micrometres:
        // about 737 twips come to 13000.
        QCOMPARE(qRound(modEditing::IndentStepTwips / 1440.0 * 25.4 * 1000), 13000);
    }

    // Pairs an item's shortcut with its enabled state. Key and modifiers are stored as int, hence
    // the conversions, and the test turns them back into Qt types.
    void shortcutsWinWhileTheirItemIsEnabled_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("enabled");
        // Held as an int so that it matches the type of the modifiers column.
        const int none = Qt::NoModifier;
        QTest::newRow("Del, Edit > Delete enabled") << "mnuEditDelete" << int(Qt::Key_Delete) << none << true;
        QTest::newRow("Del, Edit > Delete disabled") << "mnuEditDelete" << int(Qt::Key_Delete) << none << false;
        QTest::newRow("Shift+Ins, Insert > Picture enabled")
            << "mnuInsertPicture" << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << true;
        QTest::newRow("Shift+Ins, Insert > Picture disabled")
            << "mnuInsertPicture" << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+B, Format > Bullet enabled")
            << "mnuFormatBullet" << int(Qt::Key_B) << int(Qt::ControlModifier) << true;
        QTest::newRow("Ctrl+B, Format > Bullet disabled")
            << "mnuFormatBullet" << int(Qt::Key_B) << int(Qt::ControlModifier) << false;
        QTest::newRow("Ctrl+U, Insert > Symbols enabled")
            << "mnuInsertSymbols" << int(Qt::Key_U) << int(Qt::ControlModifier) << true;
        QTest::newRow("Ctrl+U, Insert > Symbols disabled")
            << "mnuInsertSymbols" << int(Qt::Key_U) << int(Qt::ControlModifier) << false;
        QTest::newRow("Ctrl+C, Edit > Copy enabled")
            << "mnuEditCopy" << int(Qt::Key_C) << int(Qt::ControlModifier) << true;
    }

    // Counts where one key press ends up: at the menu item through the probe, or at the document
    // through the key counter. Exactly one of the two must see it, depending on whether the item
    // is enabled.
    void shortcutsWinWhileTheirItemIsEnabled()
    {
        QFETCH(QString, item);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, enabled);
        text()->setText(QStringLiteral("abcdef"));
        select(2, 2);
        QAction *action = mdi->action(item.toLatin1().constData());
        action->setEnabled(enabled);
        ShortcutProbe probe;
        // The probe also swallows the shortcut, so rows such as Insert > Picture do not go on to
        // run their command.
        action->installEventFilter(&probe);
        KeyCounter keys(key);
        text()->installEventFilter(&keys);
        // The key has to start in the document, because that is the widget that would use it if
        // the menu did not.
        text()->setFocus();
        QTest::keyClick(text(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        text()->removeEventFilter(&keys);
        QCOMPARE(probe.count, enabled ? 1 : 0);
        // The document sees the key only when the menu item did not take it.
        QCOMPARE(keys.count, enabled ? 0 : 1);
        // A disabled item lets the key through, and Del then really deletes "cd". The text can
        // therefore be compared just for the enabled rows.
        if (enabled)
            QCOMPARE(text()->Text(), QStringLiteral("abcdef"));
    }

    // The same keys without a probe, so the commands take effect: Del removes the selected "cd"
    // from "abcdef" and Ctrl+B gives the paragraph a bullet.
    void enabledShortcutRunsTheCommand()
    {
        text()->setText(QStringLiteral("abcdef"));
        select(2, 2);
        text()->setFocus();
        mdi->action("mnuEditDelete")->setEnabled(true);
        QTest::keyClick(text(), Qt::Key_Delete);
        QCOMPARE(text()->Text(), QStringLiteral("abef"));
        mdi->action("mnuFormatBullet")->setEnabled(true);
        QTest::keyClick(text(), Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(text()->SelBullet(), std::optional<bool>(true));
        // Disabled, Del keeps its ordinary meaning: the character after the caret goes.
        select(1, 0);
        // Disabling the item frees the key for the text box. With the caret after "a" in "abef" it
        // removes the "b", leaving "aef".
        mdi->action("mnuEditDelete")->setEnabled(false);
        QTest::keyClick(text(), Qt::Key_Delete);
        QCOMPARE(text()->Text(), QStringLiteral("aef"));
    }
};

QUILLORA_TEST_MAIN_WITH(QApplication, TstEditing)
#include "tst_editing.moc"
