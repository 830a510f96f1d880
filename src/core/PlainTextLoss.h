#pragma once

class QColor;
class QTextDocument;

namespace PlainTextLoss {

// Whether the document holds anything a plain text file cannot keep: a character format other than the
// document's default font and text colour (another face or size, bold, italic, underline, strike-through,
// colours, highlight, super- or subscript, links), pictures and other objects, tables and other frames,
// lists, or a paragraph format other than the default (alignment, indents, spacing, tab stops, page
// breaks, shading). A plain document answers from its few formats alone; otherwise the paragraphs are
// walked run by run up to the first run that holds formatting. textColor is the control's own text
// colour; it and black are the default colour.
bool holdsFormatting(const QTextDocument &doc, const QColor &textColor);

} // namespace PlainTextLoss
