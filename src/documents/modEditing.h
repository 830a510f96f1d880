#pragma once

#include "Commands.h"

class frmMDI;

// The Edit and Format menus, the popup menu and the format buttons, acting on the active document.
namespace modEditing {

void RunEditCommand(frmMDI &mdi, Cmd cmd);

} // namespace modEditing
