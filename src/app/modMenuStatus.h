#pragma once

class frmMDI;

// The help line of the highlighted menu item in the first status bar panel.
namespace modMenuStatus {

void HookMenuHelp(frmMDI &mdi);
void UnhookMenuHelp(frmMDI &mdi);

} // namespace modMenuStatus
