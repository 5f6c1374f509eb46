#include "drawing/point_tools/unnamed_point_numbering.h"

#include "common/exact_place_index.h"
#include "common/number_cell.h"
#include "common/numbers.h"
#include "drawing/document_point_numbers.h"
#include "platform/grid_model.h"
#include "platform/prompts.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <utility>
#include <vector>

namespace veredan {
namespace {

// The tables this numbering knows: designation, X and Y columns.
struct NumberedTableColumns {
    const char16_t* tableKey;
    int nameColumn;
    int xColumn;
    int yColumn;
};
constexpr NumberedTableColumns kNumberedTables[] = {{u"ЧТочки", 2, 3, 4}};

// How many places ahead the exact-place index is asked to fetch its memory.
constexpr std::size_t kLookAhead = 16;

// The prefix followed by the number's decimal digits, in one allocation.
QString numberedDesignation(QStringView prefix, std::int64_t number) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    QString name(prefix.size() + (end - digits), Qt::Uninitialized);
    QChar* out = std::copy(prefix.begin(), prefix.end(), name.data());
    for (const char* d = digits; d != end; ++d) *out++ = QLatin1Char(*d);
    return name;
}

}  // namespace

int NumberUnnamedPoints(const QString& tableKey, GridModel& grid, int firstRow, int lastRow, Prompts& prompts,
                        const DocumentPointNumbers& points, const QString& currentTabName) {
    if (prompts.message({QStringLiteral("Пронумеровать точки? (отмена будет невозможна)"), MessageButtons::YesNo,
                         MessageIcon::Question, 1}) != Answer::Yes) {
        return 0;
    }
    const auto columns = std::find_if(std::begin(kNumberedTables), std::end(kNumberedTables),
                                      [&](const NumberedTableColumns& c) { return tableKey == QStringView(c.tableKey); });
    if (columns == std::end(kNumberedTables)) return 0;

    const QString firstName = grid.textMatrix(firstRow, columns->nameColumn).trimmed();
    const QString prefix =
        firstName.isEmpty() || firstName.toUpper().startsWith(QStringLiteral("Н")) ? QStringLiteral("н") : QString();
    TablePointsAndNextNumber table = points.tablePointsAndNextNumber(currentTabName);
    std::int64_t nextNumber = table.nextFree;
    const std::vector<KnownPoint>& records = table.points;

    // Designations by place; the first point at a place has precedence. The
    // index holds a table point's position in records, or for a designation
    // given in this run -1 - its position in designations.
    const int first = std::max(1, firstRow);
    const int last = std::min(lastRow, grid.rows() - 1);
    const std::size_t rangeRows = std::size_t(std::max(0, last - first + 1));
    ExactPlaceIndex known(records.size() + rangeRows);
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i + kLookAhead < records.size()) known.prefetch(records[i + kLookAhead].x, records[i + kLookAhead].y);
        known.insertIfAbsent(records[i].x, records[i].y, std::int32_t(i));
    }

    // Each row reads only its own designation, so the designations are written
    // together at the end, with one change notice for the column. Rows are
    // read a batch at a time and their places looked up after the whole batch
    // is read, so the index's memory is fetched while the cells are read.
    std::vector<std::pair<int, QString>> designations;
    designations.reserve(rangeRows);
    struct RowPlace {
        int row;
        double x;
        double y;
    };
    std::array<RowPlace, kLookAhead> batch;
    for (int row = first; row <= last;) {
        std::size_t count = 0;
        for (; row <= last && count < batch.size(); ++row) {
            // The cells are only looked at here; the grid changes at the end.
            if (!grid.cellTextRef(row, columns->nameColumn).isEmpty()) continue;
            // A separator row, or a coordinate that is no number, makes no point.
            const CoordinateCell x = ReadCoordinateCell(grid.cellTextRef(row, columns->xColumn));
            if (!x.isNumber()) continue;
            const CoordinateCell y = ReadCoordinateCell(grid.cellTextRef(row, columns->yColumn));
            if (!y.isNumber()) continue;
            batch[count] = {row, x.value, y.value};
            known.prefetch(batch[count].x, batch[count].y);
            ++count;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const auto [placeRow, x, y] = batch[i];
            const std::optional<std::int32_t> match = known.find(x, y);
            QString name;
            if (match) {
                name = *match >= 0 ? records[std::size_t(*match)].pointName
                                   : designations[std::size_t(-1 - *match)].second;
            }
            if (name.isEmpty()) {
                // Later rows at this place take the same designation.
                name = numberedDesignation(prefix, nextNumber++);
                known.assign(x, y, -1 - std::int32_t(designations.size()));
            }
            designations.emplace_back(placeRow, std::move(name));
        }
    }
    grid.setColumnTexts(columns->nameColumn, designations);
    return int(designations.size());
}

}  // namespace veredan
