#pragma once

class frmMDI;
class frmDocument;

#include "Commands.h"

class QAction;

namespace modDocument {

// The file commands of the File menu and the toolbars (Open, Close, Close All, Save, Save As, Save All,
// Save Selection As, Revert, a recent file); source is the menu item or button that ran it.
void RunFileCommand(frmMDI &mdi, Cmd cmd, QAction *source);

// Creates, numbers and shows a new document window; on return it is the active child.
frmDocument *CreateNewDocument(frmMDI &mdi);

// Saves the document to the path in its caption (Save As for an untitled document). Returns whether the
// document was written.
bool SaveDocument(frmMDI &mdi, frmDocument *doc);

} // namespace modDocument
