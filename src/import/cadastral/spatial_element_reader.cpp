/*
 * Turns the spatial description of one contour into point records in the import state.
 * ReadSpatialElements walks rings, their units and the Ordinate elements below them, collects the
 * points in spatialPointRecords, closes each ring that has points, then appends the batch to
 * pointRecords. Outside the import to graphic it goes on to the borders and advances the element
 * count, so calls must follow one another on the same state. Attributes and elements are accepted
 * in two spellings, with and without underscores.
 */
#include "import/cadastral/spatial_element_reader.h"

#include <optional>

#include "import/cadastral/border_records.h"
#include "import/cadastral/import_numbers.h"
#include "import/cadastral/import_state.h"

namespace veredan {

namespace {

// The second spelling is asked for only when the first gives no value.
std::optional<QString> firstAttribute(const XmlNode& node, const char* name, const char* otherName) {
    if (auto value = node.attribute(QLatin1String(name))) return value;
    return node.attribute(QLatin1String(otherName));
}

// The designation of an Ordinate: the first number attribute present (older
// name form first) with the prefix attribute of the same form in front.
QString pointDesignation(const XmlNode& unit, const XmlNode& ordinate) {
    struct Source {
        bool onUnit;
        const char* number;
        const char* prefix;
    };
    static constexpr Source kSources[] = {
        {false, "Num_Geopoint", "Point_Pref"}, {false, "NumGeopoint", "PointPref"},
        {true, "Su_Nmb", "Point_Pref"},        {true, "SuNmb", "PointPref"},
        {false, "Ord_Nmb", "Point_Pref"},      {false, "OrdNmb", "PointPref"},
    };
    // Table order is priority order. The prefix is read from the ordinate even when the number
    // comes from the unit: SuNmb "5" on the unit and PointPref "n" on the ordinate give "n5".
    for (const Source& source : kSources) {
        const auto number = (source.onUnit ? unit : ordinate).attribute(QLatin1String(source.number));
        if (!number) continue;
        return ordinate.attribute(QLatin1String(source.prefix)).value_or(QString()) + *number;
    }
    return QString();
}

// The unit's number goes before the ordinate's. A text that is present but unreadable gives 0; the
// ordinate is not tried in its place.
std::int32_t pointOrdinal(const XmlNode& unit, const XmlNode& ordinate) {
    std::optional<QString> text = firstAttribute(unit, "Su_Nmb", "SuNmb");
    if (!text) text = firstAttribute(ordinate, "Ord_Nmb", "OrdNmb");
    if (!text) return 0;
    return ReadWholeNumberText(*text).value_or(0);
}

// Closes a ring on its first point. A last point at the first one's place
// closes it as read (under the first designation); any other ring, a ring of
// one point (a circle's centre) included, gets a copy of its first point, so
// that the contour finder sees every ring closed and later rings never join it.
void closeRing(std::vector<PointRecord>& points, std::size_t first, const QString& contourName) {
    const PointRecord& f = points[first];
    PointRecord& last = points.back();
    // The size test keeps a lone point from being compared with itself and taken for a closed
    // ring. Coordinates must match exactly. A ring (0,0), (0,5), (5,5) therefore gets a fourth
    // point (0,0).
    const bool sameSpot = points.size() - first > 1 && last.x == f.x && last.y == f.y;
    if (sameSpot) {
        last.pointName = f.pointName;
        return;
    }
    // f refers into points, and push_back may move their storage, so the copy is completed first.
    // The ordinal is not carried over.
    PointRecord copy;
    copy.x = f.x;
    copy.y = f.y;
    copy.pointName = f.pointName;
    copy.ringIndex = f.ringIndex;
    copy.spatialElement = f.spatialElement;
    copy.monumentText = f.monumentText;
    copy.accuracyText = f.accuracyText;
    copy.parcelName = contourName;
    points.push_back(std::move(copy));
}

}  // namespace

QString SkippedOrdinatesMessage(int count) {
    return QStringLiteral("Точки без координат X или Y не импортированы: ") + QString::number(count) +
           QLatin1Char('.');
}

bool IsEntitySpatialName(const QString& localName) {
    return localName == QLatin1String("Entity_Spatial") || localName == QLatin1String("EntitySpatial");
}

// Looks at direct children only and returns the first match in document order, or an empty node.
// An empty otherName switches the second spelling off.
XmlNode FirstChildNamed(const XmlNode& node, const QString& name, const QString& otherName) {
    for (XmlNode child = node.firstChild(); child; child = child.nextSibling()) {
        if (!child.isElement()) continue;
        const QString local = child.localName();
        if (local == name || (!otherName.isEmpty() && local == otherName)) return child;
    }
    return XmlNode();
}

void ReadSpatialElements(ImportState& state, const XmlNode& spatialNode, const QString& contourName) {
    std::vector<PointRecord>& points = state.spatialPointRecords;
    // The buffer belongs to the state and is reused, so points of the previous contour must go
    // first, even when there is nothing to read.
    points.clear();
    if (!spatialNode) return;  // no spatial description adds nothing
    std::int32_t ringIndex = -1;
    for (XmlNode ring = spatialNode.firstChild(); ring; ring = ring.nextSibling()) {
        // Counted before the filters, so child nodes that are skipped use up an index too: a ring
        // after one skipped node gets 1. Ring indexes can have gaps.
        ++ringIndex;
        if (!ring.isElement()) continue;
        const QString ringName = ring.localName();
        if (ringName != QLatin1String("Spatial_Element") && ringName != QLatin1String("SpatialElement")) continue;
        const std::size_t first = points.size();
        for (XmlNode unit = ring.firstChild(); unit; unit = unit.nextSibling()) {
            if (!unit.isElement()) continue;
            for (XmlNode ordinate = unit.firstChild(); ordinate; ordinate = ordinate.nextSibling()) {
                if (!ordinate.isElement() || ordinate.localName() != QLatin1String("Ordinate")) continue;
                const auto x = ReadCoordinateText(ordinate.attribute(QLatin1String("X")).value_or(QString()));
                const auto y = ReadCoordinateText(ordinate.attribute(QLatin1String("Y")).value_or(QString()));
                // One missing or unreadable coordinate drops the point and counts it; the ring
                // goes on with its remaining points.
                if (!x || !y) {
                    ++state.lSkippedOrdinates;
                    continue;
                }
                PointRecord point;
                point.x = *x;
                point.y = *y;
                point.pointName = pointDesignation(unit, ordinate);
                point.parcelName = contourName;
                point.ordinal = pointOrdinal(unit, ordinate);
                point.ringIndex = ringIndex;
                // The count before its increment below serves as this element's number, shared by
                // all its rings and its borders.
                point.spatialElement = state.lSpatialElementCount;
                point.monumentText = firstAttribute(ordinate, "GeopointZacrep", "Geopoint_Zacrep").value_or(QString());
                point.accuracyText = firstAttribute(ordinate, "DeltaGeopoint", "Delta_Geopoint").value_or(QString());
                points.push_back(std::move(point));
            }
        }
        // closeRing reads points[first], so a ring whose ordinates were all skipped must not reach
        // it.
        if (points.size() > first) closeRing(points, first, contourName);
    }

    if (!points.empty()) {
        // Records past lImportedPointCount are discarded before appending: with 10 records, a
        // count of 7 and 4 new points, 7 are kept and the total becomes 11. A count of zero or
        // less starts afresh, and the minimum prevents resize from adding blank records.
        const std::size_t kept =
            state.lImportedPointCount > 0 ? std::min(state.pointRecords.size(), std::size_t(state.lImportedPointCount))
                                          : 0;
        state.pointRecords.resize(kept);
        // Copied, not moved, so spatialPointRecords still holds this contour's points after the
        // call.
        state.pointRecords.insert(state.pointRecords.end(), points.begin(), points.end());
        state.lImportedPointCount = int(state.pointRecords.size());
    }

    if (!state.bImportToGraphic) {
        const XmlNode borders = FirstChildNamed(spatialNode, QStringLiteral("Borders"));
        if (borders) ReadBorders(state, borders, state.lSpatialElementCount, contourName);
        // Advanced even when the contour has no points or borders, but not when the spatial node
        // itself is missing, since that returns early.
        ++state.lSpatialElementCount;
    }
}

}  // namespace veredan
