#pragma once

#include "Commands.h"

class frmMDI;

// The Help menu's windows and Tools > Options: one instance each, owned by the main window, modeless,
// created on first use and destroyed when closed.
namespace ToolWindows {

// Help > Contents, Index, Search, Tip of the Day, About, and Tools > Options.
void RunCommand(frmMDI &mdi, Cmd cmd);

// The tip window, shown modally over the main window (start-up, when the user asked for tips).
void ShowTipModal(frmMDI &mdi);

} // namespace ToolWindows
