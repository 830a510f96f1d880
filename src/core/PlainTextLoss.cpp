/*
 * Tells whether a document holds formatting that plain text could not carry. The checks run from
 * cheap to costly: frames first, then each distinct format judged once, and the blocks and
 * fragments are walked only if some format is not plain. That walk compares format indexes with
 * the stored verdicts, so no format is examined twice.
 */
#include "PlainTextLoss.h"

#include <QColor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

#include <vector>

namespace PlainTextLoss {

namespace {

// Plain means that nothing shows beyond the document's default font and text colour; images, other
// text objects and links count as formatting.
bool plainCharFormat(const QTextCharFormat &f, const QFont &defaultFont, const QColor &textColor)
{
    if (f.isImageFormat() || f.objectType() != QTextFormat::NoObject || f.isAnchor() || !f.anchorHref().isEmpty())
        return false;
    if (f.verticalAlignment() != QTextCharFormat::AlignNormal || f.baselineOffset() != 0)
        return false;
    if (f.underlineStyle() != QTextCharFormat::NoUnderline || f.textOutline().style() != Qt::NoPen)
        return false;
    // An explicit colour still passes when it is the given text colour or black.
    const QBrush fg = f.foreground();
    if (fg.style() != Qt::NoBrush && fg.color() != textColor && fg.color() != QColor(Qt::black))
        return false;
    if (f.background().style() != Qt::NoBrush)
        return false;
    // Face, size, weight, slant, strike-through, capitals and spacing, over the document's default.
    return f.font().resolve(defaultFont) == defaultFont;
}

bool plainBlockFormat(const QTextBlockFormat &f)
{
    // A paragraph of a list belongs to its list object.
    if (f.objectIndex() != -1)
        return false;
    // Centred, right-aligned and justified paragraphs count as formatting; the absolute flag alone
    // does not.
    if ((f.alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute) != Qt::AlignLeft)
        return false;
    if (f.leftMargin() != 0 || f.rightMargin() != 0 || f.topMargin() != 0 || f.bottomMargin() != 0
        || f.textIndent() != 0 || f.indent() != 0)
        return false;
    // Proportional height of 100 percent looks like single spacing, so it passes too.
    const bool singleSpaced = f.lineHeightType() == QTextBlockFormat::SingleHeight
        || (f.lineHeightType() == QTextBlockFormat::ProportionalHeight && f.lineHeight() == 100);
    if (!singleSpaced)
        return false;
    return f.tabPositions().isEmpty() && f.pageBreakPolicy() == QTextFormat::PageBreak_Auto
        && f.background().style() == Qt::NoBrush && f.headingLevel() == 0
        && f.marker() == QTextBlockFormat::MarkerType::NoMarker && !f.nonBreakableLines();
}

} // namespace

bool holdsFormatting(const QTextDocument &doc, const QColor &textColor)
{
    // Tables and other frames.
    if (!doc.rootFrame()->childFrames().isEmpty())
        return true;
    // The document keeps each distinct format once; most of a plain document's formats are plain.
    const QList<QTextFormat> formats = doc.allFormats();
    const QFont defaultFont = doc.defaultFont();
    // Indexed as allFormats() is, which is also how blocks and fragments refer to their formats.
    // Formats of other kinds, such as a frame's, stay false.
    std::vector<bool> formatting(size_t(formats.size()), false);
    bool any = false;
    for (qsizetype i = 0; i < formats.size(); ++i) {
        const QTextFormat &f = formats.at(i);
        if (f.isCharFormat())
            formatting[size_t(i)] = !plainCharFormat(f.toCharFormat(), defaultFont, textColor);
        else if (f.isBlockFormat())
            formatting[size_t(i)] = !plainBlockFormat(f.toBlockFormat());
        any = any || formatting[size_t(i)];
    }
    // With every format plain, the walk over the text can find nothing.
    if (!any)
        return false;
    // A format may outlive the text that used it: only what the text uses counts.
    auto uses = [&formatting](int index) { return index >= 0 && size_t(index) < formatting.size() && formatting[size_t(index)]; };
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (uses(block.blockFormatIndex()))
            return true;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            if (uses(it.fragment().charFormatIndex()))
                return true;
    }
    return false;
}

} // namespace PlainTextLoss
