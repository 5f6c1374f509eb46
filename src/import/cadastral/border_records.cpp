/*
 * Reads border segments from cadastral XML, puts them in the order of the contour points and
 * writes them as table rows. Reading turns point numbers into names by looking them up in
 * state.pointRecords, so the points must be loaded first. Ordering then rotates each ring's
 * segments to begin at a contour point, turns rings whose contour was reversed, and can collect
 * heading names. WriteBoundaryRows() works only on the records and names passed to it.
 */
#include "import/cadastral/border_records.h"

#include <QHash>
#include <map>
#include <optional>
#include <utility>

#include "import/cadastral/import_numbers.h"
#include "import/cadastral/import_state.h"
#include "platform/grid_model.h"

namespace veredan {

namespace {

using RingKey = std::pair<std::int32_t, std::int32_t>;  // (element, ring)

// Only the first child counts; without one the text is empty.
QString firstChildText(const XmlNode& node) {
    const XmlNode child = node.firstChild();
    return child ? child.text() : QString();
}

void readEdge(const XmlNode& edge, BorderRecord& record, XmlNameMatch names) {
    for (XmlNode child = edge.firstChild(); child; child = child.nextSibling()) {
        if (!child.isElement()) continue;
        // The match mode applies to the names at this level only; the parts of the angle below are
        // always compared by local name.
        const QString name = names == XmlNameMatch::Local ? child.localName() : child.name();
        if (name == QLatin1String("Neighbours")) {
            QStringList texts;
            // Every child node adds an item, so two neighbours "12" and "15" give "12,15".
            for (XmlNode n = child.firstChild(); n; n = n.nextSibling()) texts << n.text();
            record.sNeighbours = texts.join(QLatin1Char(','));
        } else if (name == QLatin1String("Length")) {
            record.sLength = firstChildText(child);
        } else if (name == QLatin1String("Definition")) {
            record.sDefinition = firstChildText(child);
        } else if (name == QLatin1String("Direction_Angle")) {
            for (XmlNode part = child.firstChild(); part; part = part.nextSibling()) {
                if (!part.isElement()) continue;
                if (part.localName() == QLatin1String("Degree")) record.sDegrees = part.text();
                if (part.localName() == QLatin1String("Minute")) record.sMinutes = part.text();
            }
        }
    }
}

std::optional<std::int32_t> wholeAttribute(const XmlNode& node, const char* name) {
    const auto text = node.attribute(QLatin1String(name));
    // A missing attribute and one that is not a whole number both give nothing, and the segment is
    // then skipped.
    return text ? ReadWholeNumberText(*text) : std::nullopt;
}

}  // namespace

void ReadBorders(ImportState& state, const XmlNode& bordersNode, int elementNumber, const QString& contourName) {
    BorderReadRules rules;
    rules.contourName = contourName;
    ReadBordersByRules(state, bordersNode, elementNumber, state.lBorderCount, rules);
}

void ReadBordersByRules(ImportState& state, const XmlNode& bordersNode, int elementNumber, int& recordCount,
                        const BorderReadRules& rules) {
    // The first point of the contour for each (ordinal, ring index).
    std::map<std::pair<std::int32_t, std::int32_t>, const PointRecord*> ends;
    for (const PointRecord& point : state.pointRecords) {
        if ((!rules.contourName || point.parcelName == *rules.contourName) &&
            (!rules.pointElement || point.spatialElement == *rules.pointElement)) {
            // The first point with a given ordinal and ring wins. The stored pointers stay valid
            // because only borderRecords changes below.
            ends.try_emplace({point.ordinal, point.ringIndex}, &point);
        }
    }
    const auto find = [&ends](std::optional<std::int32_t> ordinal, std::int32_t ring) -> const PointRecord* {
        if (!ordinal) return nullptr;
        const auto it = ends.find({*ordinal, ring});
        return it == ends.end() ? nullptr : it->second;
    };
    // Records beyond the caller's count are dropped before new ones are appended. The list never
    // grows here: a count of 3 cuts five records to three but leaves two as they are.
    state.borderRecords.resize(std::size_t(std::max(0, std::min(recordCount, int(state.borderRecords.size())))));
    for (XmlNode segment = bordersNode.firstChild(); segment; segment = segment.nextSibling()) {
        if (!segment.isElement() || ends.empty()) continue;
        const auto spatial = wholeAttribute(segment, "Spatial");
        if (!spatial || *spatial < 1) continue;
        // "Spatial" counts rings from 1 while the points count from 0, so "2" looks for points
        // with ring index 1.
        const std::int32_t ring = *spatial - 1;
        const PointRecord* first = find(wholeAttribute(segment, "Point1"), ring);
        const PointRecord* second = find(wholeAttribute(segment, "Point2"), ring);
        // A segment is kept only when both of its ends are known points.
        if (!first || !second) continue;
        BorderRecord record;
        record.sPoint1 = first->pointName;
        record.sPoint2 = second->pointName;
        // The base of iRing depends on this rule, and OrderBordersByPoints() must match it:
        // ByRings expects numbering from 1, the other ordering from 0.
        record.iRing = rules.ringAsWritten ? *spatial : ring;
        record.lElement = elementNumber;
        // Edge details come from the first child node alone, and only if it is an element.
        if (const XmlNode edge = segment.firstChild(); edge && edge.isElement()) {
            readEdge(edge, record, rules.edgeNames);
        }
        state.borderRecords.push_back(std::move(record));
    }
    recordCount = int(state.borderRecords.size());
}

// Groups the segments by ring, then walks the points. The first point whose name starts a segment
// of the ring in hand fixes where that ring begins, and the whole ring is copied out from there
// once. ByRings tries just the first point of each run of points in one ring; the other ordering
// tries further points and also collects the parcel names for headings.
void OrderBordersByPoints(ImportState& state, BorderOrdering ordering) {
    const bool byRings = ordering == BorderOrdering::ByRings;
    // Cleared before the check for points, so old headings do not survive when there are none.
    if (!byRings) state.sMarkedPointNames.clear();
    const std::vector<PointRecord>& points = state.pointRecords;
    std::vector<BorderRecord>& records = state.borderRecords;
    if (points.empty()) return;

    // The segments of each ring, in reading order.
    const std::int32_t ringBase = byRings ? 1 : 0;
    std::map<RingKey, std::vector<std::size_t>> rings;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Keys count both element and ring from 0: with ByRings an iRing of 2 is filed under ring
        // 1.
        rings[{records[i].lElement, records[i].iRing - ringBase}].push_back(i);
    }

