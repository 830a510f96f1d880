#pragma once

#include "Commands.h"

class QAction;
class frmMDI;

// The View menu's visibility toggles, Stay on Top, the view modes and the WordWrap button.
namespace modView {

void RunViewCommand(frmMDI &mdi, Cmd cmd, QAction *source);

// Shows or hides the part of the main window that a visibility toggle governs.
void showPart(frmMDI &mdi, Cmd cmd, bool visible);

} // namespace modView
