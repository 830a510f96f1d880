#pragma once

#include <QString>

class CommandTarget;

namespace modGeneral {

// Reads the view and font settings and applies them to the main window and the active document. The
// first value that cannot be used ends it and is reported once.
void GetSettings(CommandTarget &mdi);

// An on/off value: "True"/"False" in any letter case, or a number (0 off, anything else on).
// Throws AppError 13 for anything else.
bool toOnOff(const QString &text);
// A whole number as the settings write it (" 1"); throws AppError 13 when it is not one.
int toInteger(const QString &text);

} // namespace modGeneral
