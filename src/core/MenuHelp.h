#pragma once

#include <QString>

namespace modMenuStatus {

// The status bar's help line for a menu caption as the menu holds it ("Save &As...\tF12"). The caption
// is matched by its beginning, letter case and the access key's "&" included, so the Window menu's
// "&New Window" reads as "&New"; a caption that begins with no known prefix has an empty help line.
QString GetMenuHelp(const QString &caption);

} // namespace modMenuStatus
