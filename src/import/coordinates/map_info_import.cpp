/*
 * Imports the objects selected in a running MapInfo into the plan's point table, talking to it
 * through text expressions and statements. A first walk over the selection finds bounds that clip
 * nothing; with those set, one pass turns figures into contours and a second lets point objects
 * name the vertices they lie on or become contours themselves. Both passes fill one shared point
 * list, and the second depends on the first having finished. Only after the link is released are
 * the points ordered, numbered and written, so a run that stops earlier leaves the table
 * untouched.
 */
#include "import/coordinates/map_info_import.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <variant>

#include "common/contour_geometry.h"
#include "common/numbers.h"
#include "drawing/point_numbering.h"
#include "import/coordinates/coordinate_import_dialogs.h"
#include "import/coordinates/coordinate_import_host.h"
#include "import/coordinates/coordinate_import_target.h"
#include "import/coordinates/figure_points.h"
#include "import/coordinates/imported_contours.h"
#include "import/coordinates/imported_points_writing.h"
#include "import/coordinates/mif_reader.h"
#include "platform/map_info_link.h"
#include "platform/prompts.h"
#include "platform/status_sink.h"
#include "import/coordinates/import_status.h"

namespace veredan {

namespace {

const QString kImportError = QStringLiteral("Произошла ошибка импорта.");

// The working bounds start at (-5e6, -5e6)-(1e7, 1e7); each attempt moves a
// side MapInfo clipped at out by a million units.
constexpr std::int64_t kStartLow = -5'000'000;
constexpr std::int64_t kStartHigh = 10'000'000;
constexpr std::int64_t kWideningStep = 1'000'000;
// The start extent, which any found object narrows.
constexpr double kNoExtent = 100'000'000.0;

// Object kinds as ObjectInfo answers them. A number not listed here is neither a figure nor a
// point, so the walks skip that object.
enum Kind : int { kEllipse = 2, kLine = 3, kPolyline = 4, kPoint = 5, kRegion = 7, kRectangle = 8, kRoundRect = 9 };

bool isFigure(int kind) {
    return kind == kEllipse || kind == kLine || kind == kPolyline || kind == kRegion || kind == kRectangle ||
           kind == kRoundRect;
}

// The dialog can answer with an empty name or with the "no column" entry; both mean that nothing
// is read.
bool columnChosen(const QString& column) { return !column.isEmpty() && column != kNoMifColumn; }

// Points are matched by exact place, so the figure pass and the point pass must both round to two
// decimals this way. Otherwise a point object would miss the vertex it lies on.
double rounded(double value) { return RoundHalfEven(value, 2); }

// The calls of one run: numeric answers read from their leading number, a
// rejected expression keeping the value the caller had.
class MapSession {
public:
    // The destructor gives the link back on every early return of the import.
    explicit MapSession(MapInfoLink& link) : m_link(link) {}
    ~MapSession() { release(); }

    // 0, or the failure's error number.
    int acquire() {
        // Only a successful acquire is marked as held, so each one is matched by a single release
        // and a repeated release does nothing.
        const int error = m_link.acquire();
        m_held = error == 0;
        return error;
    }
    void release() {
        if (m_held) m_link.release();
        m_held = false;
    }
    // Only a rejected expression yields the kept text; an accepted but empty answer is returned as
    // empty.
    QString text(const QString& expression, const QString& kept = QString()) {
        return m_link.eval(expression).value_or(kept);
    }
    double number(const QString& expression, double kept = 0.0) {
        const std::optional<QString> answer = m_link.eval(expression);
        if (!answer) return kept;
        // An answer that reads as infinite or not a number is treated like a rejected one, so
        // callers receive a finite value as long as the one they passed in is finite.
        const double value = ReadLeadingNumber(*answer);
        return std::isfinite(value) ? value : kept;
    }
    void exec(const QString& statement) { m_link.exec(statement); }

