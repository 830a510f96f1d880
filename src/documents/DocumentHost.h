#pragma once

#include "CommandTarget.h"

#include <QList>
#include <QStringList>

class QMdiArea;
class QMenu;
class QMenuBar;
class frmDocument;
class qlCmDlg;

// The main window as the document routines see it: where document windows live, the common dialog
// component, the scratch control and the recent-files list. The main window implements it.
class DocumentHost : public CommandTarget
{
public:
    virtual QMdiArea *mdiArea() const = 0;
    virtual frmDocument *activeDocument() const = 0;
    virtual QList<frmDocument *> documents() const = 0;
    virtual qlCmDlg &commonDialog() = 0;
    // rtfTemp: the hidden control that carries a selection or a file between documents.
    virtual RichTextBox *scratchText() = 0;
    // Every document window takes the next number; numbers are never reused.
    virtual int nextDocumentNumber() = 0;
    // The recent files, most recent first, as read back from the store.
    virtual QStringList &recentFiles() = 0;
    virtual QMenu *popupMenu() const = 0;
    virtual QMenuBar *mainMenuBar() const = 0;
    // A document window was just made: the main window connects to what it announces.
    virtual void documentCreated(frmDocument *doc) = 0;
};
