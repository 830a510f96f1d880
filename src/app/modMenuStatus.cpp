#include "modMenuStatus.h"

namespace modMenuStatus {

void HookMenuHelp(frmMDI &) {}
void UnhookMenuHelp(frmMDI &) {}

} // namespace modMenuStatus
