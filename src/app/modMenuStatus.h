#pragma once

#include "MenuHelp.h"

class QMenu;
class frmMDI;

// The help line of the highlighted menu item in the first status bar panel. Every highlight change in
// the menu bar's menus runs UpdateMenuHelp; the right-click popup menu is not part of the menu bar and
// shows nothing.
namespace modMenuStatus {

void HookMenuHelp(frmMDI &mdi);
void UnhookMenuHelp(frmMDI &mdi);

// Resets panel 1 to "Press F1 for help." and shows the help line of the deepest highlighted item.
void UpdateMenuHelp(frmMDI &mdi);
// Shows the help line of the menu's highlighted item, or of the deepest highlighted item below it.
// Returns whether it found one.
bool ShowHilitedItemHelp(frmMDI &mdi, QMenu *menu);
bool MenuHasHilite(const QMenu *menu);

} // namespace modMenuStatus
