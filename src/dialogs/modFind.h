#pragma once

#include <QString>
#include <QtGlobal>

class RichTextBox;

// The work of the find and replace commands on a document's text control.
namespace modFind {

// Replaces every occurrence of what from the top of the text with with, under the find options of
// RichTextBox (whole word, match case), as one undo step; the caret stays where it was in the text.
// Text it inserts is never searched again; an empty search text replaces nothing.
// Returns how many were replaced. Throws AppError when the result would be too large; the text is
// then unchanged.
qint64 ReplaceAll(RichTextBox &text, const QString &what, const QString &with, int options);

} // namespace modFind
