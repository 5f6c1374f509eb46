#include "drawing/drawing_collector.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/number_cell.h"
#include "common/numbers.h"
#include "common/plane_geometry.h"
#include "common/text_helpers.h"
#include "editing/calculation/plot_area.h"
#include "platform/grid_model.h"

namespace veredan {

namespace {

const QString kNoLine = QStringLiteral("нет");
// A point reference by row: "Строка" (any letter case) and the row number.
const QString kRowWord = QStringLiteral("СТРОКА");

// The view without its leading and trailing blanks (U+0020 only), as TrimBlanks.
// Inlined: every cell and reference is trimmed, and most hold no blank.
[[gnu::always_inline]] inline QStringView trimBlanks(QStringView text) {
    const QChar* const data = text.data();
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && data[begin] == QLatin1Char(' ')) ++begin;
    while (end > begin && data[end - 1] == QLatin1Char(' ')) --end;
    return text.sliced(begin, end - begin);
}

// The cell's text without its leading and trailing blanks (U+0020 only), as
// TrimBlanks gives it; a text without such blanks is kept as it is.
inline QString trimmedBlanks(QString text) {
    const QStringView trimmed = trimBlanks(text);
    return trimmed.size() == text.size() ? std::move(text) : trimmed.toString();
}

// For each row of a point table, the index of the point made of it in the
// point list (-1 for a row that made none) and that point's coordinates: the
// line references look rows up in no particular order, and this small list
// answers them without a visit to the large records.
struct RowPoint {
    int point = -1;
    double x = 0.0;
    double y = 0.0;
};
using RowPoints = std::vector<RowPoint>;

// One configuration's point table, read row by row into the point list.
class PointTableCollector {
public:
    PointTableCollector(const DrawingTableConfig& config, const GridModel& grid, const DrawingTableSource& source,
                        std::vector<PointRecord>& points, RowPoints& rowPoints, std::vector<TableCell>& skipped)
        : m_config(config), m_grid(grid), m_source(source), m_points(points), m_rowPoints(rowPoints),
          m_skipped(skipped) {
        const double setting = ReadLeadingNumber(config.designation);
        m_designationIsNumber = setting != 0.0 || config.designation.trimmed() == QLatin1String("0");
        m_designationColumn = m_designationIsNumber ? static_cast<int>(setting) : 0;
        m_headerDesignations = m_designationColumn == 0 || m_designationColumn == config.pointColumn;
    }

    void collect() {
        const int lastRow = m_grid.rows() - 1;
        m_points.reserve(m_points.size() + static_cast<std::size_t>(std::max(lastRow, 0)));
        m_rowPoints.assign(static_cast<std::size_t>(std::max(lastRow + 1, 0)), RowPoint{});
        for (int r = 1; r <= lastRow; ++r) collectRow(r, lastRow);
    }

private:
    const QString& cell(int r, int c) const { return m_grid.cellTextRef(r, c); }

    // A row whose coordinate cells are both blank (once trimmed) may name the
    // designation of the points below it.
    void updateDesignation(int r, bool coordinatesBlank) {
        const QString& pointCell = cell(r, m_config.pointColumn);
        if (m_headerDesignations && coordinatesBlank && !HoldsNoValue(pointCell)) {
            m_designation = CleanCellText(pointCell, false);
        } else if (!m_headerDesignations && m_designationIsNumber && m_designationColumn > 0) {
            m_designation = CleanCellText(cell(r, m_designationColumn), false);
        }
        if (m_designation == QLatin1String("-")) m_designation.clear();
        if (m_designation.isEmpty() && !m_designationIsNumber && !m_config.designation.isEmpty()) {
            m_designation = m_source.fieldText(m_config.designation);
            if (m_designation == QLatin1String("-")) m_designation.clear();
        }
    }

