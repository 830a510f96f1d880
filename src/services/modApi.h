#pragma once

class QWidget;
class QPrinter;
class RichTextBox;

// Window services.
// Removes the window's Close command: no close button in its title bar (its close event is refused by
// the window itself).
void RemoveCloseMenuItem(QWidget *window);

namespace modApi {

// Keeps the window above all others, or returns it to the normal order, without moving it.
void SetTopMost(QWidget *window);
void SetNotTopMost(QWidget *window);

// Wrap mode of a document's text: 0 no wrap, 1 wrap at the window, 2 wrap where the printer's page would.
// No text, mode 2 without a usable printer, or any other value, does nothing.
void SetViewMode(RichTextBox *text, QPrinter *printer, int mode);

} // namespace modApi
