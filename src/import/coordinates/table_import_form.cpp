/*
 * Turns stored table import settings into the texts of the dialog's boxes and back.
 * LoadTableImportForm fills the form; after editing, ConfirmTableImportForm tests it and gives
 * either a message or a new settings value, without changing its arguments. The two key filters
 * judge single characters during typing and know nothing of the form.
 */
#include "import/coordinates/table_import_form.h"

#include <algorithm>
#include <climits>

#include "common/numbers.h"

namespace veredan {

namespace {

constexpr double kMaxRow = 65536;

// A box read as a number: trimmed, "0" put in front, the leading number.
double boxNumber(const QString& text) { return ReadLeadingNumber(QStringLiteral("0") + text.trimmed()); }

// Clamped before the cast, since converting a double beyond int's range is undefined. Column
// numbers have no upper test, and the last row has none when reading to an empty row: 5000000000
// becomes 2147483647.
int wholeNumber(double value) {
    const double rounded = RoundHalfEven(value, 0);
    return int(std::clamp(rounded, double(INT_MIN), double(INT_MAX)));
}

}  // namespace

TableImportForm LoadTableImportForm(const TableImportSettings& settings, TableImportLayout layout) {
    TableImportForm form;
    form.layout = layout;
    for (int i = 0; i < 3; ++i) {
        form.columnTexts[i] = layout == TableImportLayout::WordTable ? QString::number(settings.lImportColumns[i])
                                                                     : settings.sImportColumnLetters[i];
    }
    form.rowTexts = {QString::number(settings.lImportRows[0]), QString::number(settings.lImportRows[1])};
    form.toEmptyRow = settings.bImportToEmptyRow;
    return form;
}

std::variant<QString, TableImportSettings> ConfirmTableImportForm(const TableImportForm& form,
                                                                  const TableImportSettings& current) {
    const bool word = form.layout == TableImportLayout::WordTable;
    const QString x = form.columnTexts[0].trimmed();
    const QString y = form.columnTexts[1].trimmed();
    const QString name = form.columnTexts[2].trimmed();
    // boxNumber() turns an empty box into 0, and also -3, which it reads as 0-3, so both count as
    // no column chosen.
    if (word ? boxNumber(x) == 0 : x.isEmpty()) return QStringLiteral("Не выбран столбец для ввода координаты X.");
    if (word ? boxNumber(y) == 0 : y.isEmpty()) return QStringLiteral("Не выбран столбец для ввода координаты Y.");
    if (!word) {
        if (x.size() > 2) return QStringLiteral("Некорректное наименование столбца для ввода координаты X.");
        if (y.size() > 2) return QStringLiteral("Некорректное наименование столбца для ввода координаты Y.");
        if (name.size() > 2) return QStringLiteral("Некорректное наименование столбца для ввода наименований точек.");
        if (x == y) return QStringLiteral("Столбцы для ввода координат X и Y совпадают.");
    }
    const double first = boxNumber(form.rowTexts[0]);
    const double last = boxNumber(form.rowTexts[1]);
    if (first == 0 || first > kMaxRow) return QStringLiteral("Некорректный номер начальной строки.");
    if (!form.toEmptyRow && (last == 0 || last > kMaxRow)) return QStringLiteral("Некорректный номер конечной строки.");
    // Equal rows pass: 4 to 4 is accepted, 5 to 4 is not.
    if (!form.toEmptyRow && first > last) return QStringLiteral("Номер конечной строки меньше, чем номер начальной строки.");

    // The copy keeps the other layout's columns as they were.
    TableImportSettings settings = current;
    for (int i = 0; i < 3; ++i) {
        if (word) settings.lImportColumns[i] = wholeNumber(boxNumber(form.columnTexts[i]));
        else settings.sImportColumnLetters[i] = form.columnTexts[i];
    }
    settings.lImportRows = {wholeNumber(first), wholeNumber(last)};
    settings.bImportToEmptyRow = form.toEmptyRow;
    return settings;
}

std::optional<QChar> FilterColumnLetterKey(QChar typed) {
    if (typed == QChar(8)) return typed;
    const QChar upper = typed.toUpper();
    // A Cyrillic В looks like a Latin B but lies outside A to Z and is refused.
    if (upper >= QLatin1Char('A') && upper <= QLatin1Char('Z')) return upper;
    return std::nullopt;
}

bool AcceptsNumberKey(QChar typed) {
    return typed == QChar(8) || (typed >= QLatin1Char('0') && typed <= QLatin1Char('9'));
}

}  // namespace veredan
