/*
 * Gathers the points of figures into one list cut into contours, and names points by the place
 * they lie on. A caller starts a contour, adds its points in order and at the end takes the
 * content. Two separate lookups serve the naming. One is a hash index of the list's own points,
 * built at the first search and then kept up by each addition. The other is a pair of maps from a
 * place to the name first known there, filled from the table's points and from points handled
 * later.
 */
#include "import/coordinates/figure_points.h"

#include "common/exact_place_index.h"
#include "common/numbers.h"

namespace veredan {

namespace {

// Bounds on what point objects lying on points of the list may cost: visits
// of coinciding points and characters added to notes, for sources that pile
// thousands of objects on one place.
constexpr qint64 kMaxCoincidenceVisits = 20 * kMaxImportedPoints;
constexpr qint64 kMaxAddedNoteCharacters = 64LL * 1024 * 1024;

// Negative zero compares equal to 0.0, so both zeros come back as the positive one and cannot give
// two different keys for one place.
double withoutNegativeZero(double value) { return value == 0.0 ? 0.0 : value; }

PlaceKey placeOf(double x, double y) { return {withoutNegativeZero(x), withoutNegativeZero(y)}; }

}  // namespace

std::size_t PlaceKeyHash::operator()(const PlaceKey& key) const noexcept {
    return static_cast<std::size_t>(HashPlace(key.x, key.y));
}

// Linear probing: steps on from the hashed slot to the one holding this place or to the first free
// one (chain.first below 0). The mask needs a slot count that is a power of two and not zero, and
// the loop ends only because insert keeps at least half of the slots free.
std::size_t FigurePointList::PlaceIndex::slotOf(double x, double y) const {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = PlaceKeyHash{}(PlaceKey{x, y}) & mask;
    while (m_slots[slot].chain.first >= 0 && !(m_slots[slot].x == x && m_slots[slot].y == y)) {
        slot = (slot + 1) & mask;
    }
    return slot;
}

// The pointer leads into the slot array, so it holds only until the next insertion or rehash.
const FigurePointList::Chain* FigurePointList::PlaceIndex::find(double x, double y) const {
    if (m_slots.empty()) return nullptr;
    const Slot& slot = m_slots[slotOf(x, y)];
    return slot.chain.first >= 0 ? &slot.chain : nullptr;
}

// Only the slots move: the chains link points by their index in the list, outside this table, and
// stay valid as they are.
void FigurePointList::PlaceIndex::rehash(std::size_t slotCount) {
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(slotCount, Slot{});
    for (const Slot& slot : old) {
        if (slot.chain.first >= 0) m_slots[slotOf(slot.x, slot.y)] = slot;
    }
}

void FigurePointList::PlaceIndex::reserve(std::size_t places) {
    // Doubles up to a power of two at least twice the places: 100 places go through 64 and 128 to
    // 256 slots. A table that is already larger is left alone.
    std::size_t slotCount = 64;
    while (slotCount < places * 2) slotCount *= 2;
    if (slotCount > m_slots.size()) rehash(slotCount);
}

// Puts a point at the end of its place's chain, so a chain runs in the order of insertion. The
// caller must have given next an entry of -1 for the new index, because only the entry of the
// former last point is written here.
void FigurePointList::PlaceIndex::insert(double x, double y, std::int32_t index, std::vector<std::int32_t>& next) {
    // Growth comes before the slot is looked up, since a rehash would leave the reference
    // dangling. With 64 slots 32 places fit; at the next insertion 33 * 2 = 66 exceeds 64 and the
    // table grows to 128.
    if ((m_used + 1) * 2 > m_slots.size()) rehash(std::max<std::size_t>(64, m_slots.size() * 2));
    Slot& slot = m_slots[slotOf(x, y)];
    if (slot.chain.first < 0) {
        slot.x = x;
        slot.y = y;
        slot.chain.first = index;
        ++m_used;
    } else {
        next[static_cast<std::size_t>(slot.chain.last)] = index;
    }
    slot.chain.last = index;
}

void FigurePointList::indexPlaces() {
    const std::vector<PointRecord>& points = m_builder.content().points;
    m_nextAtPlace.assign(points.size(), -1);
    m_places.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        m_places.insert(points[i].x, points[i].y, static_cast<std::int32_t>(i), m_nextAtPlace);
    }
    m_placesIndexed = true;
}

