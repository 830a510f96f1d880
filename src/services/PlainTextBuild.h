#pragma once

#include "TextCodec.h"

#include <functional>
#include <memory>

class QTextDocument;
class QWidget;

// The document of a decoded plain text file: a paragraph for every '\n', each keeping its own line end
// (as TextCodec reported it) in its block's user state, and no undo steps.
//
// The document's tree grows one paragraph at a time (a few microseconds each, whatever Qt API inserts
// them), so a large text is built on a worker thread and handed over when done, while the calling
// thread keeps running its event loop: windows repaint, user input waits for the document. A document
// of the text's first screen is built at once beforehand and offered to be shown meanwhile. After a
// while a progress dialog with Cancel shows; it holds the rest of the program back (application
// modal) until the build ends, and a Cancel pressed before the document is handed over counts.
class PlainTextBuild
{
public:
    struct Options
    {
        QWidget *window = nullptr; // what the progress dialog centres on
        QString label;             // what it says
        int progressDelayMs = 1000; // how long the build runs before the dialog shows
        // Called on every new document before it is shown or returned: default font, direction.
        std::function<void(QTextDocument *)> prepare;
        // Offered the first screen's document to show while a large text is built (not for a small
        // text). It keeps it; the final document arrives later.
        std::function<void(std::unique_ptr<QTextDocument>)> showFirst;
    };

    // Below this many characters the text is built at once, in well under 100 ms.
    static constexpr qsizetype AtOnceChars = 512 * 1024;

    // The document, without parent; none when the user cancelled.
    static std::unique_ptr<QTextDocument> build(const DecodedText &decoded, const Options &options);
};
