/*
 * Writes dates as day.month.year text and reads such text back without consulting a locale.
 * Reading goes in stages: outer blanks and a trailing time of day are cut off, the rest is split
 * at its separators, and the parts are checked for digits and length before they become numbers.
 * The splitter judges nothing and hands on empty parts too, which the later checks refuse. Text
 * that fails a stage gives an invalid date, and formatting an invalid date gives an empty string.
 */
#include "common/dates.h"

#include <QStringList>

namespace veredan {
namespace {

bool isDateSeparator(QChar c) {
    return c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char(',');
}

bool allAsciiDigits(const QString& text) {
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    // Refusing empty text makes a doubled separator fail: "5..2024" has three parts, but the
    // middle one is empty.
    return !text.isEmpty();
}

// Cuts the text into the runs of characters between separators: one
// separator character, or a run of blanks, with optional blanks around it.
QStringList dateParts(const QString& text) {
    QStringList parts;
    QString current;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(' ') || isDateSeparator(c)) {
            qsizetype j = i;
            while (j < n && text.at(j) == QLatin1Char(' '))
                ++j;
            // Blanks before a separator belong to the same cut, so "5 . 3" gives "5" and "3" with
            // no empty part between.
            if (j < n && isDateSeparator(text.at(j))) {
                ++j;
                while (j < n && text.at(j) == QLatin1Char(' '))
                    ++j;
            }
            parts.append(current);
            current.clear();
            i = j;
        } else {
            current.append(c);
            ++i;
        }
    }
    parts.append(current);
    return parts;
}

bool isTimeNumber(QStringView text, int limit) {
    if (text.isEmpty() || text.size() > 2)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return text.toInt() < limit;
}

// "0:00:00", "12:30", "23:59:59": hours, minutes and optional seconds.
bool isTimeOfDay(QStringView text) {
    const QList<QStringView> parts = text.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    // Only the hour may have a single digit: "0:00" passes, "12:5" does not.
    return isTimeNumber(parts[0], 24) && parts[1].size() == 2 && isTimeNumber(parts[1], 60) &&
           (parts.size() == 2 || (parts[2].size() == 2 && isTimeNumber(parts[2], 60)));
}

// The text without a time of day after the date ("05.03.2024 0:00:00", as
// a date with a time is written by the platform's conversion to text).
QString withoutTimeOfDay(const QString& text) {
    const qsizetype blank = text.lastIndexOf(QLatin1Char(' '));
    // A date separated by blanks stays whole: the last piece of "05 03 2024" has no colon.
    if (blank < 0 || !isTimeOfDay(QStringView(text).mid(blank + 1)))
        return text;
    return text.left(blank).trimmed();
}

}  // namespace

QString FormatDate(const QDate& date) {
    if (!date.isValid())
        return QString();
    return QStringLiteral("%1.%2.%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QDate ReadDate(const QString& text) {
    const QString trimmed = withoutTimeOfDay(text.trimmed());
    const QStringList parts = dateParts(trimmed);
    if (parts.size() != 3)
        return QDate();
    for (const QString& part : parts) {
        if (!allAsciiDigits(part) || part.size() > 4)
            return QDate();
    }
    if (parts[0].size() > 2 || parts[1].size() > 2 || parts[2].size() == 1 || parts[2].size() == 3)
        return QDate();
    const int day = parts[0].toInt();
    const int month = parts[1].toInt();
    int year = parts[2].toInt();
    // 24 becomes 2024 and 85 becomes 1985.
    if (parts[2].size() == 2)
        year += year < 30 ? 2000 : 1900;
    // QDate makes an impossible day such as 31.02.2024 an invalid date.
    return QDate(year, month, day);
}

}  // namespace veredan