// The builder takes its limit from m_settings, not from the moved-from parameter, so m_settings
// must stay declared before m_builder.
FigurePointList::FigurePointList(FigurePointSettings settings)
    : m_settings(std::move(settings)), m_builder(m_settings.maxPoints) {
    if (!m_settings.oneNumberForSamePoints) return;
    // The table's points go in before any figure's, and the maps keep the first entry of a place,
    // so the table's names win.
    for (const KnownPoint& known : m_settings.tablePoints) addTablePoint(known.x, known.y, known.pointName);
    m_settings.tablePoints.clear();
    m_settings.tablePoints.shrink_to_fit();
}

CoordinateFileContent FigurePointList::take() {
    // A figure all of whose points were dropped (a polyline of no points)
    // leaves no contour behind.
    CoordinateFileContent content = m_builder.take();
    std::vector<std::int32_t>& starts = content.contourStarts;
    const auto pointCount = static_cast<std::int32_t>(content.points.size());
    std::vector<std::int32_t> kept;
    kept.reserve(starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // A contour ends where the next starts, the last one at the end of the list. With 4 points
        // and starts 0, 4, 4 only 0 is kept, as 4 < 4 fails for both others.
        const std::int32_t end = i + 1 < starts.size() ? starts[i + 1] : pointCount;
        if (starts[i] < end) kept.push_back(starts[i]);
    }
    starts = std::move(kept);
    return content;
}

// Records the index the next added point will get; calling it again before a point is added leaves
// an empty contour, which take removes.
void FigurePointList::startContour() {
    CoordinateFileContent& content = m_builder.content();
    content.contourStarts.push_back(static_cast<std::int32_t>(content.points.size()));
}

bool FigurePointList::currentContourHasPoints() const {
    const CoordinateFileContent& content = m_builder.content();
    return !content.contourStarts.empty() &&
           static_cast<std::size_t>(content.contourStarts.back()) < content.points.size();
}

// Valid only when currentContourHasPoints is true; otherwise there is no start or no point to
// refer to.
PointRecord& FigurePointList::currentContourFirst() {
    CoordinateFileContent& content = m_builder.content();
    return content.points[static_cast<std::size_t>(content.contourStarts.back())];
}

void FigurePointList::clearExcludeOfCurrentContour() {
    CoordinateFileContent& content = m_builder.content();
    if (content.contourStarts.empty()) return;
    for (std::size_t i = static_cast<std::size_t>(content.contourStarts.back()); i < content.points.size(); ++i) {
        content.points[i].excludeFromNormalizing = false;
    }
}

bool FigurePointList::currentContourReturnsToItsFirst() const {
    const CoordinateFileContent& content = m_builder.content();
    if (content.contourStarts.empty()) return false;
    const auto first = static_cast<std::size_t>(content.contourStarts.back());
    // At least three points are needed: with first = 5 and 7 points, 8 > 7 and the answer is
    // false.
    if (first + 3 > content.points.size()) return false;
    const PointRecord& start = content.points[first];
    const PointRecord& end = content.points.back();
    return start.x == end.x && start.y == end.y;
}

