/*
 * Carries out View commands on the main window: a routine settles a check mark, applies the new
 * state to a window part or to the document's view and, except for the word wrap button, writes
 * the choice to the registry. The bars share one table that both TogglePart and showPart search,
 * so a new bar needs a row there, and a case in showPart when it is not a band. The source
 * argument tells whether the click has already changed the mark, which decides whether flip
 * changes it.
 */
#include "modView.h"

#include "StatusBar.h"
#include "frmMDI.h"
#include "frmMsgBox.h"
#include "modApi.h"
#include "modRegistry.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QToolBar>

namespace modView {

namespace {

const QString kViewKey = QStringLiteral("Software\\Quillora\\View");

void store(const QString &name, const QString &value)
{
    modRegistry::SetStringValue(modRegistry::Root::HKEY_LOCAL_MACHINE, kViewKey, name, value);
}

// The check mark flips first: a menu item that ran the command has flipped its own already.
bool flip(QAction *item, QAction *source)
{
    if (source != item)
        item->setChecked(!item->isChecked());
    return item->isChecked();
}

// One row ties a command to its menu item's object name, the registry value that keeps its state
// and, for a toolbar, its band number.
struct Toggle
{
    Cmd cmd;
    const char *item;
    const char *setting;
    int band; // 0: not a band of cbrBar
};

constexpr Toggle kToggles[] = {
    {Cmd::ViewStatusBar, "mnuViewStatusBar", "Status Bar", 0},
    {Cmd::ViewRuler, "mnuViewRuler", "Ruler", 0},
    {Cmd::ViewFileTree, "mnuViewFileTree", "File Tree", 0},
    {Cmd::ViewToolbarStandard, "mnuViewToolbarStandard", "Standard Toolbar", 1},
    {Cmd::ViewToolbarFont, "mnuViewToolbarFont", "Font Toolbar", 2},
    {Cmd::ViewToolbarFormat, "mnuViewToolbarFormat", "Format Toolbar", 3},
    {Cmd::ViewToolbarFile, "mnuViewToolbarFile", "File Toolbar", 4},
    {Cmd::ViewToolbarEdit, "mnuViewToolbarEdit", "Edit Toolbar", 5},
    {Cmd::ViewToolbarWindow, "mnuViewToolbarWindow", "Window Toolbar", 6},
};

} // namespace

void SetViewMode(frmMDI &mdi, int mode, QAction *source)
{
    QAction *item = mdi.action(QStringLiteral("mnuViewMode%1").arg(mode).toLatin1().constData());
    if (!mdi.activeDocument()) {
        // The click flipped the item's mark; without a document nothing changes.
        if (source == item)
            item->setChecked(!item->isChecked());
        ShowMessageBox(&mdi, QCoreApplication::translate("modView", "No open documents !"),
                       QCoreApplication::translate("modView", "Quillora"), 1, -1);
        return;
    }
    modApi::SetViewMode(mdi.activeText(), mdi.currentPrinter(), mode);
    // Clearing all three marks before setting one keeps a single mode marked, even when the mode
    // was already on and the click has just switched its mark off.
    for (const char *name : {"mnuViewMode0", "mnuViewMode1", "mnuViewMode2"})
        mdi.action(name)->setChecked(false);
    item->setChecked(true);
    // The number is stored with a leading space, so mode 1 is written as " 1" and a reader of the
    // setting has to accept the blank.
    store(QStringLiteral("ViewMode"), QLatin1Char(' ') + QString::number(mode));
}

void showPart(frmMDI &mdi, Cmd cmd, bool visible)
{
    switch (cmd) {
    case Cmd::ViewStatusBar:
        mdi.SB->setVisible(visible);
        return;
    case Cmd::ViewRuler:
        mdi.cbrRuler->setVisible(visible);
        return;
    case Cmd::ViewFileTree:
        mdi.picFileBar->setVisible(visible);
        return;
    default:
        // A command without a case above is looked up by its band; one with band 0 or without a
        // row changes nothing.
        for (const Toggle &t : kToggles)
            if (t.cmd == cmd && t.band)
                mdi.band(t.band)->setVisible(visible);
    }
}

void TogglePart(frmMDI &mdi, Cmd part, QAction *source)
{
    for (const Toggle &t : kToggles) {
        if (t.cmd != part)
            continue;
        // The settled mark drives both the visibility and the stored text, so the three agree.
        const bool on = flip(mdi.action(t.item), source);
        showPart(mdi, part, on);
        store(QLatin1String(t.setting), on ? QStringLiteral("True") : QStringLiteral("False"));
        return;
    }
}

void ToggleStayOnTop(frmMDI &mdi, QAction *source)
{
    if (flip(mdi.action("mnuViewStayonTop"), source)) {
        modApi::SetTopMost(&mdi);
        store(QStringLiteral("Stay On Top"), QStringLiteral("1"));
    } else {
        modApi::SetNotTopMost(&mdi);
        store(QStringLiteral("Stay On Top"), QStringLiteral("0"));
    }
}

void ToggleWordWrap(frmMDI &mdi, QAction *source)
{
    // A two-state button: it changes its pressed state itself; neither the menu nor the setting follow.
    const bool wrap = flip(mdi.button("tbrStandard", "WordWrap"), source);
    // Pressed gives mode 1 and released mode 0, so either way the document leaves mode 2.
    modApi::SetViewMode(mdi.activeText(), mdi.currentPrinter(), wrap ? 1 : 0);
}

} // namespace modView
