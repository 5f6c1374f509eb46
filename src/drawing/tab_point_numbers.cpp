#include "drawing/tab_point_numbers.h"

#include <QTabBar>

#include <cmath>
#include <limits>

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

bool noValue(const QString& cleaned) { return cleaned.isEmpty() || cleaned == QLatin1String("-"); }

double pointNumberOf(const QString& designation) {
    const QChar first = designation.front();
    const bool newPoint = first == QChar(0x043D) || first == QChar(0x041D);  // "н", "Н"
    if (newPoint && ReadLeadingNumber(designation) == 0.0) return ReadLeadingNumber(designation.mid(1));
    return ReadLeadingNumber(designation);
}

}  // namespace

std::vector<KnownPoint> TabPointNumbers::tablePointRecords(const QString& currentTabName) const {
    return GridPointNumbers(drawingTables(m_pages)).tablePointRecords(currentTabName);
}

std::int32_t TabPointNumbers::nextFreePointNumber() const {
    return GridPointNumbers(drawingTables(m_pages)).nextFreePointNumber();
}

std::vector<KnownPoint> GridPointNumbers::tablePointRecords(const QString& currentTabName) const {
    std::vector<KnownPoint> points;
    const bool numbersAlone = currentTabName == kDrawingSection;
    for (const GridModel* grid : m_tables) {
        for (int r = 1; r < grid->rows(); ++r) {
            const QString name = CleanCellText(grid->textMatrix(r, kPointNameColumn), false);
            const QString x = CleanCellText(grid->textMatrix(r, kXColumn), false);
            const QString y = CleanCellText(grid->textMatrix(r, kYColumn), false);
            if (noValue(name) || noValue(x) || noValue(y)) continue;
            if (!numbersAlone && FilterNumberChars(name, 1).isEmpty()) continue;
            points.push_back({ReadLeadingNumberAcceptingComma(x), ReadLeadingNumberAcceptingComma(y), name});
        }
    }
    return points;
}

std::int32_t GridPointNumbers::nextFreePointNumber() const {
    double largest = 0.0;
    for (const GridModel* grid : m_tables) {
        for (int r = 1; r < grid->rows(); ++r) {
            const QString designation = grid->textMatrix(r, kPointNameColumn);
            if (designation.isEmpty()) continue;
            largest = std::max(largest, std::nearbyint(pointNumberOf(designation)));
        }
    }
    constexpr double kLargestNumber = std::numeric_limits<std::int32_t>::max() - 1;
    return static_cast<std::int32_t>(std::min(largest, kLargestNumber)) + 1;
}

}  // namespace veredan