    // The normaliser's flag of each ring: that of the contour holding its first point.
    std::map<RingKey, bool> reversed;
    for (std::size_t c = 0; c < state.lContourStarts.size(); ++c) {
        const auto start = std::size_t(state.lContourStarts[c]);
        if (start >= points.size()) continue;
        const bool flag = c < state.bContoursReversed.size() && state.bContoursReversed[c];
        // The first contour for a ring decides; one without a stored flag counts as not reversed.
        reversed.try_emplace({points[start].spatialElement, points[start].ringIndex}, flag);
    }

    std::map<RingKey, QHash<QString, std::size_t>> startsByName;  // built when a ring is first looked at
    std::map<RingKey, bool> emitted;
    std::vector<BorderRecord> ordered;
    ordered.reserve(records.size());

    std::int64_t r = 1;
    std::int64_t e = 1;
    QString previous = QStringLiteral(" ");
    std::pair<std::int64_t, std::int64_t> lastPair{0, 0};
    bool processed = false;
    for (const PointRecord& point : points) {
        const std::int64_t R = std::int64_t(point.ringIndex) + 1;
        const std::int64_t E = std::int64_t(point.spatialElement) + 1;
        if (byRings) {
            // Later points of the same ring are passed over, so only its first point can set the
            // start.
            if (std::pair{R, E} == lastPair) continue;
            lastPair = {R, E};
            r = R;
            e = E;
        } else {
            // A new element begins again at its first ring; otherwise the ring reached in the
            // element before would be carried over.
            if (E > e) r = 1;
            if (R != r && E != e) continue;
            // A change of parcel name or element starts a new contour: its name is noted and the
            // position is taken from the point.
            if (point.parcelName != previous || E != e) {
                state.sMarkedPointNames << point.parcelName;
                r = R;
                e = E;
            }
        }
        processed = true;
        const RingKey key{std::int32_t(e - 1), std::int32_t(r - 1)};
        const auto ring = rings.find(key);
        const auto flag = reversed.find(key);
        const bool turned = flag != reversed.end() && flag->second;
        if (flag != reversed.end()) state.bContourReversed = turned;
        if (ring != rings.end() && !emitted[key]) {
            auto names = startsByName.find(key);
            if (names == startsByName.end()) {
                QHash<QString, std::size_t> byName;
                for (std::size_t k = 0; k < ring->second.size(); ++k) {
                    BorderRecord& record = records[ring->second[k]];
                    // The ends are swapped in the stored records while the index is built. The
                    // index is built once per ring, because a second swap would undo the first.
                    if (turned) std::swap(record.sPoint1, record.sPoint2);
                    // If several segments start at the same point, the first one read is used.
                    if (!byName.contains(record.sPoint1)) byName.insert(record.sPoint1, k);
                }
                names = startsByName.emplace(key, std::move(byName)).first;
            }
            const auto found = names->second.constFind(point.pointName);
            if (found != names->second.cend()) {
                const std::vector<std::size_t>& members = ring->second;
                const std::size_t count = members.size();
                for (std::size_t step = 0; step < count; ++step) {
                    // Walks the ring once around from the segment found, backwards when turned.
                    // With four segments and a start at 1 the order is 1, 2, 3, 0, or turned 1, 0,
                    // 3, 2. Adding count keeps the unsigned difference from going below zero.
                    const std::size_t k = turned ? (*found + count - step) % count : (*found + step) % count;
                    ordered.push_back(records[members[k]]);
                    if (byRings) {
                        // ByRings leaves both numbers counted from 1, so lElement becomes one
                        // higher than it was read.
                        ordered.back().iRing = std::int32_t(r);
                        ordered.back().lElement = std::int32_t(e);
                    }
                }
                emitted[key] = true;
                // In the ordering by contours the following points now look for the next ring of
                // the element. With ByRings the next point used sets r afresh.
                ++r;
            }
        }
        previous = point.parcelName;
    }
    // If no point was used, the records keep their reading order.
    if (!processed) return;
    // The number of records stays the same; places of rings that were not copied are filled with
    // empty records.
    ordered.resize(records.size());
    records = std::move(ordered);
}

