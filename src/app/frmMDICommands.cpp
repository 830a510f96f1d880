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
#include "qlCmDlg.h"
#include "modFileOperations.h"
#include "modRegistry.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QMdiArea>
#include <QMimeData>
#include <QToolBar>

namespace {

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
    modDocument::CreateNewDocument(*this);
    modGeneral::DisableAll(*this);
    FillDriveTree();
    if (!commandLine.isEmpty())
        CommLineFile(commandLine);
    // The whole start-up waits while the tip window is open.
    if (Tips::ShowTipsAtStartup())
        ToolWindows::ShowTipModal(*this);
    modMenuStatus::HookMenuHelp(*this);
}

bool frmMDI::loadInto(frmDocument *doc, const QString &path)
{
    if (!LoadFileWithProgress(this, *doc->rtfText, path, modFileOperations::GetFileType(path)))
        return false;
    doc->setCaption(path);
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
        if (!nameReadable)
            throw AppError(AppError::BadFileName, QStringLiteral("Bad file name: the name is not valid in the system's encoding"));
        loadInto(doc, path);
    });
}

void frmMDI::showManageFiles()
{
    if (!m_manageFiles)
        m_manageFiles = new frmManageFiles(this, *CmDlg);
    m_manageFiles->show();
    m_manageFiles->raise();
    m_manageFiles->activateWindow();
}

void frmMDI::CommLineFile(const QString &commandLine)
{
    QString name = commandLine;
    if (name.startsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2);
    frmDocument *doc = activeDocument();
    if (!doc) {
        const QList<frmDocument *> docs = documents();
        doc = docs.isEmpty() ? nullptr : docs.first();
    }
    if (!doc)
        return;
    RunReported(this, QStringLiteral("frmMDI\\CommLineFile"), [&] { loadInto(doc, name); });
}

void frmMDI::openDroppedFiles(const QList<QUrl> &urls)
{
    // A file that cannot be opened is reported; the rest are still opened.
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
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
    const QList<QUrl> urls = event->mimeData()->urls();
    openDroppedFiles(urls);
}

void frmMDI::closeEvent(QCloseEvent *event)
{
    // Every document first, each through its own close prompt; a Cancel stops the shut-down.
    for (frmDocument *doc : documents()) {
        if (!doc->close()) {
            event->ignore();
            return;
        }
    }
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && w->objectName() != QLatin1String("frmMDI"))
            w->close();
    modMenuStatus::UnhookMenuHelp(*this);
    event->accept();
}

bool frmMDI::requireDocument()
{
    if (activeDocument())
        return true;
    ShowMessageBox(this, QStringLiteral("No open documents !"), QStringLiteral("Quillora"), 1, -1);
    return false;
}

