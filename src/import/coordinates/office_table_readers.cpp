/*
 * Turns a word-processor table or a sheet's cells into a list of points, each with a designation,
 * X and Y. Both readers take the row range and the columns from the import settings, reserve room,
 * walk the rows, turn cells into text or numbers with the helpers and hand each point to a
 * PointListBuilder, whose content they return. They differ in what counts as an empty row and in
 * whether such a row can end the reading.
 */
#include "import/coordinates/office_table_readers.h"

#include <algorithm>

#include "common/numbers.h"
#include "import/coordinates/point_list_builder.h"
#include "platform/office/office_sheet.h"
#include "platform/office/office_text_table.h"

namespace veredan {

namespace {

const QChar kBel(7);
const QChar kNoBreakSpace(0x00A0);

QString wordDesignation(const std::optional<QString>& cell) {
    if (!cell) return QString();
    QString text = *cell;
    text.remove(QLatin1Char('\r'));
    text.remove(kBel);
    return text;
}

// Non-breaking spaces go first because they would cut a grouped number short: with one after the
// 1, "1 234,5" becomes "1234,5" and is read as 1234.5. A missing cell gives 0.
double wordCoordinate(const std::optional<QString>& cell) {
    if (!cell) return 0;
    QString text = *cell;
    text.remove(kNoBreakSpace);
    return ReadLeadingNumberIn(text, true);
}

// QChar::isSpace covers CR and the non-breaking space but not BEL, hence the separate test. A cell
// of only such marks counts as empty, as does an empty text.
bool holdsNothing(const QString& text) {
    for (const QChar c : text) {
        if (!c.isSpace() && c != kBel) return false;
    }
    return true;
}

QString sheetText(const OfficeCellValue& value) {
    switch (value.kind) {
    case OfficeCellValue::Kind::Text: return value.text;
    case OfficeCellValue::Kind::Number: return NumberToText(value.number);
    case OfficeCellValue::Kind::Boolean: return value.boolean ? QStringLiteral("True") : QStringLiteral("False");
    case OfficeCellValue::Kind::Empty:
    case OfficeCellValue::Kind::Unreadable: break;
    }
    return QString();
}

// Whether the value turned into text would be empty.
bool holdsNoText(const OfficeCellValue& value) {
    // Has to match sheetText kind by kind; it spares formatting a number just to test it for
    // emptiness.
    switch (value.kind) {
    case OfficeCellValue::Kind::Text: return value.text.isEmpty();
    case OfficeCellValue::Kind::Number:
    case OfficeCellValue::Kind::Boolean: return false;
    case OfficeCellValue::Kind::Empty:
    case OfficeCellValue::Kind::Unreadable: break;
    }
    return true;
}

}  // namespace

CoordinateFileContent ReadWordTable(const OfficeTextTable* table, TableImportSettings& settings, qsizetype maxPoints) {
    PointListBuilder builder(maxPoints);
    if (!table) {
        builder.refuse(QStringLiteral("В данном документе нет таблиц."));
        return builder.take();
    }
    const int first = settings.lImportRows[0];
    const auto [xColumn, yColumn, nameColumn] = settings.lImportColumns;
    // The checks form one chain, so only the first failure is reported. The designation column is
    // not checked here; a number of 0 or less means there is none.
    if (table->rowCount() < first) {
        builder.refuse(QStringLiteral("Номер начальной строки больше общего количества строк в таблице."));
    } else if (xColumn > table->columnCount()) {
        builder.refuse(QStringLiteral("Номер столбца X больше количества столбцов в таблице."));
    } else if (yColumn > table->columnCount()) {
        builder.refuse(QStringLiteral("Номер столбца Y больше количества столбцов в таблице."));
    }
    if (builder.refused()) return builder.take();
    // The caller's settings change only after the checks, so a refused table leaves them as they
    // were.
    if (table->rowCount() < settings.lImportRows[1]) settings.lImportRows[1] = table->rowCount();
    // With bImportToEmptyRow the walk goes on to the table's end; empty rows on the way are passed
    // over and do not end it.
    const int last = settings.bImportToEmptyRow ? table->rowCount() : settings.lImportRows[1];
    // Rows 3 to 10 give 10 - 3 + 1 = 8; a last row 2 with a first row 5 gives -2, raised to 0.
    builder.reserve(std::max<qsizetype>(qsizetype(last) - first + 1, 0));
    // Rows are 1-based: a first row below 1 fails the condition at once and no row is read.
    for (int row = first; row <= last && row >= 1; ++row) {
        const std::optional<QString> x = table->cellText(row, xColumn);
        const std::optional<QString> y = table->cellText(row, yColumn);
        const std::optional<QString> name = nameColumn > 0 ? table->cellText(row, nameColumn) : std::nullopt;
        if (holdsNothing(x.value_or(QString())) && holdsNothing(y.value_or(QString())) &&
            holdsNothing(name.value_or(QString()))) {
            row = std::min(table->lastRowOfRun(row), last);  // its repeats are empty too
            continue;  // an empty row is no point at the origin
        }
        if (!builder.append(row, wordDesignation(name), wordCoordinate(x), wordCoordinate(y))) break;
    }
    return builder.take();
}

CoordinateFileContent ReadExcelTable(const OfficeSheet& sheet, const TableImportSettings& settings,
                                     qsizetype maxPoints) {
    PointListBuilder builder(maxPoints);
    const std::optional<int> xColumn = SheetColumnNumber(settings.sImportColumnLetters[0].trimmed());
    const std::optional<int> yColumn = SheetColumnNumber(settings.sImportColumnLetters[1].trimmed());
    const std::optional<int> nameColumn = SheetColumnNumber(settings.sImportColumnLetters[2].trimmed());
    const auto cell = [&sheet](const std::optional<int>& column, int row) {
        return column ? sheet.cell(*column, row) : OfficeCellValue();
    };
    // A number cell is taken as it is: its text would only be read back.
    const auto coordinate = [](const OfficeCellValue& value) {
        if (value.kind == OfficeCellValue::Kind::Number) return value.number;
        return ReadLeadingNumberIn(sheetText(value), true);
    };
    // Rows past the sheet's last one are empty: to the empty row they end the
    // reading, to a last row they would all be passed over.
    const int first = std::max(settings.lImportRows[0], 1);
    const int last = settings.bImportToEmptyRow ? sheet.lastRow() : std::min(settings.lImportRows[1], sheet.lastRow());
    builder.reserve(std::max<qsizetype>(qsizetype(last) - first + 1, 0));
    for (int row = first; row <= last; ++row) {
        const OfficeCellValue y = cell(yColumn, row);
        QString name = sheetText(cell(nameColumn, row));
        // X takes no part in the test, so a row with X alone counts as empty. A Y cell holding
        // only a space is text and keeps the row.
        if (holdsNoText(y) && name.isEmpty()) {
            if (settings.bImportToEmptyRow) break;
            continue;
        }
        if (!builder.append(row, std::move(name), coordinate(cell(xColumn, row)), coordinate(y))) break;
    }
    return builder.take();
}

}  // namespace veredan