    // The selected rows, read after a "0" so that an empty answer is none.
    std::int32_t selectedRows() {
        const std::optional<QString> answer = m_link.eval(QStringLiteral("SelectionInfo(3)"));
        const double rows = RoundHalfEven(ReadLeadingNumber(QStringLiteral("0") + answer.value_or(QString())), 0);
        // Written as a negation so that a value that is not a number also counts as no rows.
        if (!(rows > 0)) return 0;
        // The cap comes before the cast, because converting a double beyond the 32-bit range to an
        // integer is undefined.
        return rows >= std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                                 : static_cast<std::int32_t>(rows);
    }
    void setBounds(double x1, double y1, double x2, double y2) {
        // The coordinate system clause is taken from the front window and put back into the
        // statement, with the new bounds appended to it.
        const QString clause = text(QStringLiteral("MapperInfo(FrontWindow(), 17)"));
        exec(QStringLiteral("Set %1 Bounds (%2,%3)(%4,%5)")
                 .arg(clause, MapBasicNumber(x1), MapBasicNumber(y1), MapBasicNumber(x2), MapBasicNumber(y2)));
    }
    // Moves the selection cursor to row r (from 0) of a walk.
    void fetch(std::int32_t row) {
        // Any row but 0 merely steps one further, so a walk must ask for rows 0, 1, 2 and so on
        // without gaps. A new walk starts over with row 0.
        exec(row == 0 ? QStringLiteral("Fetch First From Selection") : QStringLiteral("Fetch Next From Selection"));
    }
    int kind() {
        // A rejected expression repeats the kind of the object before it, or 0 when there was
        // none.
        m_kind = static_cast<int>(number(QStringLiteral("ObjectInfo(Selection.Obj,1)"), m_kind));
        return m_kind;
    }
    double geography(int value) {
        // A rejected expression reads as 0 here, since no earlier value is kept.
        return number(QStringLiteral("ObjectGeography(Selection.Obj,%1)").arg(value));
    }
    QString attribute(const QString& column) {
        // Reads from the row the cursor stands on, so it must be called before the next fetch.
        return columnChosen(column) ? text(QStringLiteral("Selection.") + column) : QString();
    }

private:
    MapInfoLink& m_link;
    bool m_held = false;
    int m_kind = 0;
};

// Starts inside out, with the lows at 100,000,000 and the highs at -100,000,000, so the first
// point within that range sets all four sides. The found flag tells a real extent from the
// untouched start.
struct Extent {
    double minX = kNoExtent;
    double minY = kNoExtent;
    double maxX = -kNoExtent;
    double maxY = -kNoExtent;
    bool found = false;

