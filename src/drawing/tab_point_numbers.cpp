/*
 * Gathers named points and the next free point number from the drawing section's point tables.
 * TabPointNumbers collects the tables from the tab strip anew on each call and passes them to a
 * temporary GridPointNumbers, so nothing is cached and an answer reflects the cells at that
 * moment. The three queries share one pass, readTables, and differ in what they ask of it.
 * GridPointNumbers holds plain pointers, so the grids must outlive it.
 */
#include "drawing/tab_point_numbers.h"

#include <QTabBar>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "common/number_cell.h"
#include "common/numbers.h"
#include "common/text_helpers.h"
#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "document/element_numbers.h"
#include "platform/grid_checks.h"
#include "platform/grid_model.h"

namespace veredan {

namespace {

const QString kDrawingSection = QStringLiteral("Чертеж");
constexpr int kPointNameColumn = 2;
constexpr int kXColumn = 3;
constexpr int kYColumn = 4;

// The non-empty point tables of the present drawing copies, in tab order.
std::vector<const GridModel*> drawingTables(const DocumentPages& pages) {
    std::vector<const GridModel*> tables;
    const DocumentDefinition& definition = pages.definition();
    const int kind = definition.НомерРаздела(kDrawingSection);
    const int field = definition.НомерЗакладки(QStringLiteral("ЧТочки"));
    // Without a tab strip there are no tables, which leads to no points and a next number of 1.
    const int tabCount = pages.tabStrip() ? pages.tabStrip()->count() : 0;
    for (int i = 0; i < tabCount; ++i) {
        if (pages.tabKey(i) != kDrawingSection) continue;
        const int copy = pages.tabCopy(i);
        if (!pages.state().copyPresent(kind, copy)) continue;
        const GridModel* grid = pages.grid(elementNumber(copy, field));
        if (grid && !IsGridEmpty(grid, 0)) tables.push_back(grid);
    }
    return tables;
}

// The designation must not be empty, since front() is read at once; readTables skips empty ones
// beforehand. For "н7" the text as a whole reads as 0, so the number is taken from behind the
// letter and gives 7, while "12а" gives 12 directly.
double pointNumberOf(const QString& designation) {
    const QChar first = designation.front();
    const bool newPoint = first == QChar(0x043D) || first == QChar(0x041D);  // "н", "Н"
    if (newPoint && ReadLeadingNumber(designation) == 0.0)
        return ReadLeadingNumberIn(QStringView(designation).mid(1), false);
    return ReadLeadingNumber(designation);
}

// The value of a coordinate cell, or none when it holds no number.
std::optional<double> coordinateOf(const GridModel& grid, int row, int col) {
    const CoordinateCell cell = ReadCoordinateCell(grid.cellTextRef(row, col));
    if (!cell.isNumber()) return std::nullopt;
    return cell.value;
}

}  // namespace

std::vector<KnownPoint> TabPointNumbers::tablePointRecords(const QString& currentTabName) const {
    return GridPointNumbers(drawingTables(m_pages)).tablePointRecords(currentTabName);
}

std::int32_t TabPointNumbers::nextFreePointNumber() const {
    return GridPointNumbers(drawingTables(m_pages)).nextFreePointNumber();
}

TablePointsAndNextNumber TabPointNumbers::tablePointsAndNextNumber(const QString& currentTabName) const {
    return GridPointNumbers(drawingTables(m_pages)).tablePointsAndNextNumber(currentTabName);
}

std::vector<KnownPoint> GridPointNumbers::tablePointRecords(const QString& currentTabName) const {
    return readTables(&currentTabName).points;
}

std::int32_t GridPointNumbers::nextFreePointNumber() const { return readTables(nullptr).nextFree; }

TablePointsAndNextNumber GridPointNumbers::tablePointsAndNextNumber(const QString& currentTabName) const {
    return readTables(&currentTabName);
}

// A null pointsForTab means that just the next number is wanted: the points stay empty and no
// coordinate is read.
TablePointsAndNextNumber GridPointNumbers::readTables(const QString* pointsForTab) const {
    TablePointsAndNextNumber answer;
    const bool numbersAlone = pointsForTab && *pointsForTab == kDrawingSection;
    if (pointsForTab) {
        std::size_t rows = 0;
        // Row 0 is the heading and holds no point. The lower bound of 0 matters for a grid without
        // rows, where -1 cast to size_t would ask for an enormous reservation.
        for (const GridModel* grid : m_tables) rows += std::size_t(std::max(0, grid->rows() - 1));
        answer.points.reserve(rows);
    }
    // Starting at 0 keeps negative readings from counting, so the next free number is at least 1.
    double largest = 0.0;
    for (const GridModel* grid : m_tables) {
        for (int r = 1; r < grid->rows(); ++r) {
            QString designation = grid->textMatrix(r, kPointNameColumn);
            if (designation.isEmpty()) continue;
            // The number counts from the designation as it stands, the point's
            // name is the cleaned designation.
            largest = std::max(largest, std::nearbyint(pointNumberOf(designation)));
            // The number has been counted by now, before the filters below. A row "н15" with a
            // blank X yields no point but still pushes the next free number to 16.
            if (!pointsForTab) continue;
            if (!IsCleanCellText(designation)) {
                designation = CleanCellText(std::as_const(designation), false);
                if (HoldsNoValue(designation)) continue;
            }
            const std::optional<double> x = coordinateOf(*grid, r, kXColumn);
            if (!x) continue;
            const std::optional<double> y = coordinateOf(*grid, r, kYColumn);
            if (!y) continue;
            // On other tabs a bare "12" is left out of the points, though its number has been
            // counted above.
            if (!numbersAlone && FilterNumberChars(designation, 1).isEmpty()) continue;
            // The designation is moved from here, so it must not be read after this in the same
            // pass of the loop.
            answer.points.push_back({*x, *y, std::move(designation)});
        }
    }
    // One below the int32 maximum leaves room for the + 1: a designation 9999999999 is cut to
    // 2147483646 and the answer is 2147483647. The cut comes before the cast because converting an
    // out-of-range double to an integer is undefined.
    constexpr double kLargestNumber = std::numeric_limits<std::int32_t>::max() - 1;
    answer.nextFree = static_cast<std::int32_t>(std::min(largest, kLargestNumber)) + 1;
    return answer;
}

}  // namespace veredan
