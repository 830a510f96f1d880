/*
 * Writes dates and times from patterns such as "dd/mm/yy hh:mm", using the names and separators of
 * a locale. Format has the pattern cut into tokens first and writes them out afterwards, because
 * some meanings depend on other tokens: m after an hour means minutes, and an am/pm marker changes
 * how the hours are written. The locale's separators are found by splitting Qt's own short formats
 * into fields and taking the text between two suitable neighbours.
 */
#include "DatePattern.h"

#include <QList>

namespace DatePattern {

namespace {

// One field of a Qt date or time format ("dd", "MMM", "HH") and the literal text written before it.
struct QtField
{
    QChar letter;
    int count = 0;
    QString before;
};

// "dd/MM/yy" gives three fields: dd with nothing before it, then MM and yy, each with "/" before
// it. Literal text after the last field is dropped, since no field follows to carry it.
QList<QtField> qtFields(QStringView format)
{
    QList<QtField> fields;
    QString literal;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            // Quoted text; two quotes stand for one.
            qsizetype j = i + 1;
            if (j < format.size() && format.at(j) == u'\'') {
                literal += u'\'';
                i = j;
                continue;
            }
            while (j < format.size() && format.at(j) != u'\'')
                literal += format.at(j++);
            // i rests on the closing quote, which the loop's own step then passes. If the quote is
            // never closed, i is at the end and the loop stops.
            i = j;
        } else if (c.isLetter()) {
            qsizetype j = i;
            while (j < format.size() && format.at(j) == c)
                ++j;
            fields.append({c, int(j - i), literal});
            literal.clear();
            // One back, because the loop increments i before the next character is read.
            i = j - 1;
        } else {
            literal += c;
        }
    }
    return fields;
}

// Months written as names do not count, so the spaces in "d MMM yyyy" are not taken for a date
// separator. A year counts at any length.
bool isNumericDateField(const QtField &f)
{
    return (f.letter == u'd' && f.count <= 2) || (f.letter == u'M' && f.count <= 2) || f.letter == u'y';
}

enum class Kind { Literal, Verbatim, Day, Month, Year, Hour, Minute, Second, Marker };

struct Token
{
    Kind kind = Kind::Literal;
    int count = 0;   // letters of the token: dd is 2, mmmm is 4
    QString text;    // a literal's text; a fixed marker's two forms joined by '/'
};

bool startsWithNoCase(QStringView s, qsizetype at, QLatin1StringView what)
{
    return s.mid(at).startsWith(what, Qt::CaseInsensitive);
}

