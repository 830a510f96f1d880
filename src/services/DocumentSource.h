#pragma once

#include <QString>

class RichTextBox;

// What a tool window needs of the main window: the text of the active document at the moment a command
// runs, and that document's caption (its file's path, or "Document N" while it has never been saved).
class DocumentSource
{
public:
    virtual ~DocumentSource() = default;
    // nullptr when no document is open.
    virtual RichTextBox *activeText() const = 0;
    virtual QString activeCaption() const = 0;
};
