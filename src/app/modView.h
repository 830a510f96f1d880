#pragma once

#include "Commands.h"

class QAction;
class frmMDI;

// The View menu's visibility toggles, Stay on Top, the view modes and the WordWrap button.
namespace modView {

// A visibility toggle (the status bar, the ruler, the file tree, a toolbar): its mark flips, its part shows
// or hides, and the choice is stored.
void TogglePart(frmMDI &mdi, Cmd part, QAction *source);
void ToggleStayOnTop(frmMDI &mdi, QAction *source);
// No Wrap (0), Word Wrap (1) or WYSIWYG (2) for the active document, marked and stored; without a document
// the mark stays as it was and the user is told.
void SetViewMode(frmMDI &mdi, int mode, QAction *source);
// The WordWrap button: the document wraps while the button is pressed.
void ToggleWordWrap(frmMDI &mdi, QAction *source);

// Shows or hides the part of the main window that a visibility toggle governs.
void showPart(frmMDI &mdi, Cmd cmd, bool visible);

} // namespace modView