// Quoted and escaped text is taken out first, then the markers, then the letter codes; whatever is
// left is literal. "hh:mm AMPM" becomes an hour, ":", minutes, a space and a marker.
QList<Token> tokenize(QStringView p)
{
    QList<Token> tokens;
    // Literal text has its separators translated; quoted and escaped text is verbatim.
    auto literal = [&tokens](QStringView text, Kind kind = Kind::Literal) {
        // Neighbouring text of the same kind is gathered in one token.
        if (tokens.isEmpty() || tokens.last().kind != kind)
            tokens.append({kind, 0, QString()});
        tokens.last().text += text;
    };
    const qsizetype n = p.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = p.at(i);
        const char16_t lower = c.toLower().unicode();
        if (c == u'"') {
            const qsizetype end = p.indexOf(u'"', i + 1);
            // Without a closing quote, the rest of the pattern is verbatim text.
            const qsizetype stop = end < 0 ? n : end;
            literal(p.mid(i + 1, stop - i - 1), Kind::Verbatim);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c == u'\\') {
            // A backslash at the very end has nothing to escape and yields no text.
            if (i + 1 < n)
                literal(p.mid(i + 1, 1), Kind::Verbatim);
            i += 2;
            continue;
        }
        // The markers must be tested before the single letters, otherwise the m in them would be
        // read as a month.
        if (startsWithNoCase(p, i, QLatin1StringView("ampm"))) {
            tokens.append({Kind::Marker, 4, QString()});
            i += 4;
            continue;
        }
        if (startsWithNoCase(p, i, QLatin1StringView("am/pm"))) {
            // The case of the first letter decides for the whole marker: "Am/pm" is written as AM
            // or PM.
            const bool low = c.isLower();
            tokens.append({Kind::Marker, 5, low ? QStringLiteral("am/pm") : QStringLiteral("AM/PM")});
            i += 5;
            continue;
        }
        if (startsWithNoCase(p, i, QLatin1StringView("a/p"))) {
            tokens.append({Kind::Marker, 3, c.isLower() ? QStringLiteral("a/p") : QStringLiteral("A/P")});
            i += 3;
            continue;
        }
        Kind kind = Kind::Literal;
        int longest = 0;
        switch (lower) {
        case u'd': kind = Kind::Day; longest = 4; break;
        case u'm': kind = Kind::Month; longest = 4; break;
        case u'y': kind = Kind::Year; longest = 4; break;
        case u'h': kind = Kind::Hour; longest = 2; break;
        case u'n': kind = Kind::Minute; longest = 2; break;
        case u's': kind = Kind::Second; longest = 2; break;
        default: break;
        }
        if (kind == Kind::Literal) {
            literal(p.mid(i, 1));
            ++i;
            continue;
        }
        // A run ends at the longest form of its letter, so "ddddd" is read as dddd followed by d.
        qsizetype run = 0;
        while (i + run < n && p.at(i + run).toLower() == QChar(lower) && run < longest)
            ++run;
        int count = int(run);
        // The year has no three-letter form: yyy is yy followed by y.
        if (kind == Kind::Year && count == 3)
            count = 2;
        tokens.append({kind, count, QString()});
        // Advances by count, not by run, so that the third y of yyy is read again as a token of
        // its own. For 5 February 2024, yyy gives "24" and then "36", the day of the year.
        i += count;
    }
    // m and mm after an hour token are the minutes, whatever literal text stands between.
    Kind previous = Kind::Literal;
    for (Token &t : tokens) {
        if (t.kind == Kind::Literal || t.kind == Kind::Verbatim)
            continue;
        // In "hh:mm" the mm follows an hour and becomes minutes; in "dd/mm/yy" it follows a day
        // and stays the month. The names mmm and mmmm are never turned into minutes.
        if (t.kind == Kind::Month && t.count <= 2 && previous == Kind::Hour)
            t.kind = Kind::Minute;
        // Stores the changed kind, so in "hh:mm:mm" the second mm follows minutes, not an hour,
        // and remains a month.
        previous = t.kind;
    }
    return tokens;
}

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

QString number(int value, int count)
{
    return count >= 2 ? twoDigits(value) : QString::number(value);
}

} // namespace

// A short format of "dd.MM.yyyy" gives ".". The slash is used when no two numeric date fields
// stand side by side with text between them.
QString DateSeparator(const QLocale &locale)
{
    const QList<QtField> fields = qtFields(locale.dateFormat(QLocale::ShortFormat));
    // Starts at the second field, because text before the first one is a prefix and not a
    // separator.
    for (qsizetype k = 1; k < fields.size(); ++k)
        if (isNumericDateField(fields.at(k - 1)) && isNumericDateField(fields.at(k)) && !fields.at(k).before.isEmpty())
            return fields.at(k).before;
    return QStringLiteral("/");
}

QString TimeSeparator(const QLocale &locale)
{
    const QList<QtField> fields = qtFields(locale.timeFormat(QLocale::ShortFormat));
    for (qsizetype k = 1; k < fields.size(); ++k) {
        const QChar hour = fields.at(k - 1).letter;
        // In Qt formats the small m stands for minutes and the capital M for months, so only the
        // small one is accepted here.
        if ((hour == u'h' || hour == u'H') && fields.at(k).letter == u'm' && !fields.at(k).before.isEmpty())
            return fields.at(k).before;
    }
    return QStringLiteral(":");
}

