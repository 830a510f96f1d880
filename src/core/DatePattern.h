#pragma once

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QStringView>

// The date and time pattern language of the Time and Date dialog:
//   d dd        day of the month, without and with a leading zero; ddd dddd the short and long day name
//   m mm        month number; mmm mmmm the short and long month name
//   m mm        after an hour token (other characters may stand between): the minutes; n nn always
//   y yy yyyy   day of the year, two-digit year, four-digit year
//   h hh        hour; s ss seconds
//   AMPM        the locale's morning or afternoon marker; AM/PM am/pm A/P a/p the fixed English ones;
//               any of them puts the hours on the 12-hour clock
//   /  :        the locale's date and time separators
//   "text" \c   copied as written
// Letters match in either case; every other character is copied.
namespace DatePattern {

QString Format(const QDateTime &when, QStringView pattern, const QLocale &locale = QLocale());

// The separators the locale writes between the numbers of a short date and between hours and minutes.
QString DateSeparator(const QLocale &locale);
QString TimeSeparator(const QLocale &locale);

// The 13 ready-made entries of the Time and Date dialog, in order.
QStringList TimeDateEntries(const QDateTime &when, const QLocale &locale = QLocale());

} // namespace DatePattern