    void widen(double x, double y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
        found = true;
    }
};

Extent readExtent(MapSession& map, std::int32_t rows) {
    Extent extent;
    for (std::int32_t row = 0; row < rows; ++row) {
        map.fetch(row);
        const int kind = map.kind();
        if (kind == kLine) {
            // The ends of a line can come in any order, so each end is tried against all four
            // sides.
            const double x1 = map.geography(1), y1 = map.geography(2), x2 = map.geography(3), y2 = map.geography(4);
            extent.widen(x1, y1);
            extent.widen(x2, y2);
        } else if (kind == kPoint) {
            const double x = map.geography(1), y = map.geography(2);
            extent.widen(x, y);
        } else if (isFigure(kind)) {
            // For the other figures values 1 and 2 are taken as the low corner and values 3 and 4
            // as the high one, so each side is compared with one value only.
            const double x1 = map.geography(1), y1 = map.geography(2), x2 = map.geography(3), y2 = map.geography(4);
            extent.minX = std::min(extent.minX, x1);
            extent.minY = std::min(extent.minY, y1);
            extent.maxX = std::max(extent.maxX, x2);
            extent.maxY = std::max(extent.maxY, y2);
            extent.found = true;
        }
    }
    return extent;
}

bool fitsIn32Bits(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

// How a run ended before its points were written.
struct Ending {
    QString message;  // "" for none
    QString status;
};

// Empty on success, with the link then held by the session. A program that is not running gets its
// own instructions; other errors share the general text.
std::optional<Ending> acquireFailure(MapSession& map) {
    const int error = map.acquire();
    if (error == 0) return std::nullopt;
    return Ending{error == kMapInfoNotRunning
                      ? QStringLiteral("Программа MapInfo не открыта. Откройте программу, выделите нужную область и "
                                       "повторите попытку.")
                      : kImportError,
                  kImportNotDone};
}

// The bounds search: the selection's extent in a working coordinate system
// whose bounds clip none of it, widened by a tenth a side. Bounds are
// computed in 64 bits; a side that would leave the 32-bit range ends the run.
std::variant<Extent, Ending> searchBounds(MapSession& map) {
    // Counts of how often the low X, low Y, high X and high Y sides have been moved out. If only
    // low X was clipped at -5,000,000, the next attempt uses -6,000,000 there and leaves the other
    // three alone.
    std::int64_t l = 0, m = 0, n = 0, o = 0;
    for (;;) {
        const std::int64_t x1 = kStartLow - kWideningStep * l, y1 = kStartLow - kWideningStep * m;
        const std::int64_t x2 = kStartHigh + kWideningStep * n, y2 = kStartHigh + kWideningStep * o;
        // This is what ends the search when a side stays clipped: after 2143 moves a low side
        // would be -2,148,000,000, below the 32-bit minimum of -2,147,483,648.
        if (!fitsIn32Bits(x1) || !fitsIn32Bits(y1) || !fitsIn32Bits(x2) || !fitsIn32Bits(y2)) {
            return Ending{kImportError, kImportNotDone};
        }
        // Each attempt takes the link and counts the selection anew. On a return from here on the
        // link is still held, and the caller releases it.
        if (std::optional<Ending> failed = acquireFailure(map)) return *failed;
        const std::int32_t rows = map.selectedRows();
        if (rows == 0) return Ending{QStringLiteral("Объект в MapInfo не выделен!"), kImportNotDone};
        map.setBounds(double(x1), double(y1), double(x2), double(y2));
        Extent extent = readExtent(map, rows);
        if (!extent.found) return extent;
        // A clipped coordinate comes back as the bound itself, and these whole numbers are exact
        // in a double, so plain equality works. An object that really ends on the bound just costs
        // one more attempt.
        const bool minXClipped = extent.minX == double(x1), minYClipped = extent.minY == double(y1);
        const bool maxXClipped = extent.maxX == double(x2), maxYClipped = extent.maxY == double(y2);
        if (!minXClipped && !minYClipped && !maxXClipped && !maxYClipped) {
            // An extent from 200 to 300 becomes 190 to 310.
            const double dx = std::abs(extent.maxX - extent.minX) * 0.1;
            const double dy = std::abs(extent.maxY - extent.minY) * 0.1;
            extent.minX -= dx;
            extent.maxX += dx;
            extent.minY -= dy;
            extent.maxY += dy;
            return extent;
        }
        // Each flag adds 0 or 1. At least one is set here, so the next attempt always differs from
        // this one.
        l += minXClipped;
        m += minYClipped;
        n += maxXClipped;
        o += maxYClipped;
        map.release();
    }
}

// The points of one run and what the status line counts.
struct MapPoints {
    // The list is built with designation lookup off, so vertices do not take names from the table.
    // Reads are bounded separately from points, because repeated nodes add no point and the list's
    // own limit would not stop them: a limit of 1,000 points allows 20,000 reads.
    explicit MapPoints(std::int64_t maxPoints)
        : list{FigurePointSettings{false, true, {}, qsizetype(maxPoints)}}, maxNodeReads(20 * maxPoints) {}

    FigurePointList list;
    qint64 imported = 0;
    qint64 named = 0;
    qint64 nodeReads = 0;
    qint64 maxNodeReads;

    // Appends a point; true when it was appended (not a repeat of the one before).
    bool add(const FigurePoint& point) {
        // The list also answers true for a skipped repeat, so only a grown count proves that the
        // point was appended.
        const std::size_t before = list.pointCount();
        return list.add(point, 0) && list.pointCount() > before;
    }
};

FigurePoint figurePoint(double north, double east, const QString& contour, const QString& note, bool exclude) {
    FigurePoint point;
    point.north = north;
    point.east = east;
    point.parcelName = contour;
    point.note = note;
    point.exclude = exclude;
    return point;
}

// The sections of a region (one contour per polygon) or a polyline (one per
// section; closed when its last node returns to its first). False when the
// run must stop: the list is full or the node reads passed their bound.
bool readSections(MapSession& map, MapPoints& points, bool polyline, const QString& contour, const QString& note) {
    // A rejected expression gives 0 sections, and the object then adds nothing.
    const double sections = map.number(QStringLiteral("ObjectInfo(Selection.Obj,21)"));
    for (qint64 p = 1; p <= sections; ++p) {
        // Sections count as reads too, so a long run of empty ones also reaches the bound.
        if (++points.nodeReads > points.maxNodeReads) return false;
        points.list.startContour();
        // The node count of section p is asked for under number 21 + p, so section 1 uses 22.
        const double nodes = map.number(QStringLiteral("ObjectInfo(Selection.Obj,%1)").arg(MapBasicNumber(double(21 + p))));
        // Declared outside the node loop so that a rejected expression repeats the previous node's
        // coordinate. At the first node it gives 0.
        double y = 0.0;
        double x = 0.0;
        for (qint64 n = 1; n <= nodes; ++n) {
            if (++points.nodeReads > points.maxNodeReads) return false;
            const QString node = QStringLiteral("(Selection.Obj, %1,%2)").arg(MapBasicNumber(double(p)), MapBasicNumber(double(n)));
            y = map.number(QStringLiteral("ObjectNodeY") + node, y);
            x = map.number(QStringLiteral("ObjectNodeX") + node, x);
            const bool last = double(n + 1) > nodes;
            // Polyline nodes carry the exclude flag except for the last one; region nodes never
            // do.
            const FigurePoint point = figurePoint(rounded(y), rounded(x), contour, note, polyline && !last);
            if (points.add(point)) {
                // A region's last node is appended but not counted, so a region of five nodes with
                // no two neighbours alike raises the count by 4.
                if (polyline || !last) ++points.imported;
                if (polyline && last) {
                    const PointRecord& first = points.list.currentContourFirst();
                    // Both places are already rounded, so a polyline whose ends differ by less
                    // than the rounding can still count as closed. It then loses its exclude flags
                    // and is handled like a region.
                    if (first.x == point.north && first.y == point.east) points.list.clearExcludeOfCurrentContour();
                }
            }
            if (points.list.refused()) return false;
        }
    }
    return true;
}

// The figure pass: every figure of the selection as contours. False when
// the run must stop.
bool readFigures(MapSession& map, MapPoints& points, std::int32_t rows, const MifColumnChoice& columns) {
    // Point objects are passed over here; they need the complete list of vertices and get their
    // own walk.
    for (std::int32_t row = 0; row < rows; ++row) {
        map.fetch(row);
        const int kind = map.kind();
        if (!isFigure(kind)) continue;
        const QString contour = map.attribute(columns.contourColumn);
        const QString note = map.attribute(columns.noteColumn);
        if (kind == kRegion || kind == kPolyline) {
            if (!readSections(map, points, kind == kPolyline, contour, note)) return false;
            continue;
        }
        const double x1 = rounded(map.geography(1)), y1 = rounded(map.geography(2));
        const double x2 = rounded(map.geography(3)), y2 = rounded(map.geography(4));
        points.list.startContour();
        if (kind == kEllipse) {
            // An ellipse becomes its centre with a radius, the larger of its two half sides. With
            // X from 10 to 14 and Y from 20 to 26 the centre is north 23, east 12 and the radius
            // is 3, the larger of 2 and 3.
            FigurePoint centre = figurePoint(rounded((y1 + y2) / 2), rounded((x1 + x2) / 2), contour, note, true);
            centre.radius = std::max(rounded(std::abs(x2 - x1) / 2), rounded(std::abs(y2 - y1) / 2));
            points.imported += points.add(centre);
        } else if (kind == kLine) {
            // The result is added as 0 or 1, so a line whose ends round to one place counts once.
            points.imported += points.add(figurePoint(y1, x1, contour, note, true));
            points.imported += points.add(figurePoint(y2, x2, contour, note, true));
        } else {
            // Rectangles, rounded ones included, become their four corners without repeating the
            // first. Corners (0, 0) and (10, 5) in X and Y give north and east pairs (0, 0), (5,
            // 0), (5, 10), (0, 10).
            for (const auto& [north, east] : {std::pair{y1, x1}, {y2, x1}, {y2, x2}, {y1, x2}}) {
                points.imported += points.add(figurePoint(north, east, contour, note, false));
            }
        }
        // The adds above answer false both for a repeat and for a full list, so the refusal has to
        // be asked for separately.
        if (points.list.refused()) return false;
    }
    return true;
}

// The point pass: a point object on points already read names them (and,
// when vertex points are skipped, adds its note to theirs); otherwise, or
// when vertex points are kept, it becomes a one-point contour.
bool readPointObjects(MapSession& map, MapPoints& points, std::int32_t rows, const MifColumnChoice& columns,
                      const PointInsertionOptions& options) {
    const bool tablePoints = options.bOneNumberForSamePoints;
    for (std::int32_t row = 0; row < rows; ++row) {
        map.fetch(row);
        if (map.kind() != kPoint) continue;
        const QString name = map.attribute(columns.pointColumn);
        const QString note = map.attribute(columns.noteColumn);
        const QString contour = map.attribute(columns.contourColumn);
        const double north = rounded(map.geography(2));
        const double east = rounded(map.geography(1));
        // The list also holds the contours made from earlier point objects, so a hit can be one of
        // those as well as a vertex.
        const std::optional<qsizetype> hits = points.list.nameCoincidingPoints(
            north, east, name, note, options.bSkipVertexPoints, tablePoints, row + 1);
        if (!hits) return false;
        bool named = *hits > 0 && !name.isEmpty();
        // With skipping off, an object lying on two vertices names both and still becomes a
        // contour of its own.
        if (!options.bSkipVertexPoints || *hits == 0) {
            FigurePoint point = figurePoint(north, east, contour, note, true);
            if (!name.isEmpty()) {
                point.pointName = name;
                if (tablePoints) {
                    // A designation already known at this place wins over the object's own name:
                    // if the table has "12" there, an object called "7" is written as "12".
                    // Whichever name is used is then registered, so a later object at the same
                    // place finds it.
                    const QString known = points.list.designatedTablePointAt(north, east);
                    if (!known.isEmpty()) point.pointName = known;
                    points.list.addTablePoint(north, east, point.pointName);
                }
                named = true;
            }
            // The new contour also keeps this point from being dropped as a repeat of the one
            // appended before it.
            points.list.startContour();
            if (!points.list.add(point, row + 1)) return false;
        }
        // Both counts go by objects, not by vertices: a name that lands on three vertices adds 1
        // to each.
        ++points.imported;
        points.named += named;
    }
    return true;
}

// An empty message skips the warning, as when the column dialog is cancelled, and only the status
// changes.
void end(MapInfoImportContext& context, const Ending& ending) {
    if (!ending.message.isEmpty()) context.prompts.warn(ending.message);
    context.status.showStatus(ending.status);
}

// Numbers, orders, normalises and writes the points into the table.
void writePoints(MapInfoImportContext& context, const CoordinateImportTarget& target, CoordinateFileContent& content,
                 PointInsertionOptions& options, const MapPoints& counts) {
    std::vector<PointRecord>& points = content.points;
    content.numberContours = context.mifColumns.numberContours;
    // Numbered contours stay in the order they were read, so "(1)", "(2)" and so on run upwards in
    // the table. Otherwise the designations from the contour column decide the order.
    content.contours = content.numberContours ? CoordinateFileContent::Contours::AsRead
                                              : CoordinateFileContent::Contours::OrderedByDesignation;
    ArrangeImportedContours(content);
    // Swapping the axes mirrors a contour and so turns clockwise into anticlockwise. It must come
    // before the start and direction are set, or the chosen direction would end up reversed.
    if (options.bSwapXY) SwapPointsXY(points);
    std::vector<bool> reversed;
    NormalizeContours(points, content.contourStarts, ContourOptions{options.bStartNorthWest, options.bClockwise},
                      reversed);
    // Numbering follows ordering and normalising, so that the designations run along the final
    // sequence of points.
    NumberImportedPoints(points, content.contourStarts, options, context.host.pointNumbers(),
                         context.host.selectedTabKey());

    // The failure has already been shown by the call, so returning here keeps the success text
    // from replacing it in the status line.
    if (!WriteImportedPoints(context.host, target, points, content.contourStarts, options, false, context.prompts,
                             context.status)) {
        return;
    }
    context.status.showStatus(
        QStringLiteral("Импортировано точек: %1, найдено наименований точек (взятых из подписей точек): %2.")
            .arg(counts.imported)
            .arg(counts.named));
}

}  // namespace

void ImportFromMapInfo(MapInfoImportContext& context) {
    // The target table is checked before any question is asked or MapInfo is contacted.
    const std::optional<CoordinateImportTarget> checked =
        CheckedCoordinateImportTarget(context.host, context.prompts, context.status);
    if (!checked) return;
    const CoordinateImportTarget& target = *checked;
    const MessageRequest question{QStringLiteral("Импортировать объект из MapInfo? (Сначала откройте MapInfo, выделите "
                                                 "нужную область и нажмите кнопку Да в этом окне)"),
                                  MessageButtons::YesNo, MessageIcon::Question, 1};
    if (context.prompts.message(question) != Answer::Yes) return;
    context.status.showStatus(QStringLiteral("Идет импорт объекта из MapInfo..."));
    std::optional<PointInsertionOptions> options = context.dialogs.insertionOptions(context.insertionOptions);
    if (!options) {
        context.status.showStatus(kImportNotDone);
        return;
    }
    context.status.showStatus(QStringLiteral("Идет импорт координат..."));

    MapSession map(context.mapInfo);
    const std::variant<Extent, Ending> searched = searchBounds(map);
    // The failed search may still hold the link; the session's destructor releases it on return.
    if (const Ending* ending = std::get_if<Ending>(&searched)) return end(context, *ending);
    const Extent& extent = std::get<Extent>(searched);

    map.release();
    // The final work runs in a newly acquired session, so the selection is counted again and this
    // count serves both passes.
    if (std::optional<Ending> failed = acquireFailure(map)) return end(context, *failed);
    const std::int32_t rows = map.selectedRows();
    // Must come before the passes, since the coordinates they read depend on these bounds.
    map.setBounds(extent.minX, extent.minY, extent.maxX, extent.maxY);

    const QString label = map.text(QStringLiteral("LayerInfo(FrontWindow(),1,15)"));
    MifColumnRequest request;
    request.positions = false;
    request.numberContours = context.mifColumns.numberContours;
    const double count = map.number(QStringLiteral("NumCols(\"Selection\")"));
    QString name;
    // The number of columns offered is capped. A rejected name expression repeats the name of the
    // column before it.
    for (qsizetype c = 1; c <= count && c <= kMaxOfferedMifColumns; ++c) {
        name = map.text(QStringLiteral("ColumnInfo(\"Selection\", \"col%1\", 1)").arg(c), name);
        request.columns << name;
        // Preselects the column whose name equals the layer text read above; if several match, the
        // last one wins.
        if (name == label) request.pointEntry = static_cast<int>(c);
    }
    // Cleared before the dialog opens, so cancelling it leaves no columns chosen, while the
    // numbering choice stays as it was.
    context.mifColumns.pointColumn.clear();
    context.mifColumns.contourColumn.clear();
    context.mifColumns.noteColumn.clear();
    const std::optional<MifColumnChoice> columns = context.dialogs.mifColumns(request);
    if (!columns) return end(context, {QString(), kImportNotDone});
    // Stored in the context because the writing step reads the numbering choice from there.
    context.mifColumns = *columns;

    MapPoints points(context.maxPoints);
    bool complete = readFigures(map, points, rows, *columns);
    // The table's points must be registered before the point pass, which looks up designations
    // among them. The figure pass has no use for them.
    if (complete && options->bOneNumberForSamePoints) {
        for (const KnownPoint& known : context.host.pointNumbers().tablePointRecords(context.host.selectedTabKey())) {
            points.list.addTablePoint(known.x, known.y, known.pointName);
        }
    }
    // The point pass is skipped when the figure pass had to stop.
    complete = complete && readPointObjects(map, points, rows, *columns, *options);
    map.release();
    // An incomplete read is given up as a whole; none of the points gathered so far reach the
    // table.
    if (!complete) {
        const QString why = points.list.refused()
                                ? QStringLiteral("Выделено точек больше, чем вмещает таблица (%1).").arg(context.maxPoints)
                                : QStringLiteral("Выделенные объекты содержат слишком много узлов.");
        return end(context, {kImportError + QLatin1Char(' ') + why, kImportNotDone});
    }
    CoordinateFileContent content = points.list.take();
    // A selection that yields no points ends with a status text only, without a warning.
    if (content.points.empty()) {
        context.status.showStatus(QStringLiteral("Нет ни одной точки для импорта."));
        return;
    }
    writePoints(context, target, content, *options, points);
}

}  // namespace veredan
