/*
 * Checks the Options dialog in both directions: it must open with the present state of the main
 * window, and Apply and OK must carry the choices back to the window and into the registry. The
 * same state therefore shows up in the dialog's controls, in the window's parts and menu items,
 * and in the values under the View and Settings keys. Apply leaves the dialog open, OK applies and
 * closes, and Cancel closes without applying. A closed dialog goes away a little later, so tests
 * wait for that before they open the next one. One test builds the dialog without a main window
 * and records the file types it asks to register.
 */
#include "AppPaths.h"
#include "EditorFixture.h"
#include "StatusBar.h"
#include "Tips.h"
#include "frmOptions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolBar>
#include <QtTest>

using modRegistry::Root;

namespace {

const QString kView = QStringLiteral("Software\\Quillora\\View");
const QString kSettings = QStringLiteral("Software\\Quillora\\Settings");

// Returns "<missing>" for a value that is not there, which lets tests tell "never stored" from
// "stored as empty".
QString value(const QString &key, const QString &name)
{
    return modRegistry::GetStringValue(Root::HKEY_LOCAL_MACHINE, key, name, QStringLiteral("<missing>"));
}

// Plants a value as if an earlier session had stored it. Since init() has already started the
// editor, only code that reads the registry afterwards sees it.
void setValue(const QString &key, const QString &name, const QString &text)
{
    modRegistry::SetStringValue(Root::HKEY_LOCAL_MACHINE, key, name, text);
}

} // namespace

class TstOptions : public QObject, public EditorFixture
{
    Q_OBJECT

private:
    // Opens the dialog through its menu item, as a user does. The dialog is not modal, so
    // trigger() returns while it is open and it can be looked up by its object name. If it is open
    // already, the same object comes back.
    frmOptions *openOptions()
    {
        mdi->action("mnuToolsOptions")->trigger();
        return mdi->findChild<frmOptions *>(QStringLiteral("frmOptions"));
    }

    // The main window's part that an entry of OptionsTargets::parts stands for (1-6 bands, then the
    // status bar, the ruler and the file tree).
    QWidget *mainPart(int n) const
    {
        if (n <= 6)
            return mdi->band(n);
        if (n == 7)
            return mdi->SB;
        // The two pointers have different types, so one is cast to give the conditional a common
        // type. Every number above 8 ends at the file tree; the table in
        // partsFollowTheirBoxes_data uses 9 for it.
        return n == 8 ? static_cast<QWidget *>(mdi->cbrRuler) : mdi->picFileBar;
    }

private Q_SLOTS:
    // Gives each test and each data row a newly started editor, so a part hidden by one row is not
    // hidden for the next.
    void init() { start(); }

    void cleanup()
    {
        stop();
        // Options stores the tip choice too; the next start asks for no tip again.
        Tips::StoreTipsChoice(QStringLiteral("0"));
    }

    void looksAsItShould()
    {
        frmOptions *options = openOptions();
        QVERIFY(options);
        QCOMPARE(options->windowTitle(), QStringLiteral("Options"));
        // openOptions() relies on this: with a modal dialog the trigger could block until it was
        // closed.
        QVERIFY(!options->isModal());
        QCOMPARE(options->parentWidget(), mdi.get());
        QStringList tabs;
        for (int i = 0; i < options->tbrOptions->count(); ++i)
            tabs << options->tbrOptions->tabText(i);
        QCOMPARE(tabs, (QStringList{"General", "Editor", "View", "Assocciate"}));
        QVERIFY(options->cmdOK->isDefault());
        QCOMPARE(options->cmdCleanReg->text(), QStringLiteral("&Clean Registry"));
        QCOMPARE(options->chkAscRich->text(), QStringLiteral("Rich Text Files (RTF)"));
        // One page at a time, found by the tab's caption; the window keeps its size.
        const QSize size = options->size();
        // Listed in the order of the tabs, because the loops below compare page numbers with tab
        // numbers.
        const QList<QWidget *> pages{options->picGeneral, options->picEditor, options->picView, options->picAsc};
        for (int tab = 0; tab < 4; ++tab) {
            // Changing the tab must show its page and hide the other three, without resizing the
            // window to fit the page.
            options->tbrOptions->setCurrentIndex(tab);
            for (int page = 0; page < 4; ++page)
                QCOMPARE(pages[page]->isVisible(), page == tab);
            QCOMPARE(options->size(), size);
        }
    }

