/*
 * Tests the help lines that the main window's status bar shows while menu items are highlighted.
 * One table-driven test passes captions straight to GetMenuHelp; the others start the editor, open
 * real menus, set their active item and read status panel 1. Three outcomes are kept apart: the
 * initial text "For Help, press F1", the reset text "Press F1 for help." when a menu is open with
 * no item highlighted, and an empty panel when the highlighted item has no help line. The window
 * comes from the fixture's start() in init() and goes away in cleanup(), so no test sees another's
 * panel text.
 */
#include "EditorFixture.h"
#include "ErrorLog.h"
#include "MenuHelp.h"
#include "StatusBar.h"
#include "TestEnv.h"
#include "frmMDI.h"
#include "frmSplash.h"
#include "modDocument.h"
#include "modMenuStatus.h"
#include "modRegistry.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

// QObject has to be the first base, because moc requires that when a class inherits from several.
// The fixture supplies mdi, start() and stop().
class TstMenuHelp : public QObject, public EditorFixture
{
    Q_OBJECT

private:

    // Panel 1 is the one the help lines are written to; the tests that preset a stale text write
    // to the same index.
    QString panel() const { return mdi->SB->panelText(1); }

    // Opens a top-level menu from the bar, as a click on its title does.
    QMenu *openMenu(const char *name)
    {
        // Making the title the bar's active action pops the menu up without mouse events, so the
        // result does not depend on the pointer position.
        QMenu *m = mdi->menu(name);
        mdi->menuBar()->setActiveAction(m->menuAction());
        // Showing a popup can need event processing, so this spins the event loop until the menu
        // is visible or the default timeout ends. A null result means it never appeared, which is
        // why callers verify the pointer before using it.
        if (!QTest::qWaitFor([m] { return m->isVisible(); }))
            return nullptr;
        return m;
    }

