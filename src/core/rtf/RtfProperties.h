#pragma once

#include <QTextFormat>

namespace rtf {

// Format properties the codec keeps beyond what Qt models, so that a document read from RTF writes back
// what it was read from.
enum Property : int {
    // int, twips: the baseline offset of \up (positive) and \dn (negative); the control's SelCharOffset.
    CharOffsetProperty = QTextFormat::UserProperty + 0x5200,
    // QByteArray on an image format: the picture's bytes as the file held them.
    PictureDataProperty,
    // int (PictureKind) on an image format: what those bytes are.
    PictureKindProperty,
    // int on an image format: the \wmetafile mapping mode or the bitmap's bits per pixel.
    PictureModeProperty,
    // QSize on an image format: \picw and \pich as read.
    PictureExtentProperty,
    // On an image format: \picwgoal/\pichgoal (QSize, 0 where not given), \picscalex/y (QSize) and
    // \piccropl/t/r/b (QRect from (left, top) to (right, bottom)), as read.
    PictureGoalProperty,
    PictureScaleProperty,
    PictureCropProperty,

    // What the editor keeps of a file without showing it: RTF bytes as the file held them, written back
    // where they were. Each carrier has a KeptIdProperty, so that the characters or paragraphs an edit
    // adds beside a carrier (which take its format) never write its bytes a second time.
    // QByteArray on a character format: groups and control words that stood before the run (bookmarks,
    // annotations, shapes, index entries, fields without a result).
    KeptBeforeProperty,
    // QByteArray on a character format: the \footnote group of the reference mark (\chftn) that the run
    // shows; MarkLengthProperty (int) says how many of its characters are the mark's number.
    FootnoteProperty,
    MarkLengthProperty,
    // QByteArrayList on a character format: the fields whose result the run is, outermost first, each as
    // the field's bytes from after \field to the end of its \fldinst group.
    FieldsProperty,
    // QString on a character format: an identity for each of the fields of FieldsProperty, as numbers
    // parted by spaces (a string, which the document hashes by value).
    FieldIdsProperty,
    // QByteArray on an image format: the whole group (\object, \shp) whose result the picture is,
    // written in the picture's place.
    KeptObjectProperty,
    // QByteArray on a block format: groups that stood at the end of the paragraph, after its text.
    KeptEndProperty,
    // QByteArray on a block format: the section break that ends the paragraph: \sect and the next
    // section's properties, headers and footers.
    SectionBreakProperty,
    // int on a character or block format: the identity of the kept bytes it carries.
    KeptIdProperty,

    // int on a list format: the \ls of the file the list was read from, and the style it was read with;
    // the writer names the file's list again while the list still has that style.
    ListOverrideProperty,
    ListFileStyleProperty,
    // int on a block format of a list paragraph: its \li and \fi as read, and where its text starts
    // (twips); written back while the paragraph's text still starts there.
    ListLiProperty,
    ListFiProperty,
    ListStartProperty,
    // int on a block format: the paragraph style (\sN, not 0) of a paragraph read beside a stylesheet.
    ParagraphStyleProperty,
    // int on a table cell format: the height of the cell's row (\trrh, twips; negative: exactly),
    // which the layout does not show but the writer writes back.
    RowHeightProperty,
    // bool on a table cell format: the cell spans the table's columns between its own \cellx edges
    // (rows with different edges share one grid of columns), and is written as one cell.
    GridSpanProperty,
    // bool on a table cell format: a place past the last edge of a row shorter than the table, not a
    // cell of the file's row; the writer leaves it out.
    GridFillerProperty,
    // int on a table format: the rows' left edge (\trleft, twips), which may be negative (text in the
    // first cell then lines up with the text outside); the table is shown indented by it where positive.
    TableLeftProperty,
    // int on the first cell of a row whose own left edge (\trleft) is not the table's: that edge, which
    // the layout does not show but the writer writes back.
    RowLeftProperty,
    // On a character format: the symbol font (SymbolFonts.h) the run's characters were read in, shown as
    // the characters its codes draw in a text font: its name (QString) and its number in the file's font
    // table (int). The writer writes each character that is one of the font's codes back as that code in
    // the font; other characters (typed into the run) as the text they are.
    SymbolFontProperty,
    SymbolFontNumberProperty,
    // int on a list format: the number of the list's first item (\levelstartat, \pnstart), where not 1.
    // (ListStartProperty above is a paragraph's margin, not a number.)
    ListFirstNumberProperty,
    // int on a list format: the file's multi-level list (one \ls) that the list is a level of, its level
    // being its indent less one; the items of a lower level start again after each item of a level above.
    ListGroupProperty,
    // QString on a list format: the level's text where it shows the numbers of the levels above its own
    // ("\'00.\'01." shows "1.2."), the characters U+0000 to U+0008 standing for the numbers of levels 0
    // to 8. ListUpperLevelsProperty: beside it, the style and first number of each level above, as
    // numbers parted by spaces, for a level that has no item before the list's first one.
    ListLevelTextProperty,
    ListUpperLevelsProperty,
    // QString on a bulleted list's format: the level's bullet where it is none of the three shapes the
    // list's style draws (a dash, an arrow, an asterisk), drawn and written as that character.
    ListBulletProperty,
};

enum class PictureKind : int { None = 0, Png, Jpeg, Dib, WBitmap, Wmf, Emf, MacPict };

// Pixels of the document's formats (margins, indents, image sizes) per twip: Qt lays text out at 96
// dots per inch, so a pixel is 15 twips.
constexpr double kTwipsPerPixel = 15.0;

} // namespace rtf
