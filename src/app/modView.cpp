#include "modView.h"

namespace modView {

void RunViewCommand(frmMDI &, Cmd, QAction *) {}

} // namespace modView
