/*
 * Works out what the editors over a cell offer and show, from texts and read-only grids, without
 * touching a widget. ChoosePickerEntry turns a cell's text into a picker index and text; the list
 * builders turn a points or boundaries table into entries, among which FindPointReference then
 * looks for the cell's text.
 */
#include "editing/cell_editing/picker_choice.h"

#include "common/numbers.h"
#include "common/style_tables.h"
#include "platform/grid_model.h"

namespace veredan {

namespace {

// An empty result means no radius above 0, and ChoosePickerEntry goes on to its later cases. A
// radius typed as 2.50 comes back as 2.5.
QString freeSymbolText(const QString& cellText) {
    double radius = 0;
    const QString name = ParsePointSymbol(cellText, radius);
    if (radius <= 0) return QString();
    return (name + QLatin1Char(' ') + QString::number(radius)).trimmed();
}

}  // namespace

PickerChoice ChoosePickerEntry(int pickerKind, const QStringList& entries, const QString& cellText) {
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].compare(cellText, Qt::CaseInsensitive) == 0) return {i, entries[i]};
    }
    const int last = int(entries.size()) - 1;
    const QString trimmed = cellText.trimmed();
    if (pickerKind == 3 && ReadLeadingNumber(trimmed) > 0) return {last, cellText};
    // The comma becomes a point for the test only: 0,25 reads as 0.25 and is returned with its
    // comma. A width of 0 fails the test and is kept as plain text.
    if (pickerKind == 2 && ReadLeadingNumber(QString(trimmed).replace(QLatin1Char(','), QLatin1Char('.'))) > 0)
        return {last, cellText};
    if (pickerKind == 1) {
        const QString symbol = freeSymbolText(cellText);
        if (!symbol.isEmpty()) return {last, symbol};
    }
    if (trimmed.isEmpty() || entries.isEmpty()) return {0, entries.value(0)};
    return {-1, cellText};
}

QStringList PointReferenceEntries(const GridModel& points) {
    QStringList entries;
    entries.reserve(std::max(points.rows() - 1, 0));
    const QString dash = QStringLiteral("-");
    for (int row = 1; row < points.rows(); ++row) {
        const QString x = points.textMatrix(row, 3).trimmed();
        const QString y = points.textMatrix(row, 4).trimmed();
        // Skipped rows leave no gap, so an entry's index is not its grid row.
        if (x.isEmpty() || y.isEmpty() || x == dash || y == dash) continue;
        const QString point = points.textMatrix(row, 2).trimmed();
        if (!point.isEmpty()) {
            entries.append((points.textMatrix(row, 1).trimmed() + QStringLiteral(" | ") + point).trimmed());
        } else {
            entries.append(QStringLiteral("Строка ") + points.textMatrix(row, 0).trimmed());
        }
    }
    return entries;
}

int FindPointReference(const QStringList& entries, const QString& cellText) {
    const QString wanted = cellText.trimmed();
    if (wanted.isEmpty()) return -1;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].compare(wanted, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QStringList PartDesignationEntries(const QString& parcelNumber, const GridModel& boundaries) {
    int contours = 0;
    for (int row = 1; row < boundaries.rows(); ++row)
        if (boundaries.textMatrix(row, 3).trimmed().startsWith(QStringLiteral("Контур"))) ++contours;
    QStringList entries;
    for (int k = 1; k <= std::max(contours, 1); ++k)
        entries.append((parcelNumber + QStringLiteral("/чзу") + QString::number(k)).trimmed());
    return entries;
}

}  // namespace veredan