    void loadReadsTheCurrentState()
    {
        // Both items toggle. The ruler is on after the start and goes off, the edit toolbar is off
        // and goes on, which is why the table below expects chkRuler false and chkEdit true.
        mdi->action("mnuViewRuler")->trigger();
        mdi->action("mnuViewToolbarEdit")->trigger();
        // Only the registry value changes here, not the window, so the checked box below shows
        // that the dialog reads this setting from the registry.
        setValue(kView, QStringLiteral("Stay On Top"), QStringLiteral("1"));
        setValue(kSettings, QStringLiteral("Document State"), QStringLiteral("2"));
        frmOptions *options = openOptions();
        // The dialog must offer as many fonts as the list in the main window's toolbar.
        QCOMPARE(options->cmbOFontName->count(), mdi->cboFontName->count());
        QCOMPARE(options->cmbOFontSize->count(), 68);
        QCOMPARE(options->cmbOFontName->currentText(), QStringLiteral("Tahoma"));
        QCOMPARE(options->cmbOFontSize->currentText(), QStringLiteral("9"));
        QVERIFY(options->optWordWrap->isChecked());
        // Mode 1 is word wrap, 0 is no wrap and 2 is WYSIWYG.
        QCOMPARE(options->viewMode(), 1);
        QVERIFY(options->chkShowTips->isChecked()); // never stored: "1"
        QVERIFY(options->chkStayOnTop->isChecked());
        // The stored document state is not read.
        QCOMPARE(options->cmbDocState->currentIndex(), 0);
        const QMap<QString, bool> boxes{{"chkStandard", true}, {"chkFont", true},     {"chkFormat", true},
                                        {"chkFile", false},    {"chkEdit", true},     {"chkWindow", false},
                                        {"chkStatusBar", true}, {"chkRuler", false}, {"chkFileTree", true},
                                        {"chkAscText", false}, {"chkAscBatch", false}};
        // The message names the box that differs, since a bare failure inside the loop would not
        // tell which one it was.
        for (auto it = boxes.begin(); it != boxes.end(); ++it)
            QVERIFY2(options->findChild<QCheckBox *>(it.key())->isChecked() == it.value(), qPrintable(it.key()));
    }

