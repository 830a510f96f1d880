#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

namespace DocumentCounts {

// The word count of the Document Properties dialog, for a text whose line breaks are CR LF: the pieces
// of the text between spaces that are not empty, plus the pieces between line feeds that are not empty,
// less one (an empty text counts 0). A carriage return is an ordinary character here, so an empty line
// counts as a word. One pass, nothing built.
qint64 CountWords(QStringView text);

// A count grouped in threes with the locale's thousands separator; 0 gives an empty text.
QString FormatCount(qint64 count, const QLocale &locale = QLocale());

} // namespace DocumentCounts
