#include "modEditing.h"

namespace modEditing {

void RunEditCommand(frmMDI &, Cmd) {}

} // namespace modEditing
