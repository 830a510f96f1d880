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

// File > Print's margins, in twips from each edge of the paper.
constexpr int PrintMargin = 720;

// Wrap mode of a document's text: 0 no wrap, 1 wrap at the window, 2 wrap where the printer's page would.
// No text, mode 2 without a usable printer, or any other value, does nothing.
// Mode 2 wraps at the width File > Print prints into: the paper's width less its two margins, so that a
// paragraph breaks into the same lines on screen and on paper.
void SetViewMode(RichTextBox *text, QPrinter *printer, int mode);

// Prints the whole content of text on the printer, margins in twips from the paper's edges. A job that runs
// long shows its progress and can be cancelled. A failure, no printer included, is reported under
// "modAPI\PrintRTF". Returns whether every page was printed.
bool PrintRTF(RichTextBox *text, QPrinter *printer, int leftMargin, int topMargin, int rightMargin, int bottomMargin);

} // namespace modApi