QString Format(const QDateTime &when, QStringView pattern, const QLocale &locale)
{
    const QList<Token> tokens = tokenize(pattern);
    bool twelveHour = false;
    // A marker usually stands after the hour it affects, so the whole pattern is searched before
    // anything is written. One marker puts every hour in the pattern on the twelve-hour clock.
    for (const Token &t : tokens)
        twelveHour = twelveHour || t.kind == Kind::Marker;

    const QDate date = when.date();
    const QTime time = when.time();
    // Noon itself counts as afternoon, midnight as morning.
    const bool afternoon = time.hour() >= 12;
    QString dateSeparator;
    QString timeSeparator;
    QString out;
    out.reserve(pattern.size() * 2);
    for (const Token &t : tokens) {
        switch (t.kind) {
        case Kind::Literal:
            // Slashes and colons stand for the locale's separators. Each is looked up when first
            // needed and kept for the rest of the pattern; a null string means it has not been
            // looked up yet.
            for (QChar c : t.text) {
                if (c == u'/') {
                    if (dateSeparator.isNull())
                        dateSeparator = DateSeparator(locale);
                    out += dateSeparator;
                } else if (c == u':') {
                    if (timeSeparator.isNull())
                        timeSeparator = TimeSeparator(locale);
                    out += timeSeparator;
                } else {
                    out += c;
                }
            }
            break;
        case Kind::Verbatim:
            out += t.text;
            break;
        case Kind::Day:
            // One or two letters give the day of the month, so the 5th is "5" or "05"; three or
            // four give the short or long name of the weekday.
            if (t.count <= 2)
                out += number(date.day(), t.count);
            else
                out += locale.dayName(date.dayOfWeek(), t.count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case Kind::Month:
            if (t.count <= 2)
                out += number(date.month(), t.count);
            else
                out += locale.monthName(date.month(), t.count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case Kind::Year:
            // A single y is the day of the year, not a short year. Two give the last two digits,
            // so 2005 becomes "05", and four give the year padded to at least four digits.
            if (t.count == 1)
                out += QString::number(date.dayOfYear());
            else if (t.count == 2)
                out += twoDigits(date.year() % 100);
            else
                out += QString::number(date.year()).rightJustified(4, u'0');
            break;
        case Kind::Hour: {
            int hour = time.hour();
            if (twelveHour) {
                // Hours 0 and 12 both become 12, and 13 becomes 1.
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += number(hour, t.count);
            break;
        }
        case Kind::Minute:
            out += number(time.minute(), t.count);
            break;
        case Kind::Second:
            out += number(time.second(), t.count);
            break;
        case Kind::Marker:
            // An empty text marks the AMPM form, which takes the locale's own words. The other
            // forms hold both texts around a slash, the first for the morning and the second for
            // the afternoon.
            if (t.text.isEmpty())
                out += afternoon ? locale.pmText() : locale.amText();
            else
                out += t.text.section(u'/', afternoon ? 1 : 0, afternoon ? 1 : 0);
            break;
        }
    }
    return out;
}

// The order of the list is fixed, and entries with both date and time join two formatted parts
// with a space. At 14:07, "hh:mm AMPM" gives "02:07" followed by the locale's afternoon text,
// while plain "hh:mm" gives 14 and 07 around the locale's time separator.
QStringList TimeDateEntries(const QDateTime &when, const QLocale &locale)
{
    const auto f = [&](const char *pattern) { return Format(when, QString::fromLatin1(pattern), locale); };
    return {
        f("dd/mm/yy"),
        f("dd mmmm yyyy"),
        f("dd mmmm, yyyy"),
        f("mmmm dd, yyyy"),
        f("dd/mmm/yy"),
        f("mmmm, yy"),
        f("mmm/yy"),
        f("dd/mm/yy") + u' ' + f("hh:mm"),
        f("dd/mm/yy") + u' ' + f("hh:mm:ss"),
        f("hh:mm"),
        f("hh:mm:ss"),
        f("hh:mm AMPM"),
        f("hh:mm:ss AMPM"),
    };
}

} // namespace DatePattern
