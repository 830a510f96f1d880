#pragma once

class frmMDI;

// The Help menu's windows and Tools > Options: one instance each, owned by the main window, modeless,
// created on first use and destroyed when closed.
namespace ToolWindows {

// Help > Tip of the Day, Help > About, Tools > Options (the help window itself is frmHelp's).
void ShowTip(frmMDI &mdi);
void ShowAbout(frmMDI &mdi);
void ShowOptions(frmMDI &mdi);

// The tip window, shown modally over the main window (start-up, when the user asked for tips).
void ShowTipModal(frmMDI &mdi);

} // namespace ToolWindows
