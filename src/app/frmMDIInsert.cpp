/*
 * Opens the main window's tool windows, one of each; the QPointer members turn null when a window
 * is destroyed, so the next request builds a new one.
 */
#include "frmMDI.h"

#include "StatusBar.h"
#include "frmDocInfo.h"
#include "frmSymbols.h"
#include "frmTimeDate.h"

namespace {

// A tool window: created on first use, then only brought forward.
template<typename Window, typename Make>
Window *showTool(QPointer<Window> &slot, Make make)
{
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

void frmMDI::showTimeDate()
{
    showTool(m_timeDate, [this] { return new frmTimeDate(this, *this); });
}

void frmMDI::showSymbols()
{
    // The maker fills m_symbols itself; showTool then assigns the same pointer again.
    showTool(m_symbols, [this] { return symbolsDialog(); });
}

void frmMDI::showDocumentProperties()
{
    showTool(m_docInfo, [this] { return new frmDocInfo(this, *this, SB->panelText(5)); });
}

// Null while no dialog exists; unlike symbolsDialog(), this does not create one.
frmSymbols *frmMDI::openSymbols() const
{
    return m_symbols;
}