    // Sets the active action directly, with no simulated mouse or key. Tests read the panel right
    // after this call without waiting, so they also require the update to happen synchronously.
    void highlight(QMenu *menu, QAction *item) { menu->setActiveAction(item); }

private Q_SLOTS:
    void init()
    {
        // The caption table needs no window.
        if (QTest::currentTestFunction() == QByteArrayLiteral("helpLineOfCaption"))
            return;
        // The early return above leaves mdi unset for the caption test, so nothing run for that
        // test may touch the window.
        start();
        mdi->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mdi.get()));
    }

    void cleanup()
    {
        // Runs after the caption test too, where no window was started, hence the check. Several
        // tests end with a menu still open, so every menu is hidden before stop() ends the editor.
        if (mdi) {
            for (QMenu *m : mdi->findChildren<QMenu *>())
                m->hide();
        }
        stop();
    }

    void helpLineOfCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("help");
        // Captions are given exactly as the menus hold them, with the "&" and with the shortcut
        // after a tab. The row name is what QtTest prints when a row fails.
        auto row = [](const char *name, const char *caption, const char *help) {
            QTest::newRow(name) << QString::fromUtf8(caption) << QString::fromUtf8(help);
        };
        row("file new", "&New\tCtrl+N", "Create a new document");
        // Gives the same line as File's New, because both captions begin with "&New"; whatever
        // follows the matching prefix is ignored.
        row("window new window", "&New Window", "Create a new document");
        row("open with dots", "&Open...\tCtrl+O", "Open an existing document");
        row("close", "&Close", "Close the active document");
        row("close all", "Clos&e All", "Close all documents");
        row("save", "&Save\tCtrl+S", "Save the active document");
        // Differs from the Save row by where the "&" sits: "&Save" and "Save &As" share no prefix,
        // so neither can take the other's line.
        row("save as", "Save &As...\tF12", "Save the active document with a new name");
        row("save all", "Save A&ll\tCtrl+Shift+F12", "Save all documents");
        row("save selection", "Sa&ve Selection As...", "Save selection as file...");
        row("revert", "Revert to Save&d", "Revert the current document to the last saved version");
        row("exit", "E&xit", "Quit the application; prompts to save documents");
        row("redo", "&Redo\tCtrl+Y", "Redo the previously undone action");
        row("replace", "&Replace...\tCtrl+R", "Replace occurrences of search string");
        // Redo, Replace, Reduce Indent, Restore All and Ruler all start with "&R", so a prefix has
        // to be long enough to tell them apart.
        row("reduce indent", "&Reduce Indent\tShift+F1", "Reduce indentation of selected lines");
        row("restore all", "&Restore All", "Restore windows to normal position");
        row("ruler", "&Ruler", "Show or hide the ruler");
        row("find", "&Find...\tCtrl+F", "Search for text in the active document");
        row("find next", "Find &Next\tF3", "Find next occurrence of search string");
        row("font", "&Font...\tCtrl+T", "Set selected text font");
        row("full screen", "&Full Screen\tF11", "Toggle full screen view");
        row("wysiwyg", "WY&SIWYG", "Set view mode");
        row("stay on top", "Stay on &Top", "Make Quillora stay on top");
        row("document properties", "Document P&roperties\tShift+F3", "View properties for this document");
        row("symbols", "&Symbols...\tCtrl+U", "Insert ANSI symbols");
        row("select all", "&Select All\tCtrl+A", "Select the entire document");
        row("tip of the day", "Tip of the &Day", "Display a tip of the day");
        row("about", "&About Quillora...", "Display program information, version number and copyright");
        // Items without a row.
        row("print configuration", "Print Configura&tion", "");
        row("page setup", "Page Set&up...", "");
        row("recent files", "Recent F&iles", "");
        row("toolbars", "T&oolbars", "");
        row("toolbar standard", "&Standard", "");
        row("script", "&Script", "");
        row("superscript", "&SuperScript", "");
        row("no scripting", "&No Scripting", "");
        row("help contents", "&Contents\tF1", "");
        row("help index", "&Index", "");
        row("help search", "&Search", "");
        row("window list entry", "&1 Document 1", "");
        row("empty caption", "", "");
        // The access key's "&" and the letter case are part of the prefix.
        row("without ampersand", "New", "");
        row("ampersand elsewhere", "N&ew", "");
        row("lower case", "&new", "");
        row("prefix cut short", "&Ne", "");
    }

    void helpLineOfCaption()
    {
        QFETCH(QString, caption);
        QFETCH(QString, help);
        // QString treats null and empty as equal, so a row expecting "" passes for either kind of
        // blank result.
        QCOMPARE(modMenuStatus::GetMenuHelp(caption), help);
    }

    void panelReadsTheInitialTextBeforeAnyMenu()
    {
        QCOMPARE(panel(), QStringLiteral("For Help, press F1"));
    }

    void highlightedItemShowsItsLine_data()
    {
        QTest::addColumn<QString>("menuName");
        QTest::addColumn<QString>("itemName");
        QTest::addColumn<QString>("help");
        QTest::newRow("save as") << "mnuFile" << "mnuFileSaveAs" << "Save the active document with a new name";
        QTest::newRow("print configuration") << "mnuFile" << "mnuFilePrintConfig" << "";
        QTest::newRow("new window") << "mnuWindow" << "mnuWindowNewWindow" << "Create a new document";
        QTest::newRow("about") << "mnuHelp" << "mnuHelpAbout"
                               << "Display program information, version number and copyright";
        QTest::newRow("help contents") << "mnuHelp" << "mnuHelpContents" << "";
        QTest::newRow("find next while disabled") << "mnuSearch" << "mnuSearchFindNext"
                                                  << "Find next occurrence of search string";
    }

    void highlightedItemShowsItsLine()
    {
        QFETCH(QString, menuName);
        QFETCH(QString, itemName);
        QFETCH(QString, help);
        QMenu *menu = openMenu(menuName.toLatin1().constData());
        QVERIFY(menu);
        QAction *item = mdi->action(itemName.toLatin1().constData());
        QVERIFY(item);
        // Without this preset, a row that expects an empty line could not show that the highlight
        // really cleared the panel.
        mdi->SB->setPanelText(1, QStringLiteral("stale"));
        highlight(menu, item);
        QCOMPARE(panel(), help);
    }

    void highlightChangeWithoutAnItemShowsTheResetText()
    {
        // The preset proves that the reset text is written anew and was not simply left there.
        mdi->SB->setPanelText(1, QStringLiteral("stale"));
        QMenu *file = openMenu("mnuFile");
        QVERIFY(file);
        QVERIFY(!file->activeAction());
        // Called directly because the menu has just opened with no active item, which is the case
        // under test.
        modMenuStatus::UpdateMenuHelp(*mdi);
        QCOMPARE(panel(), QStringLiteral("Press F1 for help."));
        // Moving to another title of the bar is a highlight change too.
        highlight(file, mdi->action("mnuFileOpen"));
        QCOMPARE(panel(), QStringLiteral("Open an existing document"));
        // File's Open item was the last highlight. View opens with nothing highlighted, so the
        // panel must drop Open's line and fall back to the reset text.
        mdi->menuBar()->setActiveAction(mdi->menu("mnuView")->menuAction());
        QTRY_VERIFY(mdi->menu("mnuView")->isVisible());
        QCOMPARE(panel(), QStringLiteral("Press F1 for help."));
    }

    void deepestHighlightedItemWins()
    {
        QMenu *file = openMenu("mnuFile");
        QVERIFY(file);
        highlight(file, mdi->action("mnuFileSaveAs"));
        QCOMPARE(panel(), QStringLiteral("Save the active document with a new name"));

        QAction *config = mdi->action("mnuFilePrintConfig");
        highlight(file, config);
        // An item without a help line blanks the panel; the reset text is reserved for having no
        // item at all. The Save As line shown just before makes the change visible.
        QCOMPARE(panel(), QString());
        QMenu *sub = config->menu();
        QVERIFY(sub);
        // The submenu is popped up explicitly, and its visibility awaited, so that two levels are
        // open before an item in the deeper one is highlighted.
        sub->popup(QPoint(0, 0));
        QTRY_VERIFY(sub->isVisible());
        highlight(sub, mdi->action("mnuFilePageSetup"));
        QCOMPARE(panel(), QString());

        // A submenu of the Format menu whose item has a line of its own: the submenu's item decides.
        sub->hide();
        // The File chain is closed, submenu first, before Format opens, so that its highlighted
        // items cannot take part in the next checks.
        file->hide();
        QMenu *format = openMenu("mnuFormat");
        QVERIFY(format);
        QAction *script = mdi->action("mnuFormatScript");
        highlight(format, script);
        QCOMPARE(panel(), QString());
        QMenu *scriptMenu = script->menu();
        scriptMenu->popup(QPoint(0, 0));
        QTRY_VERIFY(scriptMenu->isVisible());
        highlight(scriptMenu, mdi->action("mnuFormatScriptSuperScript"));
        QCOMPARE(panel(), QString());
        QVERIFY(modMenuStatus::MenuHasHilite(scriptMenu));
        // Edit was never opened in this test, which gives the negative case for a menu with no
        // highlighted item.
        QVERIFY(!modMenuStatus::MenuHasHilite(mdi->menu("mnuEdit")));
        // A closed submenu's last item no longer counts: its parent's item is the deepest again.
        scriptMenu->hide();
        // Script is already Format's active item, so stepping to Indent first makes the return to
        // Script a real change of highlight.
        highlight(format, mdi->action("mnuFormatIndent"));
        highlight(format, script);
        QCOMPARE(panel(), QString());
        highlight(format, mdi->action("mnuFormatUpper"));
        QCOMPARE(panel(), QStringLiteral("Change the selection to upper case"));
    }

    void windowListEntryHasNoLine()
    {
        modDocument::CreateNewDocument(*mdi);
        QMenu *window = openMenu("mnuWindow");
        QVERIFY(window);
        // The entries for open documents come at the end of the Window menu. The text check below
        // guards that assumption, so a changed menu order fails here and not in the panel
        // comparison.
        QAction *entry = window->actions().last();
        QVERIFY(entry->text().contains(QStringLiteral("Document")));
        // Cascade puts a known line in the panel first, so the empty result for the document entry
        // shows that the old line was removed.
        highlight(window, mdi->action("mnuWindowCascade"));
        QCOMPARE(panel(), QStringLiteral("Arrange windows so they overlap"));
        highlight(window, entry);
        QCOMPARE(panel(), QString());
    }

    void closingAMenuWithoutAChoiceLeavesTheResetText()
    {
        QMenu *edit = openMenu("mnuEdit");
        QVERIFY(edit);
        highlight(edit, mdi->action("mnuEditSelectAll"));
        QCOMPARE(panel(), QStringLiteral("Select the entire document"));
        // Escape closes the menu with no item triggered. The panel then holds the reset text, not
        // the initial one, so the two wordings must not be merged.
        QTest::keyClick(edit, Qt::Key_Escape);
        QTRY_VERIFY(!edit->isVisible());
        QCOMPARE(panel(), QStringLiteral("Press F1 for help."));
    }

    void popupMenuShowsNoLine()
    {
        QMenu *pop = mdi->mnuPop;
        pop->popup(QPoint(0, 0));
        QTRY_VERIFY(pop->isVisible());
        pop->setActiveAction(mdi->action("mnuPopCut"));
        // This menu is popped up on its own, not from the menu bar. Highlighting in it and closing
        // it must both leave the initial text untouched; even the reset text would fail here.
        QCOMPARE(panel(), QStringLiteral("For Help, press F1"));
        pop->hide();
        QCOMPARE(panel(), QStringLiteral("For Help, press F1"));
    }

    void unhookStopsTheLines()
    {
        // Unhooked before any menu opens, so the initial text surviving both the opening and the
        // highlight shows that nothing wrote to the panel.
        modMenuStatus::UnhookMenuHelp(*mdi);
        QMenu *file = openMenu("mnuFile");
        QVERIFY(file);
        highlight(file, mdi->action("mnuFileSaveAs"));
        QCOMPARE(panel(), QStringLiteral("For Help, press F1"));
        // Hooking twice does not double the work, and hooking again brings the lines back.
        modMenuStatus::HookMenuHelp(*mdi);
        modMenuStatus::HookMenuHelp(*mdi);
        // File is still open from before the hooks came back, so hooking has to work for a menu
        // that is already showing.
        highlight(file, mdi->action("mnuFileOpen"));
        QCOMPARE(panel(), QStringLiteral("Open an existing document"));
        // The search covers all descendants by object name; a second hook object left by the
        // repeated call would make the count 2.
        QCOMPARE(mdi->findChildren<QObject *>(QStringLiteral("modMenuStatusHook")).size(), 1);
    }
};

// QApplication is named because the tests create widgets. The moc output is included below since
// the Q_OBJECT class lives in this source file.
QUILLORA_TEST_MAIN_WITH(QApplication, TstMenuHelp)
#include "tst_menuhelp.moc"