// Always writes into the last row and then adds a fresh one, so the grid ends with one spare row
// until the final step.
void WriteBoundaryRows(GridModel& grid, const std::vector<BorderRecord>& records, const QStringList& markedNames,
                       bool blankRowAfterContour, bool headingPerElement) {
    if (records.empty() || grid.rows() < 1) return;
    const auto lastRow = [&grid] { return grid.rows() - 1; };
    const auto addRow = [&grid] { grid.setRows(grid.rows() + 1); };
    // Text in column 1 of the last row means it is taken, and writing starts below it.
    if (!grid.textMatrix(lastRow(), 1).isEmpty()) addRow();
    std::int64_t element = -1;
    std::int64_t ring = -1;
    std::int64_t j = -1;
    for (const BorderRecord& b : records) {
        if (b.lElement > element) {
            ++j;
            element = b.lElement;
            // The element number itself picks the name here: lElement 2 takes markedNames[2], and
            // a number past the end gives an empty heading.
            if (headingPerElement) j = element;
            const QString heading = j < markedNames.size() ? markedNames[int(j)] : QString();
            // An empty heading still takes a row, except while the grid has exactly two rows.
            if (!markedNames.isEmpty() && (!heading.isEmpty() || grid.rows() != 2)) {
                grid.setTextMatrix(lastRow(), 1, heading);
                ring = b.iRing;
                addRow();
            }
        } else if (!headingPerElement && b.iRing > ring + 1) {
            ++j;
            ring = b.iRing;
            if (blankRowAfterContour) addRow();
        }
        const QString texts[] = {b.sPoint1, b.sPoint2, b.sLength, b.sDefinition, b.sNeighbours, b.sDegrees, b.sMinutes};
        // The seven texts fill columns 1 to 7; column 0 is left alone.
        for (int c = 0; c < 7; ++c) grid.setTextMatrix(lastRow(), c + 1, texts[c]);
        addRow();
    }
    // Removes the spare row added after the last record.
    grid.setRows(grid.rows() - 1);
}

}  // namespace veredan
