/*
 * Reads a parcel's contour points along element paths and writes them into a grid.
 * ReadLegacyContourPoints drives the run: LocateParcelOnPath tells whether a path fits the parcel
 * and whether it passes contours, ReadLegacyRings collects points through ForEachElementOnPath,
 * and the finished list is then normalised, numbered and written. The readers share pointRecords
 * and the two counters in the legacy state: the point index runs on across paths, the contour
 * index restarts for each path that is read.
 */
#include "import/cadastral/legacy_path_reader.h"

#include "common/contour_geometry.h"
#include "document/element_numbers.h"
#include "document/table_numbers.h"
#include "drawing/point_insertion_options.h"
#include "drawing/point_numbering.h"
#include "import/cadastral/import_host.h"
#include "import/cadastral/import_numbers.h"
#include "import/cadastral/legacy_point_list.h"
#include "import/cadastral/parcel_geometry.h"
#include "platform/grid_model.h"
#include "platform/grid_operations.h"
#include "platform/xml/xml_path.h"

namespace veredan {

namespace {

const QString kContoursStep = QStringLiteral("Contours");

QString attributeText(const XmlNode& node, const char* name) {
    return node.attribute(QLatin1String(name)).value_or(QString());
}

double numberAttribute(const XmlNode& node, const char* name) {
    return ReadCoordinateText(attributeText(node, name)).value_or(0.0);
}

PointRecord legacyPathPoint(const XmlNode& point, std::int32_t ring, std::int32_t element) {
    PointRecord record;
    record.x = numberAttribute(point, "X");
    record.y = numberAttribute(point, "Y");
    record.accuracyValue = numberAttribute(point, "Delta_Geopoint");
    record.monumentText = attributeText(point, "Geopoint_Zacrep");
    const auto number = point.attribute(QStringLiteral("Num_Geopoint"));
    // Presence of "Num_Geopoint" decides, even when it is empty. Prefix "n" with number "5" and
    // ordinal "1" gives "n5"; without the number attribute it gives "n1".
    record.pointName = attributeText(point, "Point_Pref") + (number ? *number : attributeText(point, "Ord_Nmb"));
    record.ringIndex = ring;
    record.spatialElement = element;
    record.ordinal = ReadWholeNumberText(attributeText(point, "Ord_Nmb")).value_or(0);
    return record;
}

}  // namespace

QStringList SplitLegacyPathList(const QString& pathList) {
    return pathList.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Without a slash lastIndexOf answers -1, so the cut starts at 0 and the whole path comes back;
// "A/B" gives "B".
QString LastPathStep(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// Take "R/Parcels/Parcel/Contours/Contour/Entity_Spatial/Spatial_Element". While the last two
// steps are found, the path is cut: on reaching ".../Contours" that prefix is kept as
// contoursPath, "Parcels/Parcel" is matched by the parcel itself, and "R/Parcels" is not found
// below it. The walk ends on "Parcels", the parent's name, so the path applies.
LegacyPathPlace LocateParcelOnPath(const XmlNode& parcel, const QString& path, const QString& contoursPath) {
    LegacyPathPlace place{false, contoursPath};
    if (!parcel) return place;
    QString steps = path;
    // A path of one step finds nothing, so each turn shortens the path.
    while (FindXmlElementByPath(parcel, steps, 0)) {
        const qsizetype slash = steps.lastIndexOf(QLatin1Char('/'));
        if (slash < 0) break;
        steps.truncate(slash);
        if (LastPathStep(steps) == kContoursStep) place.contoursPath = steps;
    }
    const XmlNode parent = parcel.parent();
    // If the deepest elements are absent, the loop stops before it has climbed to the parent's
    // step, the names differ and the path does not apply to this parcel.
    place.applies = parent.isElement() && LastPathStep(steps) == parent.name();
    return place;
}

// Each turn takes the first match in the current subtree, then moves to the next sibling of that
// match or of its nearest ancestor that has one. If a match is the last child of A and A is
// followed by B, the search goes on in B.
void ForEachElementOnPath(const XmlNode& start, const QString& path, const std::function<void(const XmlNode&)>& visit) {
    if (!start) return;
    const XmlPathQuery query = xmlPathQuery(path);
    XmlNode subtree = start;
    while (subtree) {
        int matchesSoFar = 0;
        const XmlNode match = FindXmlElementInSubtree(subtree, query, 0, matchesSoFar);
        if (match) visit(match);
        // Go on after the match, or after the subtree that held none.
        XmlNode done = match ? match : subtree;
        while (done != start && !done.nextSibling()) done = done.parent();
        // The climb halts at start, so siblings of start are not entered. When start itself
        // matches, it is visited once and the walk ends here.
        if (done == start) return;
        subtree = done.nextSibling();
    }
}

void ReadLegacyRings(ImportState& state, LegacyImportState& legacy, const XmlNode& spatial, const QString& path,
                     bool inContour) {
    std::int32_t ring = 0;
    const std::int32_t element = inContour ? legacy.lLegacyContourIndex : 0;
    ForEachElementOnPath(spatial, path, [&](const XmlNode& ringNode) {
        // Start of this ring in the shared list; CloseLegacyRing needs it to compare the ring's
        // two ends, since earlier rings stay in front.
        const auto first = std::size_t(std::max<std::int32_t>(0, legacy.lLegacyPointCount));
        for (XmlNode unit = ringNode.firstChild(); unit; unit = unit.nextSibling()) {
            if (!unit.isElement()) continue;
            for (XmlNode point = unit.firstChild(); point; point = point.nextSibling()) {
                if (point.isElement()) AppendLegacyPoint(state, legacy, legacyPathPoint(point, ring, element));
            }
        }
        CloseLegacyRing(state, legacy, first);
        // Counted for rings without points too, so the index follows the ring's place in the file.
        ++ring;
    });
}

PointWriteResult ReadLegacyContourPoints(ImportState& state, LegacyImportState& legacy, ImportHost& host,
                                         ParcelWriteLinks& links, const XmlNode& parcel, const QString& pathList,
                                         int gridElement, const LegacyPointColumns& columns) {
    state.pointRecords.clear();
    legacy.lLegacyPointCount = 0;
    for (const QString& path : SplitLegacyPathList(pathList)) {
        const LegacyPathPlace place = LocateParcelOnPath(parcel, path);
        if (!place.applies) continue;
        const XmlNode spatialEnd = FindXmlElementByPath(parcel, path, 0);
        if (!spatialEnd) continue;
        // The contour index restarts with each path, but the point index does not, so points from
        // several paths follow one another in one list.
        legacy.lLegacyContourIndex = 0;
        if (place.contoursPath.isEmpty()) {
            // The path ends at a ring, so the element found is just the first one; starting from
            // its parent brings in the sibling rings as well.
            ReadLegacyRings(state, legacy, spatialEnd.parent(), path, false);
            continue;
        }
        const XmlNode contours = FindXmlElementByPath(parcel, place.contoursPath, 0);
        for (XmlNode contour = contours.firstChild(); contour; contour = contour.nextSibling()) {
            if (!contour.isElement() || contour.localName() != QLatin1String("Contour")) continue;
            for (XmlNode spatial = contour.firstChild(); spatial; spatial = spatial.nextSibling()) {
                if (spatial.isElement() && spatial.localName() == QLatin1String("Entity_Spatial")) {
                    ReadLegacyRings(state, legacy, spatial, path, true);
                }
            }
            // Advances for a "Contour" without a spatial description too, which keeps the index
            // equal to the contour's place among its siblings.
            ++legacy.lLegacyContourIndex;
        }
    }
    PointWriteResult result;
    if (state.pointRecords.empty()) return result;

    PointInsertionOptions& options = links.options;
    state.bContourReversed = false;
    // Swapping X and Y mirrors an outline and so reverses its direction; it has to come before the
    // contours are normalised, or the start and direction chosen there would not hold for the
    // written coordinates.
    if (options.bSwapXY) SwapPointsXY(state.pointRecords);
    ListContourStarts(state.pointRecords, state.lContourStarts);
    NormalizeContours(state.pointRecords, state.lContourStarts, {options.bStartNorthWest, options.bClockwise},
                      state.bContoursReversed);
    // Numbering comes after normalising, so that the numbers follow the final order of the points
    // rather than the order in the file.
    NumberImportedPoints(state.pointRecords, state.lContourStarts, options, links.pointNumbers, host.selectedTabKey());

    GridModel* grid = host.grid(gridElement);
    // Without a grid the answer is an empty result, yet the state keeps the points as read,
    // normalised and numbered.
    if (!grid) return result;
    PointWriteSettings settings;
    settings.columns.pointName = columns.pointName;
    settings.columns.x = columns.x;
    settings.columns.y = columns.y;
    settings.columns.accuracyValue = columns.accuracyValue;
    settings.columns.monumentText = columns.monument;
    settings.fromCurrentRow = options.bFromCurrentRow;
    settings.blankRowBetweenContours = options.bBlankRowAfterContour;
    result = WritePointsToGrid(*grid, state.pointRecords, state.lContourStarts, settings, links.pictures,
                               links.gridUpdating);
    NormalizeTableNumbers(grid, host.definition(), fieldIndexOfElement(gridElement));
    RenumberGridRows(*grid, 2);
    return result;
}

}  // namespace veredan