    void collectRow(int r, int lastRow) {
        const CoordinateCell xRead = ReadCoordinateCell(cell(r, m_config.xColumn));
        const CoordinateCell yRead = ReadCoordinateCell(cell(r, m_config.yColumn));
        if (!m_config.styled) updateDesignation(r, xRead.trimmed.isEmpty() && yRead.trimmed.isEmpty());

        // A coordinate that does not read as a number is no point, as an
        // empty one; the row and column are told to the user.
        if (xRead.isWrong()) m_skipped.push_back({r, m_config.xColumn});
        if (yRead.isWrong()) m_skipped.push_back({r, m_config.yColumn});
        if (!xRead.isNumber() || !yRead.isNumber()) {
            if (r > 1 && !m_points.empty()) {
                m_points.back().lineStyle = kNoLine;
                m_contourOpen = false;
            }
            return;
        }

        const double x = xRead.value;
        const double y = yRead.value;
        m_rowPoints[static_cast<std::size_t>(r)] = {static_cast<int>(m_points.size()), x, y};
        if (m_config.styled) {
            const int y0 = m_config.yColumn;
            QString lineStyle = cell(r, y0 + 3);
            if (lineStyle.isEmpty()) lineStyle = kNoLine;
            const bool italic = !trimBlanks(cell(r, y0 + 5)).isEmpty();
            const bool underline = !trimBlanks(cell(r, y0 + 6)).isEmpty();
            PointRecord& point = m_points.emplace_back();
            point.x = x;
            point.y = y;
            point.underline = underline;
            point.italic = italic;
            point.parcelName = cell(r, 1);
            point.symbol = cell(r, y0 + 1);
            point.pointColor = cell(r, y0 + 2);
            point.lineStyle = std::move(lineStyle);
            point.lineColor = cell(r, y0 + 4);
            point.pointName = cell(r, m_config.pointColumn);
            point.tableKey = m_config.pointTable;
            point.row = r;
        } else {
            PointRecord& point = m_points.emplace_back();
            point.pointName = cell(r, m_config.pointColumn);
            point.x = x;
            point.y = y;
            point.row = r;
            point.tableKey = m_config.pointTable;
            point.symbol = QStringLiteral("окружн. зал.");
            point.pointColor = QStringLiteral("черный");
            point.lineStyle = QStringLiteral("сплошная");
            point.lineColor = m_config.defaultLineColor == 1 ? QStringLiteral("красный") : QStringLiteral("черный");
            point.parcelName = m_designation;
        }
        markContourEnd(r, lastRow);
    }

    // Contours end at a repeat of their first point or at the table's last
    // row. The point that changes the designation ends the previous contour
    // and opens the next one, so that contour's own repeated first point
    // closes it.
    void markContourEnd(int r, int lastRow) {
        PointRecord& point = m_points.back();
        if (!m_contourOpen) {
            openContour(point);
            return;
        }
        PointRecord& previous = m_points[m_points.size() - 2];
        if (point.parcelName != previous.parcelName) {
            previous.lineStyle = kNoLine;
            openContour(point);
            return;
        }
        if (r == lastRow || (point.x == m_referenceX && point.y == m_referenceY)) {
            point.lineStyle = kNoLine;
            m_contourOpen = false;
        }
    }

    void openContour(const PointRecord& first) {
        m_contourOpen = true;
        m_referenceX = first.x;
        m_referenceY = first.y;
    }

    const DrawingTableConfig& m_config;
    const GridModel& m_grid;
    const DrawingTableSource& m_source;
    std::vector<PointRecord>& m_points;
    RowPoints& m_rowPoints;
    std::vector<TableCell>& m_skipped;
    bool m_designationIsNumber = false;
    int m_designationColumn = 0;
    bool m_headerDesignations = false;
    QString m_designation;
    bool m_contourOpen = false;
    double m_referenceX = 0.0;
    double m_referenceY = 0.0;
};

// The "designation | point" pairs of a point table (columns 1 and 2, blanks
// around each trimmed): the first row of each pair. An open-addressing table
// of the pairs' hashes, built without a copy of any text; a hash match is
// confirmed by comparing the two texts themselves. A row that made a point
// of a styled table holds both texts in its record already (designation from
// column 1, point from column 2), so only the other rows are read again.
class PairIndex {
public:
    PairIndex(const DrawingTableConfig& config, const GridModel& points, const std::vector<PointRecord>& records,
              const RowPoints& rowPoints)
        : m_points(points), m_records(records), m_rowPoints(rowPoints),
          m_recordsHoldTexts(config.styled && config.pointColumn == 2),
          m_seed(QHashSeed::globalSeed()), m_key(foldedProduct(m_seed ^ 0xA0761D6478BD642FULL, 0xE7037ED1A0B428DBULL) | 1) {
        // A small table (at least a third free) stays in the cache.
        int bits = 4;
        while ((std::size_t{1} << bits) * 2 < 3 * static_cast<std::size_t>(std::max(points.rows(), 1))) ++bits;
        m_shift = 64 - bits;
        m_mask = (std::size_t{1} << bits) - 1;
        m_slots.assign(m_mask + 1, Slot{});
        for (int r = 1; r < points.rows(); ++r) {
            withTexts(r, [&](QStringView parcel, QStringView point) {
                const std::uint64_t hash = hashOf(parcel, point);
                // Only the first row of a pair goes in: the later ones would
                // never answer, and a table of one pair repeated would make
                // every probe walk all of them.
                std::size_t i = home(hash);
                for (; m_slots[i].row != 0; i = (i + 1) & m_mask) {
                    if (m_slots[i].hash == static_cast<std::uint32_t>(hash) && holdsPair(m_slots[i].row, parcel, point))
                        return;
                }
                m_slots[i] = {static_cast<std::uint32_t>(hash), r};
            });
        }
    }

