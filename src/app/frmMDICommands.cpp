/*
 * Runs the main window's commands. Menu items and keys enter at runCommand; a toolbar button
 * enters at toolbarButtonClick, which finds its command and calls runCommand too. The command
 * picks a row of kCommands, which says whether a document must be open and what to run. Files
 * arrive from the command line, the file tree or a drop, and all three paths load through loadInto
 * inside RunReported, so that a failure is reported and a cancel is told apart from it. The rest
 * arranges the subwindows and closes the documents in turn at shut-down.
 */
#include "frmMDI.h"

#include "ActionTable.h"
#include "AppError.h"
#include "FileTreePanel.h"
#include "CommandState.h"
#include "LoadProgress.h"
#include "RichTextBox.h"
#include "ReportError.h"
#include "Tips.h"
#include "ToolWindows.h"
#include "frmDocument.h"
#include "frmManageFiles.h"
#include "frmFScreen.h"
#include "frmMsgBox.h"
#include "modDocument.h"
#include "modEditing.h"
#include "modMenuStatus.h"
#include "modView.h"
#include "modApi.h"
#include "modInsert.h"
#include "modMRU.h"
#include "frmHelp.h"
#include "qlCmDlg.h"
#include "modFileOperations.h"
#include "modRegistry.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <QStyle>
#include <QStyleOption>
#include <QMimeData>
#include <QRegularExpression>
#include <QToolBar>

namespace {

// One local file among the URLs is enough to accept the drag; openDroppedFiles later skips those
// that are not local. Null data counts as no files.
bool offersFiles(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return false;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            return true;
    return false;
}

} // namespace

