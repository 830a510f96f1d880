#pragma once

#include "Commands.h"

class frmDocument;
class DocumentHost;

// The Edit and Format menus, the popup menu and the format buttons, acting on the active document.
namespace modEditing {

void RunEditCommand(DocumentHost &mdi, Cmd cmd);

// Format toolbar routines: each changes the selection of the active document and presses or releases
// its buttons to show what it just set. Without an active document they do nothing.
void ToggleBold(DocumentHost &mdi);
void ToggleItalic(DocumentHost &mdi);
void ToggleUnderline(DocumentHost &mdi);
void ToggleStrikeThru(DocumentHost &mdi);
void ToggleBullet(DocumentHost &mdi);
void AlignLeft(DocumentHost &mdi);
void AlignCenter(DocumentHost &mdi);
void AlignRight(DocumentHost &mdi);

// The indentation step of Increase and Reduce Indent: 13 millimetres in twips.
constexpr double IndentStepTwips = 13.0 * 1440.0 / 25.4;

// Lets an enabled menu item's shortcut win over the document's own use of the key (Del, Shift+Ins,
// Ctrl+B, Ctrl+U, ...); while the item is disabled the key keeps its ordinary meaning.
void AttachDocument(DocumentHost &mdi, frmDocument &doc);

} // namespace modEditing
