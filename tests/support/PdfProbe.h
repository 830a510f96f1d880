#pragma once

#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>

// Reads a PDF the way a user's viewer would, through poppler's pdfinfo and pdftotext.
namespace PdfProbe {

inline bool available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

inline QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString info(const QString &pdf, const QString &key)
{
    const QString out = run(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(key), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(out);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

inline int pages(const QString &pdf)
{
    const QString value = info(pdf, QStringLiteral("Pages"));
    return value.isEmpty() ? -1 : value.toInt();
}

// The text of pages first to last (from 1), one line per printed line, without the page feeds.
inline QStringList lines(const QString &pdf, int first, int last)
{
    const QString out = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(first),
                                                         QStringLiteral("-l"), QString::number(last), pdf,
                                                         QStringLiteral("-")});
    QStringList result;
    for (const QString &line : out.split(u'\n')) {
        const QString clean = QString(line).remove(u'\f').trimmed();
        if (!clean.isEmpty())
            result << clean;
    }
    return result;
}

struct Word
{
    QString text;
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
};

// The words of one page with their boxes in points from the paper's top-left corner.
inline QList<Word> words(const QString &pdf, int page)
{
    const QString out = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"),
                                                         QString::number(page), QStringLiteral("-l"),
                                                         QString::number(page), pdf, QStringLiteral("-")});
    static const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<Word> result;
    for (auto it = re.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        result.append({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                       m.captured(4).toDouble()});
    }
    return result;
}

// The words of pages first to last (from 1) as a reader reads them, line by line from the top of each page
// and each line from the left. pdftotext's own order takes a column of words apart from the text beside
// it (list markers hanging left of their items); here a word whose middle lies within the height of the
// line being read is on that line.
inline QStringList wordsInLines(const QString &pdf, int first, int last)
{
    QStringList result;
    for (int page = first; page <= last; ++page) {
        QList<Word> all = words(pdf, page);
        std::stable_sort(all.begin(), all.end(), [](const Word &a, const Word &b) { return a.yMin < b.yMin; });
        for (qsizetype start = 0; start < all.size();) {
            double top = all.at(start).yMin;
            double bottom = all.at(start).yMax;
            qsizetype end = start + 1;
            for (; end < all.size(); ++end) {
                const double middle = (all.at(end).yMin + all.at(end).yMax) / 2;
                if (middle < top || middle > bottom)
                    break;
                bottom = std::max(bottom, all.at(end).yMax);
            }
            std::stable_sort(all.begin() + start, all.begin() + end,
                             [](const Word &a, const Word &b) { return a.xMin < b.xMin; });
            for (qsizetype i = start; i < end; ++i)
                result << all.at(i).text;
            start = end;
        }
    }
    return result;
}

} // namespace PdfProbe
