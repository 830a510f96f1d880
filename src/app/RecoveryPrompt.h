#pragma once

class frmMDI;

namespace RecoveryPrompt {

// Once the main window shows: makes the crash journal's folder (saying once when it cannot be written, and
// recovery is off), then asks once whether to restore the documents that editors no longer running left
// with unsaved changes. Yes opens each in a window of its own; No puts them aside.
void OfferRestore(frmMDI &mdi);

} // namespace RecoveryPrompt
