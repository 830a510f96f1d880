/*
 * Runs the insert commands and the document properties window for the current document. Without an
 * open document a command ends in a message box before a window is created or modInsert is called.
 * The tool windows are held in guarded pointers of the main window and reused while they exist,
 * whereas pictures, text files and paths are handed on to modInsert.
 */
#include "frmMDI.h"

#include "RichTextBox.h"
#include "StatusBar.h"
#include "frmDocInfo.h"
#include "frmDocument.h"
#include "frmMsgBox.h"
#include "frmSymbols.h"
#include "frmTimeDate.h"
#include "modInsert.h"

#include <QMdiArea>

namespace {

// A tool window: created on first use, then only brought forward.
template<typename Window, typename Make>
Window *showTool(QPointer<Window> &slot, Make make)
{
    // A QPointer turns null when its window is destroyed, so a destroyed window is built anew here
    // instead of being used through a dangling pointer.
    if (!slot)
        slot = make();
    slot->show();
    slot->raise();
    slot->activateWindow();
    return slot;
}

} // namespace

frmSymbols *frmMDI::symbolsDialog()
{
    if (!m_symbols)
        m_symbols = new frmSymbols(this, *this);
    return m_symbols;
}

void frmMDI::runInsertCommand(Cmd cmd)
{
    // The current document, whether or not the main window holds the focus at this moment.
    if (!activeText()) {
        ShowMessageBox(this, QStringLiteral("No open documents !"), QStringLiteral("Quillora"), 1, -1);
        return;
    }
    switch (cmd) {
    case Cmd::InsertTimeDate:
        showTool(m_timeDate, [this] { return new frmTimeDate(this, *this); });
        break;
    case Cmd::InsertSymbols:
        // symbolsDialog stores the new window in m_symbols itself; showTool then assigns the same
        // pointer again.
        showTool(m_symbols, [this] { return symbolsDialog(); });
        break;
    case Cmd::InsertPicture:
        modInsert::InsertPicture(this, *this, *CmDlg);
        break;
    case Cmd::InsertTextFile:
        modInsert::InsertTextFile(this, *this, *CmDlg, *rtfTemp);
        break;
    case Cmd::InsertPathAndFile:
        modInsert::InsertPathAndFile(*this);
        break;
    case Cmd::ViewDocumentProperties:
        // The text of panel 5 is read only when the window is created; bringing an existing window
        // forward does not pass it again.
        showTool(m_docInfo, [this] { return new frmDocInfo(this, *this, SB->panelText(5)); });
        break;
    default:
        break;
    }
}

frmSymbols *frmMDI::openSymbols() const
{
    // Null while no symbols window exists; unlike symbolsDialog, this creates nothing.
    return m_symbols;
}