// False means that reading must stop; a point dropped as a repeat still gives true.
bool FigurePointList::add(const FigurePoint& figurePoint, qsizetype line) {
    if (refused()) return false;
    CoordinateFileContent& content = m_builder.content();
    if (!content.points.empty()) {
        const PointRecord& last = content.points.back();
        const bool inCurrentContour =
            !content.contourStarts.empty() &&
            static_cast<std::int64_t>(content.points.size()) - 1 >= content.contourStarts.back();
        // A repeat of the preceding point is dropped, and the name and note of the earlier one
        // stand. This holds only within a contour: with 4 points and a start at 4, 3 >= 4 fails,
        // so a new contour may begin where the last one ended.
        if (inCurrentContour && last.x == figurePoint.north && last.y == figurePoint.east) return true;
    }

    PointRecord record;
    record.x = figurePoint.north;
    record.y = figurePoint.east;
    record.pointName = figurePoint.pointName;
    if (m_settings.oneNumberForSamePoints && !m_tableFirst.empty()) {
        // Only the search key is rounded to two decimals; the record keeps its full coordinates. A
        // match replaces the figure's own name, even with an empty one.
        const auto known = m_tableFirst.find(
            placeOf(RoundHalfEven(figurePoint.north, 2), RoundHalfEven(figurePoint.east, 2)));
        if (known != m_tableFirst.end()) record.pointName = known->second;
    }
    if (m_settings.radiusColumn && figurePoint.radius > 0.0) record.radiusText = NumberToText(figurePoint.radius);
    record.parcelName = figurePoint.parcelName;
    record.note = figurePoint.note;
    record.excludeFromNormalizing = figurePoint.exclude;
    // Copied first because the record is moved away before the name is entered in the maps.
    const QString pointName = record.pointName;
    if (!m_builder.append(line, std::move(record))) return false;

    // Once built, the index must follow every addition, or pointsAt would miss the points added
    // since.
    if (m_placesIndexed) {
        m_nextAtPlace.push_back(-1);
        m_places.insert(figurePoint.north, figurePoint.east, static_cast<std::int32_t>(content.points.size() - 1),
                        m_nextAtPlace);
    }
    if (m_settings.oneNumberForSamePoints) addTablePoint(figurePoint.north, figurePoint.east, pointName);
    return true;
}

// Returns the indexes as a copy in ascending order, empty when no point has exactly these
// coordinates.
std::vector<std::int32_t> FigurePointList::pointsAt(double x, double y) {
    if (!m_placesIndexed) indexPlaces();
    std::vector<std::int32_t> indexes;
    const Chain* chain = m_places.find(x, y);
    if (!chain) return indexes;
    for (std::int32_t i = chain->first; i >= 0; i = m_nextAtPlace[static_cast<std::size_t>(i)]) {
        indexes.push_back(i);
    }
    return indexes;
}

// Gives the name and note of a point object to the list's points at its place and returns how many
// there were, 0 if none, or nullopt after a refusal.
std::optional<qsizetype> FigurePointList::nameCoincidingPoints(double x, double y, const QString& name,
                                                              const QString& note, bool addNote, bool useTablePoints,
                                                              qsizetype line) {
    const std::vector<std::int32_t> coinciding = pointsAt(x, y);
    const bool notes = addNote && !note.isEmpty();
    m_coincidingVisits += static_cast<qint64>(coinciding.size());
    // The totals run over all calls and are checked before any point is changed. Each note counts
    // with its two-character separator: 3 points and a note of 10 characters add 36.
    if (notes) m_addedNoteCharacters += static_cast<qint64>(coinciding.size()) * (note.size() + 2);
    if (m_coincidingVisits > kMaxCoincidenceVisits || m_addedNoteCharacters > kMaxAddedNoteCharacters) {
        refuse(QStringLiteral("слишком много точечных объектов лежит на вершинах других объектов"), line);
        return std::nullopt;
    }
    for (const std::int32_t index : coinciding) {
        PointRecord& vertex = point(index);
        if (notes) {
            if (vertex.note.isEmpty()) {
                vertex.note = note;
            } else {
                vertex.note += QStringLiteral("; ");  // in place: a long note grows without copies
                vertex.note += note;
            }
        }
        if (!name.isEmpty()) {
            QString designation = name;
            if (useTablePoints) {
                // A non-empty name already known at the place goes before the given one. Entering
                // the result makes later objects at that place get the same name.
                const QString known = designatedTablePointAt(vertex.x, vertex.y);
                if (!known.isEmpty()) designation = known;
                addTablePoint(vertex.x, vertex.y, designation);
            }
            vertex.pointName = designation;
        }
    }
    return static_cast<qsizetype>(coinciding.size());
}

QString FigurePointList::designatedTablePointAt(double x, double y) const {
    const auto found = m_tableFirstDesignated.find(placeOf(x, y));
    return found == m_tableFirstDesignated.end() ? QString() : found->second;
}

// Both maps keep their first entry. If a place comes first without a name and then as "5",
// m_tableFirst keeps the empty name while m_tableFirstDesignated holds "5".
void FigurePointList::addTablePoint(double x, double y, const QString& pointName) {
    const PlaceKey place = placeOf(x, y);
    m_tableFirst.try_emplace(place, pointName);
    if (!pointName.isEmpty()) m_tableFirstDesignated.try_emplace(place, pointName);
}

}  // namespace veredan
