#pragma once

class CommandTarget;

// Which commands can act, from the active document: EnableAll switches the document commands on,
// DisableAll switches them off, RefreshCommandState sets those that follow the selection, the modified
// flag, the undo buffer, the character format and the clipboard.
namespace modGeneral {

void EnableAll(CommandTarget &mdi);
void DisableAll(CommandTarget &mdi);
void RefreshCommandState(CommandTarget &mdi);

} // namespace modGeneral
