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
    const QString trimmed = text.trimmed();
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
    if (parts[2].size() == 2)
        year += year < 30 ? 2000 : 1900;
    return QDate(year, month, day);
}

}  // namespace veredan
