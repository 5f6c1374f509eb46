#pragma once

#include <QDate>
#include <QString>

namespace veredan {

// The program's one written date form, "dd.MM.yyyy", independent of locale.
QString FormatDate(const QDate& date);

// Reads a date written as day, month and year, in that order, separated by
// ".", "/", "-", "," or blanks (blanks around a separator are allowed). The
// day and month have one or two digits, the year four, or two (00-29 are
// 2000-2029, 30-99 are 1930-1999). A time of day after the date ("0:00:00",
// "12:30") is passed over: stored dates may carry one.
// Returns an invalid QDate when the text is no such date.
QDate ReadDate(const QString& text);

}  // namespace veredan