void frmMDI::toolbarButtonClick(const QString &toolbar, const QString &key)
{
    for (const ActionTable::ToolbarDef &def : ActionTable::toolbars()) {
        if (toolbar != QLatin1String(def.objectName))
            continue;
        for (const ActionTable::ButtonRow &row : def.buttons) {
            if (key == QLatin1String(row.key)) {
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

void fileCommand(frmMDI &mdi, Cmd cmd, QAction *source) { modDocument::RunFileCommand(mdi, cmd, source); }
void editCommand(frmMDI &mdi, Cmd cmd, QAction *) { modEditing::RunEditCommand(mdi, cmd); }
void viewCommand(frmMDI &mdi, Cmd cmd, QAction *source) { modView::RunViewCommand(mdi, cmd, source); }
void toolWindowCommand(frmMDI &mdi, Cmd cmd, QAction *) { ToolWindows::RunCommand(mdi, cmd); }
void nothing(frmMDI &, Cmd, QAction *) {}

} // namespace

using enum Availability;

const frmMDI::CommandRow frmMDI::kCommands[kCommandCount] = {
    {Cmd::None, Always, nothing},
    {Cmd::FileNew, Always, [](frmMDI &mdi, Cmd, QAction *) { modDocument::CreateNewDocument(mdi); }},
    {Cmd::FileOpen, Always, fileCommand},
    {Cmd::FileClose, Document, fileCommand},
    {Cmd::FileCloseAll, Document, fileCommand},
    {Cmd::FileSave, Document, fileCommand},
    {Cmd::FileSaveAs, Document, fileCommand},
    {Cmd::FileSaveAll, Document, fileCommand},
    {Cmd::FileSaveSelectionAs, Selection, fileCommand},
    {Cmd::FileRevert, Revert, fileCommand},
    {Cmd::FileManageFiles, Always, [](frmMDI &mdi, Cmd, QAction *) { mdi.showManageFiles(); }},
    // Neither set-up needs a document; a cancel, or anything else the dialog meets, ends it silently.
    {Cmd::FilePageSetup, Always, [](frmMDI &mdi, Cmd, QAction *) {
         try {
             mdi.CmDlg->ShowPageSetup();
         } catch (const AppError &) {
         }
     }},
    {Cmd::FilePrintSetup, Always, [](frmMDI &mdi, Cmd, QAction *) {
         try {
             mdi.CmDlg->ShowPrinter();
         } catch (const AppError &) {
         }
     }},
    {Cmd::FilePrint, Document, [](frmMDI &mdi, Cmd, QAction *) {
         if (mdi.requireDocument())
             modApi::PrintRTF(mdi.activeText(), mdi.currentPrinter(), modApi::PrintMargin, modApi::PrintMargin,
                              modApi::PrintMargin, modApi::PrintMargin);
     }},
    {Cmd::FileMRUItem, Always, fileCommand},
    {Cmd::FileExit, Always, [](frmMDI &mdi, Cmd, QAction *) { mdi.close(); }},
    {Cmd::EditUndo, Undo, editCommand},
    {Cmd::EditRedo, Manual, editCommand},
    {Cmd::EditCut, Selection, editCommand},
    {Cmd::EditCopy, Selection, editCommand},
    {Cmd::EditPaste, Clipboard, editCommand},
    {Cmd::EditDelete, Selection, editCommand},
    {Cmd::EditSelectAll, Document, editCommand},
    {Cmd::EditMarkClean, Changed, editCommand},
    {Cmd::SearchFind, Document, [](frmMDI &mdi, Cmd cmd, QAction *) { mdi.runSearchCommand(cmd); }},
    {Cmd::SearchFindNext, Manual, [](frmMDI &mdi, Cmd cmd, QAction *) { mdi.runSearchCommand(cmd); }},
    {Cmd::SearchReplace, Document, [](frmMDI &mdi, Cmd cmd, QAction *) { mdi.runSearchCommand(cmd); }},
    {Cmd::SearchGoTo, Document, [](frmMDI &mdi, Cmd cmd, QAction *) { mdi.runSearchCommand(cmd); }},
    {Cmd::ViewStatusBar, Always, viewCommand},
    {Cmd::ViewRuler, Always, viewCommand},
    {Cmd::ViewFileTree, Always, viewCommand},
    {Cmd::ViewFullScreen, Document, [](frmMDI &mdi, Cmd, QAction *) { frmFScreen::Enter(mdi); }},
    {Cmd::ViewToolbarStandard, Always, viewCommand},
    {Cmd::ViewToolbarFile, Always, viewCommand},
    {Cmd::ViewToolbarEdit, Always, viewCommand},
    {Cmd::ViewToolbarFormat, Always, viewCommand},
    {Cmd::ViewToolbarFont, Always, viewCommand},
    {Cmd::ViewToolbarWindow, Always, viewCommand},
    {Cmd::ViewStayOnTop, Always, viewCommand},
    {Cmd::ViewModeNoWrap, Always, viewCommand},
    {Cmd::ViewModeWordWrap, Always, viewCommand},
    {Cmd::ViewModeWysiwyg, Always, viewCommand},
    {Cmd::ViewDocumentProperties, Document, [](frmMDI &mdi, Cmd cmd, QAction *) { mdi.runInsertCommand(cmd); }},
    {Cmd::InsertTimeDate, Document, [](frmMDI &mdi, Cmd cmd, QAction *) { mdi.runInsertCommand(cmd); }},
    {Cmd::InsertPicture, Document, [](frmMDI &mdi, Cmd cmd, QAction *) { mdi.runInsertCommand(cmd); }},
    {Cmd::InsertTextFile, Document, [](frmMDI &mdi, Cmd cmd, QAction *) { mdi.runInsertCommand(cmd); }},
    {Cmd::InsertPathAndFile, Document, [](frmMDI &mdi, Cmd cmd, QAction *) { mdi.runInsertCommand(cmd); }},
    {Cmd::InsertSymbols, Document, [](frmMDI &mdi, Cmd cmd, QAction *) { mdi.runInsertCommand(cmd); }},
    {Cmd::FormatFont, Document, editCommand},
    {Cmd::FormatBullet, Document, editCommand},
    {Cmd::FormatUpper, Document, editCommand},
    {Cmd::FormatLower, Document, editCommand},
    {Cmd::FormatNoScript, Always, editCommand},
    {Cmd::FormatSuperScript, Always, editCommand},
    {Cmd::FormatSubScript, Always, editCommand},
    {Cmd::FormatIndent, Document, editCommand},
    {Cmd::FormatOutdent, Document, editCommand},
    {Cmd::ToolsOptions, Always, toolWindowCommand},
    {Cmd::WindowNewWindow, Always, [](frmMDI &mdi, Cmd, QAction *) { modDocument::CreateNewDocument(mdi); }},
    {Cmd::WindowCascade, Always, [](frmMDI &mdi, Cmd, QAction *) { mdi.m_mdiArea->cascadeSubWindows(); }},
    {Cmd::WindowTileHorizontal, Always, [](frmMDI &mdi, Cmd, QAction *) { mdi.tileHorizontal(); }},
    {Cmd::WindowTileVertical, Always, [](frmMDI &mdi, Cmd, QAction *) { mdi.tileVertical(); }},
    {Cmd::WindowArrangeIcons, Always, [](frmMDI &mdi, Cmd, QAction *) { mdi.arrangeIcons(); }},
    {Cmd::WindowMinimizeAll, Always, [](frmMDI &mdi, Cmd, QAction *) {
         if (mdi.requireDocument())
             mdi.setAllWindowsState(true);
     }},
    {Cmd::WindowRestoreAll, Always, [](frmMDI &mdi, Cmd, QAction *) {
         if (mdi.requireDocument())
             mdi.setAllWindowsState(false);
     }},
    {Cmd::HelpContents, Always, toolWindowCommand},
    {Cmd::HelpIndex, Always, toolWindowCommand},
    {Cmd::HelpSearch, Always, toolWindowCommand},
    {Cmd::HelpTipOfTheDay, Always, toolWindowCommand},
    {Cmd::HelpAbout, Always, toolWindowCommand},
    {Cmd::PopCaseUpper, Always, editCommand},
    {Cmd::PopCaseLower, Always, editCommand},
    {Cmd::ToggleWordWrap, Document, viewCommand},
    {Cmd::ToggleBold, Document, editCommand},
    {Cmd::ToggleItalic, Document, editCommand},
    {Cmd::ToggleUnderline, Document, editCommand},
    {Cmd::ToggleStrikeThru, Document, editCommand},
    {Cmd::AlignLeft, Document, editCommand},
    {Cmd::AlignCenter, Document, editCommand},
    {Cmd::AlignRight, Document, editCommand},
};

void frmMDI::runCommand(Cmd cmd, QAction *source)
{
    commandRow(cmd).run(*this, cmd, source);
}

namespace {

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
    const QRect area = mdiArea->viewport()->rect().adjusted(0, 0, 0, -iconRowHeight(mdiArea));
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *w = windows.at(i);
        if (w->isMaximized())
            w->showNormal();
        if (stacked) {
            const int top = area.top() + area.height() * i / n;
            const int bottom = area.top() + area.height() * (i + 1) / n;
            w->setGeometry(area.left(), top, area.width(), bottom - top);
        } else {
            const int left = area.left() + area.width() * i / n;
            const int right = area.left() + area.width() * (i + 1) / n;
            w->setGeometry(left, area.top(), right - left, area.height());
        }
    }
}

} // namespace

void frmMDI::tileHorizontal()
{
    tile(m_mdiArea, true);
}

void frmMDI::tileVertical()
{
    tile(m_mdiArea, false);
}

void frmMDI::arrangeIcons()
{
    const QRect area = m_mdiArea->viewport()->rect();
    int x = area.left();
    int y = -1;
    for (QMdiSubWindow *w : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!w->isMinimized())
            continue;
        if (y < 0)
            y = area.bottom() - w->height() + 1;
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
        if (w == this || !w->isVisible() || w->isModal() || w->windowType() == Qt::Popup
            || w->windowType() == Qt::ToolTip || qobject_cast<QToolBar *>(w) || qobject_cast<QDockWidget *>(w))
            continue;
        if (minimized)
            w->showMinimized();
        else
            w->showNormal();
    }
}
