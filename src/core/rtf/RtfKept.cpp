/*
 * Attaches a file's kept RTF data to its QTextDocument as a dynamic property, estimates its size
 * and hands out identity numbers.
 */
#include "rtf/RtfKept.h"

#include <QTextDocument>
#include <QVariant>

#include <atomic>

namespace rtf {

namespace {

constexpr char kKeptProperty[] = "rtfKept";

} // namespace

qsizetype KeptDocument::byteSize() const
{
    qsizetype n = fontTable.size() + colorTable.size() + styleSheet.size() + info.size() + prolog.size()
                  + listTable.size() + listOverrideTable.size()
                  + qsizetype((listIds.size() + overrides.size() + listed.size()) * sizeof(int))
                  + qsizetype(paragraphStyles.size() * sizeof(StyleChars));
    // QString stores UTF-16, hence two bytes per code unit.
    for (const auto &font : fonts)
        n += qsizetype(sizeof font) + font.second.size() * 2;
    return n + qsizetype(colors.size() * sizeof(QColor));
}

KeptDocumentPtr keptDocument(const QTextDocument *document)
{
    return document->property(kKeptProperty).value<KeptDocumentPtr>();
}

void setKeptDocument(QTextDocument *document, KeptDocumentPtr kept)
{
    // An invalid QVariant removes the property again.
    document->setProperty(kKeptProperty, kept ? QVariant::fromValue(std::move(kept)) : QVariant());
}

int newKeptId()
{
    static std::atomic<unsigned> counter{0};
    // The remainder keeps the result within 2 to 0x7fffffff, then 1 after wrapping, so it is
    // neither 0 nor negative.
    return int(++counter % 0x7fffffffu) + 1;
}

} // namespace rtf
