#pragma once

#include "TextCodec.h"

#include <functional>
#include <memory>

class QTextDocument;

// The document of a decoded plain text file: a paragraph for every '\n', each keeping its own line end
// (as TextCodec reported it) in its block's user state, a paragraph too long for the layout held in
// pieces (ParagraphPieces), and no undo steps.
//
// The document's tree grows one paragraph at a time (a few microseconds each, whatever Qt API inserts
// them), so a large text is built on a worker thread and handed over when done, while the calling
// thread lets events other than user input through (windows repaint; keys and clicks wait for the
// document) and hears of the progress, which may stop the build. A document of the text's first screen
// is built at once beforehand and offered to be shown meanwhile.
namespace PlainTextBuild {

struct Options
{
    // Called on the calling thread every few tens of milliseconds while a large text is built, with the
    // characters built of the whole; false stops the build. Without it the text is built at once on the
    // calling thread, and no event goes through.
    std::function<bool(qint64 done, qint64 total)> step;
    // Offered the first screen's document to show while a large text is built with a step. It keeps it;
    // the final document arrives later.
    std::function<void(std::unique_ptr<QTextDocument>)> showFirst;
};

// Below this many characters the text is built at once, in well under 100 ms.
constexpr qsizetype AtOnceChars = 512 * 1024;

// A text of at least this many lines, and no U+2028 of its own, holds several short lines in one block
// (see LineGroups): that many blocks cost Qt about half a second to create.
constexpr qsizetype DefaultGroupingLines = 150'000;
// Sets the threshold for every build from now on (-1: never group); returns the one before.
qsizetype setGroupingLines(qsizetype lines);
// About how many blocks a file of that many bytes and line breaks is built in (for the memory it takes):
// a block per line, or far fewer where its lines are grouped (unless it holds a U+2028 of its own).
qint64 blocksFor(qint64 bytes, qint64 lineBreaks);

// Whether build() builds the text on a worker, which gives the heap's free memory back before it hands
// the document over (MemoryBudget::returnFreedHere).
bool buildsAside(const DecodedText &decoded, const Options &options);
// The document, without parent; none when the step stopped the build.
std::unique_ptr<QTextDocument> build(const DecodedText &decoded, const Options &options = {});

} // namespace PlainTextBuild
