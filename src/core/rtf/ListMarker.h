#pragma once

#include <QString>
#include <QTextListFormat>

class QTextBlock;
class QTextList;

namespace rtf {

// The number as a list of that style shows it, without the text around it: "12", "xii", "L", "aa".
// Letters go a to z, then aa to zz, and so on; numbers that a style cannot show (0, negative, roman
// numbers past 3999) are shown in decimal.
QString listNumberText(int number, QTextListFormat::Style style);

// The number of the list's item that block is or follows (the last of its items at or before block),
// counted from the list's first number (ListFirstNumberProperty); the list's first number less one
// when no item comes before block.
int listItemNumber(const QTextList *list, const QTextBlock &block);

// A bulleted list's bullet: its own character (ListBulletProperty), or the shape its style draws.
QString listBulletText(const QTextListFormat &format);

// The marker of block's list item as text: for a numbered list its number in the list's style, with the
// level's text around it (its prefix and suffix, or the numbers of the levels above it where the level's
// text shows them, ListLevelTextProperty); for a bulleted list its bullet character; empty outside lists.
QString listItemText(const QTextBlock &block);

// What a marker is drawn as when it is text: a numbered item's marker (listItemText), or a bullet's own
// character (ListBulletProperty); empty for a bullet drawn as its style's shape, and outside lists.
QString listMarkerText(const QTextBlock &block);

} // namespace rtf