    void applyStores_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("change"); // "on", "off", "index N" or a text to type
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        // Toolbars and other parts are stored as the words True and False, while the tip,
        // stay-on-top and document state settings use digits. Other tests read this value as
        // "Status Bar", so both spellings must find what Apply stored.
        QTest::newRow("status bar") << "chkStatusBar" << "off" << kView << "Status bar" << "False";
        QTest::newRow("ruler") << "chkRuler" << "off" << kView << "Ruler" << "False";
        QTest::newRow("file tree") << "chkFileTree" << "off" << kView << "File Tree" << "False";
        QTest::newRow("standard") << "chkStandard" << "off" << kView << "Standard Toolbar" << "False";
        QTest::newRow("font") << "chkFont" << "off" << kView << "Font Toolbar" << "False";
        QTest::newRow("format") << "chkFormat" << "off" << kView << "Format Toolbar" << "False";
        QTest::newRow("file") << "chkFile" << "on" << kView << "File Toolbar" << "True";
        QTest::newRow("edit") << "chkEdit" << "on" << kView << "Edit Toolbar" << "True";
        QTest::newRow("window") << "chkWindow" << "on" << kView << "Window Toolbar" << "True";
        QTest::newRow("stay on top") << "chkStayOnTop" << "on" << kView << "Stay on Top" << "1";
        QTest::newRow("tips") << "chkShowTips" << "off" << kSettings << "Show Tips at Startup" << "0";
        // The view mode is stored with a space before the digit. Code that compares the text must
        // expect " 0", not "0".
        QTest::newRow("no wrap") << "optNoWrap" << "on" << kView << "ViewMode" << " 0";
        QTest::newRow("wysiwyg") << "optWYSIWYG" << "on" << kView << "ViewMode" << " 2";
        QTest::newRow("minimized") << "cmbDocState" << "index 1" << kSettings << "Document State" << "1";
        QTest::newRow("maximized") << "cmbDocState" << "index 2" << kSettings << "Document State" << "2";
        QTest::newRow("font name") << "cmbOFontName" << "DejaVu Serif" << kSettings << "Font Name" << "DejaVu Serif";
        QTest::newRow("font size") << "cmbOFontSize" << "14" << kSettings << "Font Size" << "14";
    }

    void applyStores()
    {
        QFETCH(QString, control);
        QFETCH(QString, change);
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(QString, stored);
        frmOptions *options = openOptions();
        QWidget *w = options->findChild<QWidget *>(control);
        QVERIFY(w);
        // Check boxes and radio buttons are both QAbstractButton, so one branch serves them. For
        // the combo boxes, "index 2" selects by position, as mid(6) drops the six characters of
        // "index " and leaves 2; other text is typed in.
        if (auto *box = qobject_cast<QAbstractButton *>(w))
            box->setChecked(change == QLatin1String("on"));
        else if (change.startsWith(QLatin1String("index ")))
            qobject_cast<QComboBox *>(w)->setCurrentIndex(change.mid(6).toInt());
        else
            qobject_cast<QComboBox *>(w)->setEditText(change);
        // Without this a row could pass although Apply stored nothing, because the expected value
        // was there from the start.
        QVERIFY(value(key, name) != stored);
        options->cmdApply->click();
        QCOMPARE(value(key, name), stored);
        // Apply, unlike OK, must leave the dialog open.
        QVERIFY(options->isVisible());
        if (control == QLatin1String("chkShowTips"))
            QCOMPARE(Tips::LoadTipsSetting(), stored);
    }

    void partsFollowTheirBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("item");
        QTest::newRow("standard") << "chkStandard" << 1 << "mnuViewToolbarStandard";
        QTest::newRow("font") << "chkFont" << 2 << "mnuViewToolbarFont";
        QTest::newRow("format") << "chkFormat" << 3 << "mnuViewToolbarFormat";
        QTest::newRow("file") << "chkFile" << 4 << "mnuViewToolbarFile";
        QTest::newRow("edit") << "chkEdit" << 5 << "mnuViewToolbarEdit";
        QTest::newRow("window") << "chkWindow" << 6 << "mnuViewToolbarWindow";
        QTest::newRow("status bar") << "chkStatusBar" << 7 << "mnuViewStatusBar";
        QTest::newRow("ruler") << "chkRuler" << 8 << "mnuViewRuler";
        QTest::newRow("file tree") << "chkFileTree" << 9 << "mnuViewFileTree";
    }

    void partsFollowTheirBoxes()
    {
        QFETCH(QString, box);
        QFETCH(int, part);
        QFETCH(QString, item);
        // The first round brings the part to a known state whatever it was before, the second
        // hides it, and the third shows that it comes back.
        for (bool on : {true, false, true}) {
            frmOptions *options = openOptions();
            options->findChild<QCheckBox *>(box)->setChecked(on);
            options->cmdOK->click();
            // The dialog object outlives the click for a moment. Waiting until it is gone makes
            // sure the next round gets a new dialog that has read the state again.
            QTRY_VERIFY(!mdi->findChild<frmOptions *>());
            QCOMPARE(mainPart(part)->isVisible(), on);
            // The menu item must change together with the part, or the next click on it would seem
            // to do nothing.
            QCOMPARE(mdi->action(item.toLatin1().constData())->isChecked(), on);
        }
    }

    void applyThenCancelKeepsWhatApplyDid()
    {
        frmOptions *options = openOptions();
        options->chkStatusBar->setChecked(false);
        options->cmdApply->click();
        // Changed after Apply, so this choice exists only in the dialog and must be lost with
        // Cancel.
        options->chkRuler->setChecked(false);
        // Turns null when the dialog is deleted, while the plain pointer would keep its old
        // address and could not be tested.
        QPointer<frmOptions> closed = options;
        options->cmdCancel->click();
        QTRY_VERIFY(!closed);
        QVERIFY(!mdi->SB->isVisible());
        QCOMPARE(value(kView, QStringLiteral("Status Bar")), QStringLiteral("False"));
        // Apply stored the ruler as shown; Cancel applied nothing.
        QVERIFY(mdi->cbrRuler->isVisible());
        QCOMPARE(value(kView, QStringLiteral("Ruler")), QStringLiteral("True"));
        // The next opening reads the state afresh.
        options = openOptions();
        QVERIFY(!options->chkStatusBar->isChecked());
        QVERIFY(options->chkRuler->isChecked());
    }

    void oneInstance()
    {
        frmOptions *first = openOptions();
        QVERIFY(first);
        // Left unapplied on purpose: the ruler is still visible, so a dialog that loaded its state
        // again would show this box checked.
        first->chkRuler->setChecked(false);
        QCOMPARE(openOptions(), first);
        QCOMPARE(mdi->findChildren<frmOptions *>().size(), 1);
        // Still the same controls: an open dialog is only brought forward.
        QVERIFY(!first->chkRuler->isChecked());
    }

    void noDocumentOpen()
    {
        // Gives the font name a known stored value, so that keeping it can be told from never
        // having stored one. The size is left out and must still be missing at the end.
        setValue(kSettings, QStringLiteral("Font Name"), QStringLiteral("Tahoma"));
        closeAllDocuments();
        frmOptions *options = openOptions();
        // The current font comes from the active document. Without one both boxes stay empty,
        // though the list of fonts is still filled.
        QCOMPARE(options->cmbOFontName->currentText(), QString());
        QCOMPARE(options->cmbOFontSize->currentText(), QString());
        QVERIFY(options->cmbOFontName->count() > 0);
        QVERIFY(options->chkStandard->isChecked());
        QVERIFY(options->optWordWrap->isChecked());
        options->chkStatusBar->setChecked(false);
        // Asks for a change that needs a document, between others that do not, so the test shows
        // that a step that cannot run does not hold up the rest.
        options->optNoWrap->setChecked(true);
        options->cmbDocState->setCurrentIndex(2);
        options->cmdOK->click();
        QTRY_VERIFY(!mdi->findChild<frmOptions *>());
        // Every step that needs no document is applied.
        QVERIFY(!mdi->SB->isVisible());
        QCOMPARE(value(kView, QStringLiteral("Status Bar")), QStringLiteral("False"));
        QCOMPARE(value(kSettings, QStringLiteral("Document State")), QStringLiteral("2"));
        // The view mode needs one: nothing changes. The empty font boxes keep the stored font.
        QCOMPARE(value(kView, QStringLiteral("ViewMode")), QStringLiteral("<missing>"));
        // Word wrap was checked before, and the menu must not show a mode that was not applied.
        QVERIFY(mdi->action("mnuViewMode1")->isChecked());
        QCOMPARE(value(kSettings, QStringLiteral("Font Name")), QStringLiteral("Tahoma"));
        QCOMPARE(value(kSettings, QStringLiteral("Font Size")), QStringLiteral("<missing>"));
        QCOMPARE(mdi->cboFontName->currentText(), QStringLiteral("Tahoma"));
    }

    void unusableFontKeepsTheStoredFont_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("storedSize");
        // Name and size are judged separately: a size that is no number, zero or empty keeps the
        // stored 11, while the typed name is still taken.
        QTest::newRow("size not a number") << "DejaVu Serif" << "abc" << "DejaVu Serif" << "11";
        QTest::newRow("size zero") << "DejaVu Serif" << "0" << "DejaVu Serif" << "11";
        QTest::newRow("empty size") << "DejaVu Serif" << "" << "DejaVu Serif" << "11";
        // The other way round: a name of two spaces counts as empty and Tahoma stays, while the
        // size 12 is stored.
        QTest::newRow("empty name") << "  " << "12" << "Tahoma" << "12";
    }

    void unusableFontKeepsTheStoredFont()
    {
        QFETCH(QString, name);
        QFETCH(QString, size);
        QFETCH(QString, storedName);
        QFETCH(QString, storedSize);
        setValue(kSettings, QStringLiteral("Font Name"), QStringLiteral("Tahoma"));
        setValue(kSettings, QStringLiteral("Font Size"), QStringLiteral("11"));
        RichTextBox *text = mdi->activeDocument()->rtfText;
        // The text's own size is noted because the stored 11 was planted after the start and need
        // not match the size in the document.
        const double sizeBefore = text->FontSize();
        frmOptions *options = openOptions();
        options->cmbOFontName->setEditText(name);
        options->cmbOFontSize->setEditText(size);
        // An ordinary change besides the font, to show that an unusable font does not stop Apply
        // halfway.
        options->chkStatusBar->setChecked(false);
        options->cmdApply->click();
        QCOMPARE(value(kSettings, QStringLiteral("Font Name")), storedName);
        QCOMPARE(value(kSettings, QStringLiteral("Font Size")), storedSize);
        // An expected name of Tahoma means the typed one was refused, so the text keeps Tahoma;
        // otherwise the typed name must have reached the text.
        QCOMPARE(text->FontName(), storedName == QLatin1String("Tahoma") ? QStringLiteral("Tahoma") : name);
        // The same choice for the size: with "abc" the stored size stays 11 and the text keeps
        // sizeBefore, with "12" the text must have 12.
        QCOMPARE(text->FontSize(), storedSize == QLatin1String("11") ? sizeBefore : size.toDouble());
        QCOMPARE(mdi->cboFontName->currentText(), text->FontName());
        // The later steps still ran.
        QCOMPARE(value(kView, QStringLiteral("Status Bar")), QStringLiteral("False"));
    }

    void fileTreeHiddenFromTheViewMenuStaysHiddenThroughOK()
    {
        mdi->action("mnuViewFileTree")->trigger();
        QVERIFY(!mdi->picFileBar->isVisible());
        frmOptions *options = openOptions();
        QVERIFY(!options->chkFileTree->isChecked());
        // Nothing was changed in the dialog, so OK writes back what it read. If it had loaded the
        // tree as visible, this click would bring it back.
        options->cmdOK->click();
        QTRY_VERIFY(!mdi->findChild<frmOptions *>());
        QVERIFY(!mdi->picFileBar->isVisible());
        QVERIFY(!mdi->action("mnuViewFileTree")->isChecked());
        QCOMPARE(value(kView, QStringLiteral("File Tree")), QStringLiteral("False"));
    }

    void noModeCheckedAppliesNoWrap()
    {
        // Clears all three items, so the dialog finds no mode to select and none of its radio
        // buttons is checked.
        for (const char *item : {"mnuViewMode0", "mnuViewMode1", "mnuViewMode2"})
            mdi->action(item)->setChecked(false);
        frmOptions *options = openOptions();
        QVERIFY(!options->optNoWrap->isChecked() && !options->optWordWrap->isChecked() && !options->optWYSIWYG->isChecked());
        // With no button checked viewMode() falls back to 0, and OK then really applies that mode
        // to the menu, the registry and the text.
        QCOMPARE(options->viewMode(), 0);
        options->cmdOK->click();
        QCOMPARE(value(kView, QStringLiteral("ViewMode")), QStringLiteral(" 0"));
        QVERIFY(mdi->action("mnuViewMode0")->isChecked());
        QCOMPARE(mdi->activeDocument()->rtfText->lineWrapMode(), QTextEdit::NoWrap);
    }

    void stayOnTopFollowsTheBox()
    {
        frmOptions *options = openOptions();
        options->chkStayOnTop->setChecked(true);
        options->cmdApply->click();
        // Qt hides a window when its flags change, so setting this one means the window must be
        // shown again. The checks further down wait for that.
        QVERIFY(mdi->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(mdi->action("mnuViewStayonTop")->isChecked());
        QCOMPARE(value(kView, QStringLiteral("Stay On Top")), QStringLiteral("1"));
        // The main window comes back, and the dialog with it.
        QTRY_VERIFY(mdi->isVisible());
        QVERIFY(options->isVisible());
        // The way back goes through the same change of flags and stores "0" instead of removing
        // the value.
        options->chkStayOnTop->setChecked(false);
        options->cmdApply->click();
        QVERIFY(!(mdi->windowFlags() & Qt::WindowStaysOnTopHint));
        QCOMPARE(value(kView, QStringLiteral("Stay On Top")), QStringLiteral("0"));
    }

    void fileTypesRegisteredInOrder()
    {
        struct Call
        {
            QString program, ext, typeName, icon;
        };
        QList<Call> calls;
        OptionsTargets targets; // nothing of a main window: those steps are skipped, the rest run
        // Takes the place of the registration step and only notes its arguments, so the test can
        // check what would be registered. It holds a reference to calls, which is declared earlier
        // and so outlives both targets and options.
        targets.associateFileType = [&](const QString &program, const QString &ext, const QString &typeName,
                                        const QString &icon) { calls.append({program, ext, typeName, icon}); };
        frmOptions options(nullptr, nullptr, targets);
        options.chkAscBatch->setChecked(true);
        options.cmdApply->click();
        // Only the one checked box may lead to a call.
        QCOMPARE(calls.size(), 1);
        // The extension is passed without a dot.
        QCOMPARE(calls[0].ext, QStringLiteral("bat"));
        QCOMPARE(calls[0].typeName, QStringLiteral("Batch File"));
        // The program to open the files with is the running executable, which here is the test
        // itself.
        QCOMPARE(calls[0].program, QCoreApplication::applicationFilePath());
        QCOMPARE(calls[0].icon, AppPaths::dataFile(QStringLiteral("Doc.ico")));
        QVERIFY(QFileInfo::exists(calls[0].icon));
        // Written although there is no main window, since storing the document state needs none; 0
        // is the entry selected by default.
        QCOMPARE(value(kSettings, QStringLiteral("Document State")), QStringLiteral("0"));

        calls.clear();
        // Checked in the order text, log, rich, batch, ini, while the calls are expected as txt,
        // rtf, log, ini, bat. The order must therefore come from Apply and not from the order of
        // checking.
        for (QCheckBox *box : {options.chkAscText, options.chkAscLog, options.chkAscRich, options.chkAscBatch, options.chkAscINI})
            box->setChecked(true);
        options.cmdApply->click();
        QStringList order;
        for (const Call &c : calls)
            order << c.ext + QLatin1Char(':') + c.typeName;
        QCOMPARE(order, (QStringList{"txt:Text Document", "rtf:Rich Text Format", "log:Log File",
                                     "ini:Configuration Settings", "bat:Batch File"}));

        // An unchecked box removes nothing and registers nothing.
        calls.clear();
        for (QCheckBox *box : {options.chkAscText, options.chkAscLog, options.chkAscRich, options.chkAscBatch, options.chkAscINI})
            box->setChecked(false);
        options.cmdApply->click();
        QVERIFY(calls.isEmpty());
    }

    void cleanRegistry()
    {
        // Something has to be stored first, or its absence after the click would prove nothing.
        setValue(kView, QStringLiteral("Ruler"), QStringLiteral("False"));
        frmOptions *options = openOptions();
        options->cmdCleanReg->click();
        // Cleaning must finish without asking or reporting anything in a box.
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(value(kView, QStringLiteral("Ruler")), QStringLiteral("<missing>"));
        // Until the next start nothing is stored: the keys are gone.
        options->chkStatusBar->setChecked(false);
        options->cmdApply->click();
        QCOMPARE(value(kView, QStringLiteral("Status Bar")), QStringLiteral("<missing>"));
        // The window still follows the choice although the registry no longer takes it.
        QVERIFY(!mdi->SB->isVisible());
    }

    void cleanRegistryThatCannotWrite()
    {
        // If permissions had no effect, the folder below would stay writable and the test would
        // show nothing.
        QVERIFY(TestEnv::permissionsApply());
        setValue(kView, QStringLiteral("Ruler"), QStringLiteral("False"));
        const QString folder = QFileInfo(modRegistry::storePath()).absolutePath();
        frmOptions *options = openOptions();
        // The owner may still read and enter the folder, so the stored values remain readable
        // while nothing can be created or replaced in it.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        options->cmdCleanReg->click();
        // Given back before any check, because a failing check leaves the function at once and the
        // folder would stay locked for cleanup() and the tests that follow.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!QApplication::activeModalWidget());
        // A clean-up that cannot write must leave the old values in place, show no box and keep
        // the dialog open.
        QCOMPARE(value(kView, QStringLiteral("Ruler")), QStringLiteral("False"));
        QVERIFY(options->isVisible());
    }
};

QUILLORA_TEST_MAIN_WITH(QApplication, TstOptions)
#include "tst_options.moc"
