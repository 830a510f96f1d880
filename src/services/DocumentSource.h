#pragma once

#include <QString>

class RichTextBox;

// What a tool window needs of the main window's documents: the active one's text control and caption.
class DocumentSource
{
public:
    virtual ~DocumentSource() = default;
    virtual RichTextBox *activeText() const = 0;   // nullptr when no document is open
    virtual QString activeCaption() const = 0;     // the active document's caption (its path, or "Document N")
};
