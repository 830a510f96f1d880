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

void frmMDI::runSearchCommand(Cmd cmd)
{
    if (!requireDocument())
        return;
    switch (cmd) {
    case Cmd::SearchFind:
        loadFind()->show();
        m_find->activateWindow();
        break;
    case Cmd::SearchReplace:
        loadFind()->ShowReplaceMode();
        m_find->show();
        m_find->activateWindow();
        break;
    case Cmd::SearchFindNext:
        // A closed dialog is loaded hidden: its options off, the selection as its text.
        loadFind()->FindNextCommand();
        break;
    case Cmd::SearchGoTo:
        if (!m_goTo)
            m_goTo = new frmGoTo(this, *this);
        m_goTo->show();
        m_goTo->activateWindow();
        break;
    default:
        break;
    }
}
