#pragma once

#include "Commands.h"

class frmDocument;
class DocumentHost;

// The Edit and Format menus, the popup menu and the format buttons, acting on the active document. The
// command table says "No open documents !" before a menu command runs without one; on their own the
// routines then do nothing.
namespace modEditing {

void SelectAll(DocumentHost &mdi);
// Clears the modified flag without saving; Mark Clean disables itself.
void MarkClean(DocumentHost &mdi);
// Redo is not implemented: it says so.
void Redo(DocumentHost &mdi);
// The font dialog, started from its own font; its choice goes onto the selection whole.
void FormatFont(DocumentHost &mdi);
// The selection in the locale's upper or lower case.
void ChangeCase(DocumentHost &mdi, bool upper);
// Baseline offset of the selection in twips: 0, or DefaultCharOffset up or down.
void SetCharOffset(DocumentHost &mdi, int twips);
// One indentation step in (+1) or out (-1) for each selected paragraph, never below zero.
void Indent(DocumentHost &mdi, int direction);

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