    // The first row holding the pair, or 0.
    int find(QStringView parcel, QStringView point) const {
        const std::uint64_t fullHash = hashOf(parcel, point);
        const auto hash = static_cast<std::uint32_t>(fullHash);
        for (std::size_t i = home(fullHash); m_slots[i].row != 0; i = (i + 1) & m_mask) {
            const Slot& slot = m_slots[i];
            if (slot.hash == hash && holdsPair(slot.row, parcel, point)) return slot.row;
        }
        return 0;
    }

private:
    struct Slot {
        std::uint32_t hash = 0;  // the hash's low half, to skip most rows without their texts
        int row = 0;             // 0: free
    };
    // Both texts' UTF-16 code units, eight bytes at a time, each step a 64 ×
    // 64-bit product folded onto itself: no library call (Qt's hash, called
    // twice per pair, was about a twentieth of the whole collection). Seeded
    // per process, as QHash is, and the multiplier is derived from the seed,
    // so no table can be made to collide on purpose; each text's length goes
    // in first, so two rows whose texts split one string differently differ.
    std::uint64_t hashOf(QStringView parcel, QStringView point) const {
        return hashText(hashText(m_seed, parcel), point);
    }
    std::uint64_t hashText(std::uint64_t state, QStringView text) const {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.utf16());
        const std::size_t size = static_cast<std::size_t>(text.size()) * 2;
        state = foldedProduct(state ^ size, m_key);
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            state = foldedProduct(state ^ word, m_key);
        }
        if (i < size) {  // two, four or six bytes left
            const std::size_t rest = size - i;
            std::uint64_t word = 0;
            if (rest & 4) {
                std::uint32_t four;
                std::memcpy(&four, bytes + i, 4);
                word = four;
            }
            if (rest & 2) {
                std::uint16_t two;
                std::memcpy(&two, bytes + i + (rest & 4), 2);
                word |= std::uint64_t{two} << ((rest & 4) * 8);
            }
            state = foldedProduct(state ^ word, m_key);
        }
        return state;
    }
    static std::uint64_t foldedProduct(std::uint64_t a, std::uint64_t b) {
        const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
        return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
    }
    bool holdsPair(int row, QStringView parcel, QStringView point) const {
        return withTexts(row, [&](QStringView rowParcel, QStringView rowPoint) {
            return rowParcel == parcel && rowPoint == point;
        });
    }
    // The slot a hash starts from: its bits mixed (Fibonacci hashing), the top ones taken.
    std::size_t home(std::uint64_t hash) const {
        return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ULL) >> m_shift);
    }

    // Calls `use` with the trimmed designation and point texts of a row.
    template <typename Use>
    std::invoke_result_t<Use, QStringView, QStringView> withTexts(int row, Use use) const {
        const int point = m_rowPoints[static_cast<std::size_t>(row)].point;
        if (m_recordsHoldTexts && point >= 0) {
            const PointRecord& record = m_records[static_cast<std::size_t>(point)];
            return use(trimBlanks(record.parcelName), trimBlanks(record.pointName));
        }
        const QString& parcel = m_points.cellTextRef(row, 1);
        const QString& pointName = m_points.cellTextRef(row, 2);
        return use(trimBlanks(parcel), trimBlanks(pointName));
    }

    const GridModel& m_points;
    const std::vector<PointRecord>& m_records;
    const RowPoints& m_rowPoints;
    bool m_recordsHoldTexts;
    std::uint64_t m_seed;
    std::uint64_t m_key;
    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    int m_shift = 60;
};

// The letters of "Строка" as case folding gives them (lower case).
constexpr char16_t kRowWordFolded[] = u"строка";
constexpr qsizetype kRowWordLength = 6;

