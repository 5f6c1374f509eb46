#include "import/coordinates/figure_points.h"

#include <bit>

#include "common/numbers.h"

namespace veredan {

namespace {

double withoutNegativeZero(double value) { return value == 0.0 ? 0.0 : value; }

PlaceKey placeOf(double x, double y) { return {withoutNegativeZero(x), withoutNegativeZero(y)}; }

}  // namespace

static std::uint64_t mixBits(std::uint64_t h) {
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBULL;
    return h ^ (h >> 31);
}

std::size_t PlaceKeyHash::operator()(const PlaceKey& key) const noexcept {
    const std::uint64_t x = std::bit_cast<std::uint64_t>(withoutNegativeZero(key.x));
    const std::uint64_t y = std::bit_cast<std::uint64_t>(withoutNegativeZero(key.y));
    return static_cast<std::size_t>(mixBits(x ^ mixBits(y)));
}

std::size_t FigurePointList::PlaceIndex::slotOf(const std::vector<PointRecord>& points, double x, double y) const {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = PlaceKeyHash{}(PlaceKey{x, y}) & mask;
    while (m_slots[slot].first >= 0) {
        const PointRecord& held = points[static_cast<std::size_t>(m_slots[slot].first)];
        if (held.x == x && held.y == y) break;
        slot = (slot + 1) & mask;
    }
    return slot;
}

const FigurePointList::Chain* FigurePointList::PlaceIndex::find(const std::vector<PointRecord>& points, double x,
                                                                 double y) const {
    if (m_slots.empty()) return nullptr;
    const Chain& chain = m_slots[slotOf(points, x, y)];
    return chain.first >= 0 ? &chain : nullptr;
}

void FigurePointList::PlaceIndex::grow(const std::vector<PointRecord>& points) {
    std::vector<Chain> old = std::move(m_slots);
    m_slots.assign(std::max<std::size_t>(64, old.size() * 2), Chain{});
    for (const Chain& chain : old) {
        if (chain.first < 0) continue;
        const PointRecord& held = points[static_cast<std::size_t>(chain.first)];
        m_slots[slotOf(points, held.x, held.y)] = chain;
    }
}

void FigurePointList::PlaceIndex::insert(const std::vector<PointRecord>& points, std::int32_t index,
                                         std::vector<std::int32_t>& next) {
    if ((m_used + 1) * 2 > m_slots.size()) grow(points);
    const PointRecord& point = points[static_cast<std::size_t>(index)];
    Chain& chain = m_slots[slotOf(points, point.x, point.y)];
    if (chain.first < 0) {
        chain.first = index;
        ++m_used;
    } else {
        next[static_cast<std::size_t>(chain.last)] = index;
    }
    chain.last = index;
}

void FigurePointList::indexPlaces() {
    const std::vector<PointRecord>& points = m_builder.content().points;
    m_nextAtPlace.assign(points.size(), -1);
    for (std::size_t i = 0; i < points.size(); ++i) {
        m_places.insert(points, static_cast<std::int32_t>(i), m_nextAtPlace);
    }
    m_placesIndexed = true;
}

FigurePointList::FigurePointList(FigurePointSettings settings)
    : m_settings(std::move(settings)), m_builder(m_settings.maxPoints) {
    if (!m_settings.oneNumberForSamePoints) return;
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
        const std::int32_t end = i + 1 < starts.size() ? starts[i + 1] : pointCount;
        if (starts[i] < end) kept.push_back(starts[i]);
    }
    starts = std::move(kept);
    return content;
}

void FigurePointList::startContour() {
    CoordinateFileContent& content = m_builder.content();
    content.contourStarts.push_back(static_cast<std::int32_t>(content.points.size()));
}

bool FigurePointList::currentContourHasPoints() const {
    const CoordinateFileContent& content = m_builder.content();
    return !content.contourStarts.empty() &&
           static_cast<std::size_t>(content.contourStarts.back()) < content.points.size();
}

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

bool FigurePointList::add(const FigurePoint& figurePoint, qsizetype line) {
    if (refused()) return false;
    CoordinateFileContent& content = m_builder.content();
    if (!content.points.empty()) {
        const PointRecord& last = content.points.back();
        const bool inCurrentContour =
            !content.contourStarts.empty() &&
            static_cast<std::int64_t>(content.points.size()) - 1 >= content.contourStarts.back();
        if (inCurrentContour && last.x == figurePoint.north && last.y == figurePoint.east) return true;
    }

    PointRecord record;
    record.x = figurePoint.north;
    record.y = figurePoint.east;
    record.pointName = figurePoint.pointName;
    if (m_settings.oneNumberForSamePoints && !m_tableFirst.empty()) {
        const auto known = m_tableFirst.find(
            placeOf(RoundHalfEven(figurePoint.north, 2), RoundHalfEven(figurePoint.east, 2)));
        if (known != m_tableFirst.end()) record.pointName = known->second;
    }
    if (m_settings.radiusColumn && figurePoint.radius > 0.0) record.radiusText = NumberToText(figurePoint.radius);
    record.parcelName = figurePoint.parcelName;
    record.note = figurePoint.note;
    record.excludeFromNormalizing = figurePoint.exclude;
    const QString pointName = record.pointName;
    if (!m_builder.append(line, std::move(record))) return false;

    if (m_placesIndexed) {
        m_nextAtPlace.push_back(-1);
        m_places.insert(content.points, static_cast<std::int32_t>(content.points.size() - 1), m_nextAtPlace);
    }
    if (m_settings.oneNumberForSamePoints) addTablePoint(figurePoint.north, figurePoint.east, pointName);
    return true;
}

std::vector<std::int32_t> FigurePointList::pointsAt(double x, double y) {
    if (!m_placesIndexed) indexPlaces();
    std::vector<std::int32_t> indexes;
    const Chain* chain = m_places.find(m_builder.content().points, x, y);
    if (!chain) return indexes;
    for (std::int32_t i = chain->first; i >= 0; i = m_nextAtPlace[static_cast<std::size_t>(i)]) {
        indexes.push_back(i);
    }
    return indexes;
}

QString FigurePointList::designatedTablePointAt(double x, double y) const {
    const auto found = m_tableFirstDesignated.find(placeOf(x, y));
    return found == m_tableFirstDesignated.end() ? QString() : found->second;
}

void FigurePointList::addTablePoint(double x, double y, const QString& pointName) {
    const PlaceKey place = placeOf(x, y);
    m_tableFirst.try_emplace(place, pointName);
    if (!pointName.isEmpty()) m_tableFirstDesignated.try_emplace(place, pointName);
}

}  // namespace veredan
