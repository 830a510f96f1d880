#include "rtf/ListMarker.h"

#include "rtf/RtfProperties.h"

#include <QTextBlock>
#include <QTextList>

#include <algorithm>
#include <array>
#include <climits>

namespace rtf {

namespace {

constexpr int kLevels = 9;
// Blocks looked at before a list's first item for the items of the levels above it. They stand just
// before it in any file a word processor writes; an edit may put paragraphs between.
constexpr int kMaxStepsBack = 1024;
// Letters repeated more often than this (past "zzz...z", 1,664) give way to decimal numbers.
constexpr int kMaxLetters = 64;

QString roman(int n, bool upper)
{
    static const std::array<std::pair<int, const char *>, 13> parts = {{
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"},
        {50, "l"}, {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"},
    }};
    QString text;
    for (const auto &[value, letters] : parts) {
        for (; n >= value; n -= value)
            text += QLatin1String(letters);
    }
    return upper ? text.toUpper() : text;
}

bool numbered(QTextListFormat::Style style)
{
    return style <= QTextListFormat::ListDecimal && style >= QTextListFormat::ListUpperRoman;
}

QString bullet(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDisc: return QString(QChar(0x2022));
    case QTextListFormat::ListCircle: return QString(QChar(0x25E6));
    case QTextListFormat::ListSquare: return QString(QChar(0x25AA));
    default: return QString();
    }
}

} // namespace

QString listNumberText(int number, QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
        if (number > 0 && (number - 1) / 26 < kMaxLetters) {
            const char letter = char((style == QTextListFormat::ListLowerAlpha ? 'a' : 'A') + (number - 1) % 26);
            return QString((number - 1) / 26 + 1, QLatin1Char(letter));
        }
        break;
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
        if (number > 0 && number < 4000)
            return roman(number, style == QTextListFormat::ListUpperRoman);
        break;
    default:
        break;
    }
    return QString::number(number);
}

int listItemNumber(const QTextList *list, const QTextBlock &block)
{
    // A list's items are in the order of the document: the items at or before block are found by their
    // positions, without a walk through the list.
    const int position = block.position();
    int low = 0, high = list->count();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (list->item(middle).position() <= position)
            low = middle + 1;
        else
            high = middle;
    }
    const QTextListFormat format = list->format();
    const int first = format.hasProperty(ListFirstNumberProperty) ? format.intProperty(ListFirstNumberProperty) : 1;
    return int(std::clamp<qint64>(qint64(first) + low - 1, INT_MIN, INT_MAX));
}

QString listBulletText(const QTextListFormat &format)
{
    const QString own = format.stringProperty(ListBulletProperty);
    return own.isEmpty() ? bullet(format.style()) : own.left(1);
}

QString listItemText(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    if (!list)
        return QString();
    const QTextListFormat format = list->format();
    const QTextListFormat::Style style = format.style();
    if (!numbered(style))
        return listBulletText(format);
    const int own = listItemNumber(list, block);
    if (!format.hasProperty(ListLevelTextProperty)) {
        const QString suffix = format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : QStringLiteral(".");
        return format.numberPrefix() + listNumberText(own, style) + suffix;
    }

    // The numbers of the levels above: those of the items of the same file's list, one level up at a
    // time, that come last before the first item of the level below them.
    const int level = std::clamp(format.indent() - 1, 0, kLevels - 1);
    const int group = format.intProperty(ListGroupProperty);
    const QStringList upper = format.stringProperty(ListUpperLevelsProperty).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::array<QString, kLevels> numbers;
    numbers[size_t(level)] = listNumberText(own, style);
    QTextBlock from = list->item(0);
    int steps = 0;
    for (int above = level - 1; above >= 0; --above) {
        const QTextList *found = nullptr;
        for (QTextBlock b = from.previous(); b.isValid() && steps < kMaxStepsBack; b = b.previous(), ++steps) {
            const QTextList *other = b.textList();
            if (!other)
                continue;
            const QTextListFormat otherFormat = other->format();
            if (!otherFormat.hasProperty(ListGroupProperty) || otherFormat.intProperty(ListGroupProperty) != group)
                continue;
            const int otherLevel = otherFormat.indent() - 1;
            if (otherLevel > above)
                continue;
            if (otherLevel == above)
                found = other;
            break; // an item of a level further up: this level has none since
        }
        if (found) {
            numbers[size_t(above)] = listNumberText(listItemNumber(found, block), found->format().style());
            from = found->item(0);
        } else {
            const qsizetype at = 2 * qsizetype(above);
            const auto upperStyle = QTextListFormat::Style(at + 1 < upper.size() ? upper.at(at).toInt() : int(style));
            numbers[size_t(above)] = listNumberText(at + 1 < upper.size() ? upper.at(at + 1).toInt() : 1,
                                                    numbered(upperStyle) ? upperStyle : QTextListFormat::ListDecimal);
        }
    }

    QString text;
    for (const QChar c : format.stringProperty(ListLevelTextProperty)) {
        if (c.unicode() >= kLevels)
            text += c;
        else if (c.unicode() <= level)
            text += numbers[c.unicode()];
    }
    return text;
}

QString listMarkerText(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    if (!list)
        return QString();
    const QTextListFormat format = list->format();
    if (numbered(format.style()))
        return listItemText(block);
    return format.hasProperty(ListBulletProperty) ? listBulletText(format) : QString();
}

} // namespace rtf
