#include "frmMDI.h"

#include "frmFind.h"
#include "frmGoTo.h"

#include <QAction>

// Find, Find Next, Replace and Go To. Their windows are created on first use, one of each, and
// destroyed when closed.
frmFind *frmMDI::loadFind()
{
    if (!m_find) {
        m_find = new frmFind(this, *this);
        QAction *findNext = action("mnuSearchFindNext");
        connect(m_find, &frmFind::findNextEnabled, findNext, &QAction::setEnabled);
    }
    return m_find;
}

void frmMDI::showFind()
{
    loadFind()->show();
    m_find->activateWindow();
}

void frmMDI::showReplace()
{
    loadFind()->ShowReplaceMode();
    m_find->show();
    m_find->activateWindow();
}

void frmMDI::findNext()
{
    // A closed dialog is loaded hidden: its options off, the selection as its text.
    loadFind()->FindNextCommand();
}

void frmMDI::showGoTo()
{
    if (!m_goTo)
        m_goTo = new frmGoTo(this, *this);
    m_goTo->show();
    m_goTo->activateWindow();
}