// Whether the character case-folds to the given lower-case basic Cyrillic
// letter, as QChar::toCaseFolded answers. Below U+0500 only the letter's own
// two cases do; a few old letter forms further on (U+1C82..U+1C85) fold to
// basic letters as well, so the library answers for those. The library call
// for every letter cost more than the rest of a reference's reading.
bool foldsTo(QChar c, char16_t folded) {
    const char16_t u = c.unicode();
    if (u == folded || u == folded - 0x20) return true;
    return u >= 0x500 && c.toCaseFolded().unicode() == folded;
}

// Whether the text starts with "Строка" in any letter case, as
// startsWith(kRowWord, Qt::CaseInsensitive) answers.
bool startsWithRowWord(QStringView text) {
    if (text.size() < kRowWordLength) return false;
    for (qsizetype i = 0; i < kRowWordLength; ++i) {
        if (!foldsTo(text[i], kRowWordFolded[i])) return false;
    }
    return true;
}

// Whether the text holds "Строка" in any letter case, as
// contains(kRowWord, Qt::CaseInsensitive) answers. Only a text with a letter
// folding to the word's first one can; most references have none, and the
// general search costs more than this scan.
bool containsRowWord(QStringView text) {
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return foldsTo(c, kRowWordFolded[0]); })) return false;
    return text.contains(kRowWord, Qt::CaseInsensitive);
}

// Where a reference holds the word "Строка": not at all, first, or further on.
enum class RowWord { None, Leading, Inside };

RowWord rowWordIn(QStringView trimmed) {
    if (startsWithRowWord(trimmed)) return RowWord::Leading;
    return containsRowWord(trimmed) ? RowWord::Inside : RowWord::None;
}

// The value of a text of one to nine ASCII digits and nothing else; none for
// any other text, which the general number reader reads.
std::optional<int> plainDigits(QStringView text) {
    if (text.isEmpty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9') return std::nullopt;
        value = value * 10 + (u - u'0');
    }
    return value;
}

// The row number of a reference by row: the reference with every "Строка"
// (any letter case) taken out and its blanks trimmed, read as a number after
// a "0" (so a sign before the digits reads as 0), rounded.
double rowNumberOf(QStringView reference, RowWord word) {
    // The usual form, the word first and only once, is read in place.
    if (word == RowWord::Leading) {
        const QStringView rest = reference.mid(kRowWordLength);
        if (!containsRowWord(rest)) {
            const QStringView digits = trimBlanks(rest);
            // After the "0" a sign ends the number; the reader skips blanks,
            // tabs and line feeds before it.
            for (const QChar c : digits) {
                if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) continue;
                if (c == QLatin1Char('+') || c == QLatin1Char('-')) return 0.0;
                break;
            }
            // Plain digits, the usual row number, are the number itself.
            if (const std::optional<int> row = plainDigits(digits)) return *row;
            return std::nearbyint(ReadLeadingNumberIn(digits, false));
        }
    }
    QString text = reference.toString();
    text.remove(kRowWord, Qt::CaseInsensitive);
    return std::nearbyint(ReadLeadingNumber(QLatin1String("0") + TrimBlanks(text)));
}

struct LineEnd {
    double x = 0.0;
    double y = 0.0;
};

// Resolves the point references of a line table against one point table.
// The "designation | point" form looks the pair up in an index of the point
// table built once, on the first such reference. A row that made a point
// answers with that point's coordinates, read once by the point collector; a
// row that made none answers nothing, and the line is not drawn.
class PointReferences {
public:
    PointReferences(const DrawingTableConfig& config, const GridModel& points,
                    const std::vector<PointRecord>& records, const RowPoints& rowPoints)
        : m_config(config), m_points(points), m_records(records), m_rowPoints(rowPoints) {}

    // `word`: where the reference holds the word "Строка", if at all.
    std::optional<LineEnd> resolve(QStringView reference, RowWord word) {
        if (word != RowWord::None) return byRow(reference, word);
        const qsizetype bar = reference.indexOf(QLatin1Char('|'));
        if (bar < 0) return std::nullopt;
        const QStringView parcel = trimBlanks(reference.left(bar));
        QStringView point = reference.mid(bar + 1);
        point = trimBlanks(point.left(point.indexOf(QLatin1Char('|'))));  // up to a further "|", if any
        if (!m_index) m_index.emplace(m_config, m_points, m_records, m_rowPoints);
        const int row = m_index->find(parcel, point);
        if (row == 0) return std::nullopt;
        return byRow(row);
    }

private:
    std::optional<LineEnd> byRow(QStringView reference, RowWord word) const {
        const double number = rowNumberOf(reference, word);
        if (!(number > 0.0) || number > m_points.rows() - 1) return std::nullopt;
        return byRow(static_cast<int>(number));
    }