void frmMDI::Load(const QString &commandLine)
{
    using modRegistry::Root;
    modRegistry::CreateKey(Root::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Quillora\\MRUList"));
    modRegistry::CreateKey(Root::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Quillora\\View"));
    modRegistry::CreateKey(Root::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Quillora\\Settings"));
    // Keys typed while the editor starts (and while the file named on the command line loads) go to
    // the document, not to the first control of the window.
    if (frmDocument *first = modDocument::CreateNewDocument(*this))
        first->rtfText->setFocus();
    modGeneral::DisableAll(*this);
    FillDriveTree();
    // Comes after the first document was made, because CommLineFile puts its first name into a
    // window that is already open.
    if (!commandLine.isEmpty())
        CommLineFile(commandLine);
    // The whole start-up waits while the tip window is open.
    if (Tips::ShowTipsAtStartup())
        ToolWindows::ShowTipModal(*this);
    // Paired with UnhookMenuHelp in closeEvent.
    modMenuStatus::HookMenuHelp(*this);
}

// Has three outcomes: true when loaded, false when the user cancelled, and an exception when the
// file cannot be read. Callers therefore wrap it in RunReported and look at the result only to
// learn of a cancel.
bool frmMDI::loadInto(frmDocument *doc, const QString &path)
{
    if (!LoadFileWithProgress(this, *doc->rtfText, path, modFileOperations::GetFileType(path)))
        return false;
    // Reached only after a complete load, so a cancelled or failed one leaves the caption and the
    // changed flag alone.
    doc->setCaption(path);
    // Cleared after the load, so that whatever filling the text did to the flag, a file just read
    // counts as unmodified.
    doc->bChanged = false;
    return true;
}

void frmMDI::FillDriveTree()
{
    fileTree->FillDriveTree();
}

// A click on a file of the panel: always a new window, never the recent files; a file that cannot be
// read is reported and its window stays untitled.
void frmMDI::openFromFileTree(const QString &path, bool nameReadable)
{
    frmDocument *doc = modDocument::CreateNewDocument(*this);
    if (!doc)
        return;
    RunReported(static_cast<QWidget *>(this), QStringLiteral("frmMDI\\File1_Click"), [&] {
        // Thrown inside the reported block, a bad name takes the same route to the user as a
        // failed load, and the exception does not leave the slot.
        if (!nameReadable)
            throw AppError(AppError::BadFileName, tr("Bad file name: the name is not valid in the system's encoding"));
        // The result is not needed: with a single file, a cancel has nothing further to stop.
        loadInto(doc, path);
    });
}

void frmMDI::showManageFiles()
{
    // The pointer is a QPointer, so it turns null if the window is destroyed, and the next call
    // makes a new one. Otherwise the same window is used again.
    if (!m_manageFiles)
        m_manageFiles = new frmManageFiles(this, *CmDlg);
    m_manageFiles->show();
    // show() does nothing for a window that is already open, so it is also brought to the front
    // and given the focus.
    m_manageFiles->raise();
    m_manageFiles->activateWindow();
}

void frmMDI::CommLineFile(const QString &commandLine)
{
    // One name, in quotes or not; or several, each in quotes: the first goes into Document 1, each
    // further one into a new window; one that cannot be opened is reported and the rest still open.
    QStringList names;
    // Needs at least two quoted names with spaces between them: "a.txt" "b.txt" matches, while a
    // single "a.txt" does not and goes to the next branch.
    static const QRegularExpression several(QStringLiteral("^\"[^\"]*\"( +\"[^\"]*\")+$"));
    if (several.match(commandLine).hasMatch()) {
        static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
        for (const QRegularExpressionMatch &m : quoted.globalMatch(commandLine))
            names << m.captured(1);
    } else if (commandLine.startsWith(QLatin1Char('"'))) {
        // Drops the first and last character: "my file.txt" with its quotes has 13 characters, and
        // the 11 from index 1 are the name.
        names << commandLine.mid(1, commandLine.size() - 2);
    } else {
        // Without quotes the whole text is one name, so spaces in it do not split it.
        names << commandLine;
    }
    frmDocument *doc = activeDocument();
    if (!doc) {
        // The client area may have no current subwindow; the oldest document then takes the first
        // name.
        const QList<frmDocument *> docs = documents();
        doc = docs.isEmpty() ? nullptr : docs.first();
    }
    for (const QString &name : std::as_const(names)) {
        // doc is set only in the first round, if a window was open at all. For names a, b and c, a
        // goes into that window, and b and c each get a new one. When no window can be made, the
        // remaining names are given up.
        if (!doc && !(doc = modDocument::CreateNewDocument(*this)))
            return;
        // Starts as true and is assigned only if loadInto returns. A load that throws leaves it
        // true, so the loop goes on after a reported failure and stops only on a cancel.
        bool goOn = true;
        RunReported(this, QStringLiteral("frmMDI\\CommLineFile"), [&] { goOn = loadInto(doc, name); });
        if (!goOn)
            return; // the user stopped a load
        // Makes the next round create its own window instead of loading over this one, also when
        // this load failed.
        doc = nullptr;
    }
}

void frmMDI::openDroppedFiles(const QList<QUrl> &urls)
{
    // A file that cannot be opened is reported; the rest are still opened.
    for (const QUrl &url : urls) {
        // Links to other places are passed over without a message; the drag was accepted if at
        // least one URL was local.
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        // The window is made before the load, so a file that cannot be read leaves an untitled
        // window behind.
        frmDocument *doc = modDocument::CreateNewDocument(*this);
        if (!doc)
            return;
        // A load the user cancels leaves the files after it unopened.
        bool goOn = true;
        RunReported(this, QStringLiteral("frmMDI\\MDIForm_OLEDragDrop"), [&] { goOn = loadInto(doc, path); });
        if (!goOn)
            return;
    }
}

void frmMDI::dragEnterEvent(QDragEnterEvent *event)
{
    if (offersFiles(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// The same test as on entry and on the drop itself, so that the three agree on what may be
// dropped.
void frmMDI::dragMoveEvent(QDragMoveEvent *event)
{
    if (offersFiles(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void frmMDI::dropEvent(QDropEvent *event)
{
    if (!offersFiles(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The list is held here by value, so loading, which can wait for the user, does not depend on
    // the drag's data.
    const QList<QUrl> urls = event->mimeData()->urls();
    openDroppedFiles(urls);
}

void frmMDI::closeEvent(QCloseEvent *event)
{
    // Every document first, each through its own close prompt; a Cancel stops the shut-down.
    for (frmDocument *doc : documents()) {
        // documents() returned a list of its own, so closing a window does not disturb the loop.
        // Documents closed before a Cancel stay closed: with three open and a Cancel at the
        // second, the first is gone and the main window stays with the other two.
        if (!doc->close()) {
            event->ignore();
            return;
        }
    }
    // The tool windows follow only once all documents have agreed to close, so a Cancel leaves
    // them open.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && w->objectName() != QLatin1String("frmMDI"))
            w->close();
    // Not reached after a Cancel, so the menu help keeps working in a window that stays open.
    modMenuStatus::UnhookMenuHelp(*this);
    event->accept();
}

bool frmMDI::requireDocument()
{
    if (activeDocument())
        return true;
    ShowMessageBox(this, tr("No open documents !"), tr("Quillora"), 1, -1);
    return false;
}

void frmMDI::toolbarButtonClick(const QString &toolbar, const QString &key)
{
    // Matches on names, not on positions, so rows of the toolbar tables can be moved without
    // touching this code.
    for (const ActionTable::ToolbarDef &def : ActionTable::toolbars()) {
        if (toolbar != QLatin1String(def.objectName))
            continue;
        for (const ActionTable::ButtonRow &row : def.buttons) {
            if (key == QLatin1String(row.key)) {
                // Qt has already flipped a checkable button when its click arrives. Flipping it
                // once more restores the look from before: a raised Bold button goes down on the
                // click and up again here, before the command runs. setChecked() does not emit
                // triggered, so this method is not entered again. The word wrap button keeps its
                // flipped state and is handed to its command as the source.
                QAction *act = button(def.objectName, row.key);
                // A format button's pressed look is the program's to set, not the click's.
                if (act && act->isCheckable() && row.cmd != Cmd::ToggleWordWrap)
                    act->setChecked(!act->isChecked());
                runCommand(row.cmd, act);
                return;
            }
        }
    }
}

namespace {

// Cmd::None needs a function too, because the constructor's check rejects a row whose run is null.
void nothing(frmMDI &, Cmd, QAction *) {}
// Serves several View rows; the command it is given tells modView which part to show or hide.
void togglePart(frmMDI &mdi, Cmd cmd, QAction *source) { modView::TogglePart(mdi, cmd, source); }

} // namespace

using enum Availability;
using enum frmMDI::Needs;

// A new row belongs at the position its command has in Cmd, since commandRow() uses the value as
// the index. The two conditions are independent: when governs enabling the controls, needs is
// tested at the moment of running. WindowMinimizeAll, for example, is always enabled and shows the
// message without a document. Rows with OpenDocument may dereference activeDocument() or
// activeText() directly, as FileClose does; changing such a row to Nothing would let a null
// pointer through.
const frmMDI::CommandRow frmMDI::kCommands[kCommandCount] = {
    {Cmd::None, Always, Nothing, nothing},
    {Cmd::FileNew, Always, Nothing, [](frmMDI &mdi, Cmd, QAction *) { modDocument::CreateNewDocument(mdi); }},
    {Cmd::FileOpen, Always, Nothing, [](frmMDI &mdi, Cmd, QAction *) { modDocument::OpenDocument(mdi); }},
    {Cmd::FileClose, Document, OpenDocument, [](frmMDI &mdi, Cmd, QAction *) { mdi.activeDocument()->close(); }},
    {Cmd::FileCloseAll, Document, OpenDocument,
     [](frmMDI &mdi, Cmd, QAction *) { modDocument::CloseAllDocuments(mdi); }},
    {Cmd::FileSave, Document, OpenDocument,
     [](frmMDI &mdi, Cmd, QAction *) { modDocument::SaveDocument(mdi, mdi.activeDocument()); }},
    {Cmd::FileSaveAs, Document, OpenDocument,
     [](frmMDI &mdi, Cmd, QAction *) { modDocument::SaveDocumentAs(mdi, mdi.activeDocument()); }},
    {Cmd::FileSaveAll, Document, OpenDocument, [](frmMDI &mdi, Cmd, QAction *) { modDocument::SaveAllDocuments(mdi); }},
    {Cmd::FileSaveSelectionAs, Selection, OpenDocument,
     [](frmMDI &mdi, Cmd, QAction *) { modDocument::SaveSelectionAs(mdi, mdi.activeDocument()); }},
    {Cmd::FileRevert, Revert, OpenDocument,
     [](frmMDI &mdi, Cmd, QAction *) { modDocument::RevertDocument(mdi, mdi.activeDocument()); }},
    {Cmd::FileManageFiles, Always, Nothing, [](frmMDI &mdi, Cmd, QAction *) { mdi.showManageFiles(); }},
    // Neither set-up needs a document; a cancel, or anything else the dialog meets, ends it silently.
    {Cmd::FilePageSetup, Always, Nothing, [](frmMDI &mdi, Cmd, QAction *) {
         // Only AppError is swallowed, here and in the printer set-up below; an exception of
         // another type still leaves the handler.
         try {
             mdi.CmDlg->ShowPageSetup();
         } catch (const AppError &) {
         }
     }},
    {Cmd::FilePrintSetup, Always, Nothing, [](frmMDI &mdi, Cmd, QAction *) {
         try {
             mdi.CmDlg->ShowPrinter();
         } catch (const AppError &) {
         }
     }},
    {Cmd::FilePrint, Document, OpenDocument, [](frmMDI &mdi, Cmd, QAction *) {
         modApi::PrintRTF(mdi.activeText(), mdi.currentPrinter(), modApi::PrintMargin, modApi::PrintMargin,
                          modApi::PrintMargin, modApi::PrintMargin);
     }},
    {Cmd::FileMRUItem, Always, Nothing, [](frmMDI &mdi, Cmd, QAction *source) { modMRU::OpenMRUItem(mdi, source); }},
    {Cmd::FileExit, Always, Nothing, [](frmMDI &mdi, Cmd, QAction *) { mdi.close(); }},
    {Cmd::EditUndo, Undo, OpenDocument, [](frmMDI &mdi, Cmd, QAction *) { mdi.activeText()->Undo(); }},
    {Cmd::EditRedo, Manual, Nothing, [](frmMDI &mdi, Cmd, QAction *) { modEditing::Redo(mdi); }},
    {Cmd::EditCut, Selection, OpenDocument, [](frmMDI &mdi, Cmd, QAction *) { mdi.activeText()->Cut(); }},
    {Cmd::EditCopy, Selection, OpenDocument, [](frmMDI &mdi, Cmd, QAction *) { mdi.activeText()->Copy(); }},
    {Cmd::EditPaste, Clipboard, OpenDocument, [](frmMDI &mdi, Cmd, QAction *) { mdi.activeText()->Paste(); }},
    {Cmd::EditDelete, Selection, OpenDocument, [](frmMDI &mdi, Cmd, QAction *) { mdi.activeText()->Clear(); }},
    {Cmd::EditSelectAll, Document, OpenDocument, [](frmMDI &mdi, Cmd, QAction *) { modEditing::SelectAll(mdi); }},
    {Cmd::EditMarkClean, Changed, OpenDocument, [](frmMDI &mdi, Cmd, QAction *) { modEditing::MarkClean(mdi); }},
    {Cmd::SearchFind, Document, OpenDocument, [](frmMDI &mdi, Cmd, QAction *) { mdi.showFind(); }},
    {Cmd::SearchFindNext, Manual, OpenDocument, [](frmMDI &mdi, Cmd, QAction *) { mdi.findNext(); }},
    {Cmd::SearchReplace, Document, OpenDocument, [](frmMDI &mdi, Cmd, QAction *) { mdi.showReplace(); }},
    {Cmd::SearchGoTo, Document, OpenDocument, [](frmMDI &mdi, Cmd, QAction *) { mdi.showGoTo(); }},
    {Cmd::ViewStatusBar, Always, Nothing, togglePart},
    {Cmd::ViewRuler, Always, Nothing, togglePart},
    {Cmd::ViewFileTree, Always, Nothing, togglePart},
    {Cmd::ViewFullScreen, Document, OpenDocument, [](frmMDI &mdi, Cmd, QAction *) { frmFScreen::Enter(mdi); }},
    {Cmd::ViewToolbarStandard, Always, Nothing, togglePart},
    {Cmd::ViewToolbarFile, Always, Nothing, togglePart},
    {Cmd::ViewToolbarEdit, Always, Nothing, togglePart},
    {Cmd::ViewToolbarFormat, Always, Nothing, togglePart},
    {Cmd::ViewToolbarFont, Always, Nothing, togglePart},
    {Cmd::ViewToolbarWindow, Always, Nothing, togglePart},
    {Cmd::ViewStayOnTop, Always, Nothing,
     [](frmMDI &mdi, Cmd, QAction *source) { modView::ToggleStayOnTop(mdi, source); }},
    // Without a document a view mode puts its mark back before it says so: it guards itself.
    {Cmd::ViewModeNoWrap, Always, Nothing,
     [](frmMDI &mdi, Cmd, QAction *source) { modView::SetViewMode(mdi, 0, source); }},
    {Cmd::ViewModeWordWrap, Always, Nothing,
     [](frmMDI &mdi, Cmd, QAction *source) { modView::SetViewMode(mdi, 1, source); }},
    {Cmd::ViewModeWysiwyg, Always, Nothing,
     [](frmMDI &mdi, Cmd, QAction *source) { modView::SetViewMode(mdi, 2, source); }},
    {Cmd::ViewDocumentProperties, Document, OpenDocument,
     [](frmMDI &mdi, Cmd, QAction *) { mdi.showDocumentProperties(); }},
    {Cmd::InsertTimeDate, Document, OpenDocument, [](frmMDI &mdi, Cmd, QAction *) { mdi.showTimeDate(); }},
    {Cmd::InsertPicture, Document, OpenDocument,
     [](frmMDI &mdi, Cmd, QAction *) { modInsert::InsertPicture(&mdi, mdi, *mdi.CmDlg); }},
    {Cmd::InsertTextFile, Document, OpenDocument,
     [](frmMDI &mdi, Cmd, QAction *) { modInsert::InsertTextFile(&mdi, mdi, *mdi.CmDlg, *mdi.rtfTemp); }},
    {Cmd::InsertPathAndFile, Document, OpenDocument,
     [](frmMDI &mdi, Cmd, QAction *) { modInsert::InsertPathAndFile(mdi); }},
    {Cmd::InsertSymbols, Document, OpenDocument, [](frmMDI &mdi, Cmd, QAction *) { mdi.showSymbols(); }},
    {Cmd::FormatFont, Document, OpenDocument, [](frmMDI &mdi, Cmd, QAction *) { modEditing::FormatFont(mdi); }},
    {Cmd::FormatBullet, Document, Nothing, [](frmMDI &mdi, Cmd, QAction *) { modEditing::ToggleBullet(mdi); }},
    {Cmd::FormatUpper, Document, OpenDocument, [](frmMDI &mdi, Cmd, QAction *) { modEditing::ChangeCase(mdi, true); }},
    {Cmd::FormatLower, Document, OpenDocument, [](frmMDI &mdi, Cmd, QAction *) { modEditing::ChangeCase(mdi, false); }},
    {Cmd::FormatNoScript, Always, OpenDocument, [](frmMDI &mdi, Cmd, QAction *) { modEditing::SetCharOffset(mdi, 0); }},
    {Cmd::FormatSuperScript, Always, OpenDocument,
     [](frmMDI &mdi, Cmd, QAction *) { modEditing::SetCharOffset(mdi, RichTextBox::DefaultCharOffset); }},
    {Cmd::FormatSubScript, Always, OpenDocument,
     [](frmMDI &mdi, Cmd, QAction *) { modEditing::SetCharOffset(mdi, -RichTextBox::DefaultCharOffset); }},
    {Cmd::FormatIndent, Document, OpenDocument, [](frmMDI &mdi, Cmd, QAction *) { modEditing::Indent(mdi, +1); }},
    {Cmd::FormatOutdent, Document, OpenDocument, [](frmMDI &mdi, Cmd, QAction *) { modEditing::Indent(mdi, -1); }},
    {Cmd::ToolsOptions, Always, Nothing, [](frmMDI &mdi, Cmd, QAction *) { ToolWindows::ShowOptions(mdi); }},
    {Cmd::WindowNewWindow, Always, Nothing, [](frmMDI &mdi, Cmd, QAction *) { modDocument::CreateNewDocument(mdi); }},
    {Cmd::WindowCascade, Always, Nothing, [](frmMDI &mdi, Cmd, QAction *) { mdi.cascade(); }},
    {Cmd::WindowTileHorizontal, Always, Nothing, [](frmMDI &mdi, Cmd, QAction *) { mdi.tileHorizontal(); }},
    {Cmd::WindowTileVertical, Always, Nothing, [](frmMDI &mdi, Cmd, QAction *) { mdi.tileVertical(); }},
    {Cmd::WindowArrangeIcons, Always, Nothing, [](frmMDI &mdi, Cmd, QAction *) { mdi.arrangeIcons(); }},
    {Cmd::WindowMinimizeAll, Always, OpenDocument, [](frmMDI &mdi, Cmd, QAction *) { mdi.setAllWindowsState(true); }},
    {Cmd::WindowRestoreAll, Always, OpenDocument, [](frmMDI &mdi, Cmd, QAction *) { mdi.setAllWindowsState(false); }},
    {Cmd::HelpContents, Always, Nothing, [](frmMDI &mdi, Cmd, QAction *) { ShowHelpContents(&mdi); }},
    {Cmd::HelpIndex, Always, Nothing, [](frmMDI &mdi, Cmd, QAction *) { ShowHelpIndex(&mdi); }},
    {Cmd::HelpSearch, Always, Nothing, [](frmMDI &mdi, Cmd, QAction *) { ShowHelpSearch(&mdi); }},
    {Cmd::HelpTipOfTheDay, Always, Nothing, [](frmMDI &mdi, Cmd, QAction *) { ToolWindows::ShowTip(mdi); }},
    {Cmd::HelpAbout, Always, Nothing, [](frmMDI &mdi, Cmd, QAction *) { ToolWindows::ShowAbout(mdi); }},
    {Cmd::PopCaseUpper, Always, OpenDocument, [](frmMDI &mdi, Cmd, QAction *) { modEditing::ChangeCase(mdi, true); }},
    {Cmd::PopCaseLower, Always, OpenDocument, [](frmMDI &mdi, Cmd, QAction *) { modEditing::ChangeCase(mdi, false); }},
    {Cmd::ToggleWordWrap, Document, Nothing,
     [](frmMDI &mdi, Cmd, QAction *source) { modView::ToggleWordWrap(mdi, source); }},
    // The format buttons do nothing without a document.
    {Cmd::ToggleBold, Document, Nothing, [](frmMDI &mdi, Cmd, QAction *) { modEditing::ToggleBold(mdi); }},
    {Cmd::ToggleItalic, Document, Nothing, [](frmMDI &mdi, Cmd, QAction *) { modEditing::ToggleItalic(mdi); }},
    {Cmd::ToggleUnderline, Document, Nothing, [](frmMDI &mdi, Cmd, QAction *) { modEditing::ToggleUnderline(mdi); }},
    {Cmd::ToggleStrikeThru, Document, Nothing, [](frmMDI &mdi, Cmd, QAction *) { modEditing::ToggleStrikeThru(mdi); }},
    {Cmd::AlignLeft, Document, Nothing, [](frmMDI &mdi, Cmd, QAction *) { modEditing::AlignLeft(mdi); }},
    {Cmd::AlignCenter, Document, Nothing, [](frmMDI &mdi, Cmd, QAction *) { modEditing::AlignCenter(mdi); }},
    {Cmd::AlignRight, Document, Nothing, [](frmMDI &mdi, Cmd, QAction *) { modEditing::AlignRight(mdi); }},
};

void frmMDI::runCommand(Cmd cmd, QAction *source)
{
    const CommandRow &row = commandRow(cmd);
    // Tested here as well as through the enabled state, because some commands that need a document
    // are always enabled.
    if (row.needs == Needs::OpenDocument && !requireDocument())
        return;
    // source is null for a caller that names none and for a second key whose command has no menu
    // item, so a handler that uses it has to allow for that.
    row.run(*this, cmd, source);
}

namespace {

// Hidden and minimized windows take no tile. Creation order gives each window the same place when
// the command is repeated, whichever is active.
QList<QMdiSubWindow *> tileableWindows(QMdiArea *area)
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *w : area->subWindowList(QMdiArea::CreationOrder))
        if (w->isVisible() && !w->isMinimized())
            windows.append(w);
    return windows;
}

// Minimized windows keep a row of their own along the bottom of the client area.
int iconRowHeight(QMdiArea *area)
{
    // The first minimized window found stands for all of them; without one, no space is kept free.
    for (QMdiSubWindow *w : area->subWindowList())
        if (w->isMinimized())
            return w->height();
    return 0;
}

} // namespace

namespace {

// Tiles the windows one above the other (stacked) or side by side, leaving the row of minimized windows free.
void tile(QMdiArea *mdiArea, bool stacked)
{
    const QList<QMdiSubWindow *> windows = tileableWindows(mdiArea);
    if (windows.isEmpty())
        return;
    // Only the bottom edge moves up, by the height of the icon row.
    const QRect area = mdiArea->viewport()->rect().adjusted(0, 0, 0, -iconRowHeight(mdiArea));
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *w = windows.at(i);
        // Maximized is a state apart from the geometry, so it is ended before the window gets its
        // tile.
        if (w->isMaximized())
            w->showNormal();
        if (stacked) {
            // Both edges come from the full height, multiplied before dividing, so the rounding
            // leaves no gap and the last tile ends at the area's edge. With a height of 500 and
            // three windows, the edges are 0, 166, 333 and 500, which makes the tiles 166, 167 and
            // 167 high.
            const int top = area.top() + area.height() * i / n;
            const int bottom = area.top() + area.height() * (i + 1) / n;
            w->setGeometry(area.left(), top, area.width(), bottom - top);
        } else {
            // The same division, applied to the width.
            const int left = area.left() + area.width() * i / n;
            const int right = area.left() + area.width() * (i + 1) / n;
            w->setGeometry(left, area.top(), right - left, area.height());
        }
    }
}

// Cascades the windows from the top-left corner, each a title bar's height below and right of the one under
// it, all of the size a new window takes (three quarters of the client area), so that every title shows and
// the front window keeps most of the area; the stacking and the active window stay as they were. A window
// that would reach past the area starts a new run from the corner. The client area's own cascade sizes the
// windows by their size hint, which leaves a document a few lines high.
void cascade(QMdiArea *mdiArea)
{
    // Stacking order lists the topmost window last, so within a run the front window lies furthest
    // down and right and covers no title bar of those behind it.
    const QList<QMdiSubWindow *> stacked = mdiArea->subWindowList(QMdiArea::StackingOrder);
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *w : stacked)
        if (w->isVisible() && !w->isMinimized())
            windows.append(w);
    if (windows.isEmpty())
        return;
    const QRect area = mdiArea->viewport()->rect().adjusted(0, 0, 0, -iconRowHeight(mdiArea));
    // An area of 1000 by 600 gives windows of 750 by 450; the lower limit of 1 keeps the size
    // valid in a tiny area.
    const QSize size(std::max(area.width() * 3 / 4, 1), std::max(area.height() * 3 / 4, 1));
    QStyleOptionTitleBar option;
    option.initFrom(windows.first());
    // The title bar's height depends on the style, so the style is asked, with the first window
    // standing for all. At least 8 pixels keep the windows from lying exactly on top of each
    // other.
    const int step = std::max(windows.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, windows.first()), 8);
    int offset = 0;
    for (QMdiSubWindow *w : windows) {
        if (w->isMaximized())
            w->showNormal();
        // With an area of 1000 by 600, windows of 750 by 450 and a step of 30, offsets 0 to 150
        // fit, since 150 + 450 is just 600. At 180 the bottom would be at 630, so the seventh
        // window starts again at the corner.
        if (offset > 0 && (offset + size.width() > area.width() || offset + size.height() > area.height()))
            offset = 0;
        w->setGeometry(QRect(area.topLeft() + QPoint(offset, offset), size));
        offset += step;
    }
}

} // namespace

// The leading colons select the free function above; the plain name would find this method and
// call it without end.
void frmMDI::cascade()
{
    ::cascade(m_mdiArea);
}

void frmMDI::tileHorizontal()
{
    // Horizontal means full-width windows one above the other.
    tile(m_mdiArea, true);
}

void frmMDI::tileVertical()
{
    tile(m_mdiArea, false);
}

// Lines the minimized windows up from the bottom left corner, in creation order, and starts
// another row above when one is full.
void frmMDI::arrangeIcons()
{
    const QRect area = m_mdiArea->viewport()->rect();
    int x = area.left();
    // A negative value means that no minimized window has been met yet; the first one sets the
    // row's position from its height.
    int y = -1;
    for (QMdiSubWindow *w : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!w->isMinimized())
            continue;
        if (y < 0)
            y = area.bottom() - w->height() + 1;
        // The first window of a row is placed even if it is wider than the area; without the test
        // of x it would be moved up a row for nothing.
        if (x > area.left() && x + w->width() > area.right()) {
            x = area.left();
            y -= w->height();
        }
        w->move(x, y);
        x += w->width();
    }
}

void frmMDI::setAllWindowsState(bool minimized)
{
    // The list is taken once and serves both passes, because minimizing and restoring change which
    // window is active.
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    // The client area maximizes the next active window when a maximized one is minimized: restore first.
    if (minimized)
        for (QMdiSubWindow *w : windows)
            if (w->isMaximized())
                w->showNormal();
    for (QMdiSubWindow *w : windows) {
        if (minimized)
            w->showMinimized();
        else
            w->showNormal();
    }
    // Every other open window of the program too: the tool windows. Floating toolbars and panels belong
    // to the frame and stay where they are.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Hidden windows are skipped because showNormal() would open them, such as a tool window
        // that was created but not shown. A minimized window still counts as visible to Qt, so
        // restoring finds it. Modal dialogs stay as they are, since the user has to answer them
        // first.
        if (w == this || !w->isVisible() || w->isModal() || w->windowType() == Qt::Popup
            || w->windowType() == Qt::ToolTip || qobject_cast<QToolBar *>(w) || qobject_cast<QDockWidget *>(w))
            continue;
        if (minimized)
            w->showMinimized();
        else
            w->showNormal();
    }
}