    // The point the row made; none for a row that made none (a coordinate
    // empty or no number), so no line ends there.
    std::optional<LineEnd> byRow(int row) const {
        const RowPoint& point = m_rowPoints[static_cast<std::size_t>(row)];
        if (point.point < 0) return std::nullopt;
        return LineEnd{point.x, point.y};
    }

    const DrawingTableConfig& m_config;
    const GridModel& m_points;
    const std::vector<PointRecord>& m_records;
    const RowPoints& m_rowPoints;
    std::optional<PairIndex> m_index;
};

bool isUsableReference(QStringView trimmed, RowWord word) {
    return !trimmed.isEmpty() && (word != RowWord::None || trimmed.contains(QLatin1Char('|')));
}

void collectLines(const DrawingTableConfig& config, const GridModel& lineGrid, const GridModel& pointGrid,
                  const std::vector<PointRecord>& points, const RowPoints& rowPoints, std::vector<LineRecord>& lines) {
    PointReferences references(config, pointGrid, points, rowPoints);
    lines.reserve(lines.size() + static_cast<std::size_t>(std::max(lineGrid.rows() - 1, 0)));
    for (int r = 1; r < lineGrid.rows(); ++r) {
        const QString& startCell = lineGrid.cellTextRef(r, 1);
        const QString& endCell = lineGrid.cellTextRef(r, 2);
        const QStringView start = trimBlanks(startCell);
        const QStringView end = trimBlanks(endCell);
        const RowWord startWord = rowWordIn(start);
        if (!isUsableReference(start, startWord)) continue;
        const RowWord endWord = rowWordIn(end);
        if (!isUsableReference(end, endWord)) continue;
        const std::optional<LineEnd> from = references.resolve(start, startWord);
        if (!from) continue;
        const std::optional<LineEnd> to = references.resolve(end, endWord);
        if (!to) continue;
        const bool showLength = !trimBlanks(lineGrid.cellTextRef(r, 5)).isEmpty();
        LineRecord& line = lines.emplace_back();
        line.tableKey = config.lineTable;
        line.row = r;
        line.x1 = from->x;
        line.y1 = from->y;
        line.x2 = to->x;
        line.y2 = to->y;
        line.lineStyle = trimmedBlanks(lineGrid.cellTextRef(r, 3));
        line.lineColor = trimmedBlanks(lineGrid.cellTextRef(r, 4));
        line.showLength = showLength;
        if (showLength) line.length = ComputeLineLength(line);
    }
}

}  // namespace

const std::vector<DrawingTableConfig>& BuiltinDrawingTables() {
    static const std::vector<DrawingTableConfig> tables = {
        {QStringLiteral("ЧТочки"), QStringLiteral("1"), 2, 3, 4, 0, true, QStringLiteral("ЧЛинии")},
    };
    return tables;
}

DrawingCollection CollectDrawingFromTables(DrawingLists& lists, const SelectedSectionCopy& selected,
                                           const DrawingTableSource& source,
                                           const std::vector<DrawingTableConfig>& configs, const QString& filter) {
    lists.erasePointsAndLines();
    lists.lViewSection = selected.sectionIndex;
    lists.lViewCopy = selected.copy > 0 ? selected.copy : 1;

    DrawingCollection result;
    RowPoints rowPoints;
    for (const DrawingTableConfig& config : configs) {
        if (!filter.isEmpty() && filter != config.pointTable) continue;
        const std::optional<QString> kind = source.fieldSectionKind(config.pointTable);
        if (!kind || *kind != selected.sectionKey) continue;
        result.tablesFound = true;
        const GridModel* pointGrid = source.table(config.pointTable);
        if (!pointGrid) continue;
        std::vector<TableCell> skipped;
        PointTableCollector(config, *pointGrid, source, lists.pointRecords, rowPoints, skipped).collect();
        if (result.skippedCoordinates.isEmpty())
            result.skippedCoordinates = SkippedCoordinatesText(skipped, GridCoordinateCells(*pointGrid));
        if (config.lineTable.isEmpty()) continue;
        if (const GridModel* lineGrid = source.table(config.lineTable))
            collectLines(config, *lineGrid, *pointGrid, lists.pointRecords, rowPoints, lists.lineRecords);
    }
    result.pointsFound = !lists.pointRecords.empty();
    return result;
}

}  // namespace veredan
