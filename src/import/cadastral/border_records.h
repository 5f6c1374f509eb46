#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "import/cadastral/import_records.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_path.h"

namespace veredan {

class GridModel;
struct ImportState;

// Reads the segments of one "Borders" element into borderRecords. A segment
// ("Spatial" ring number from 1, "Point1" and "Point2" ordinals) is kept when
// each end names a point of pointRecords designated contourName: the first
// such point with that ordinal in that ring. Both ends may name one point.
// Its first child gives length, description, direction angle and the
// neighbours joined with ",". Ordinals read "," or "." and round half to even.
void ReadBorders(ImportState& state, const XmlNode& bordersNode, int elementNumber, const QString& contourName);

// Where another reader of segments differs from ReadBorders.
struct BorderReadRules {
    // Only points of this designation are ends; every point when unset.
    std::optional<QString> contourName;
    // Only points read from this spatial element are ends; any element when unset.
    std::optional<std::int32_t> pointElement;
    // The record's ring is "Spatial" as written (from 1), not the ring index.
    bool ringAsWritten = false;
    // How the edge's children are named; "Degree" and "Minute" always by local name.
    XmlNameMatch edgeNames = XmlNameMatch::Local;
};

// ReadBorders by those rules; recordCount is the index of the next record
// (the records before it stay) and ends as the number of records.
void ReadBordersByRules(ImportState& state, const XmlNode& bordersNode, int elementNumber, int& recordCount,
                        const BorderReadRules& rules);

// Rewrites borderRecords so that each ring's segments follow the ring's
// points as the normaliser left them: from the segment leaving the ring's
// first point, turned round (ends exchanged, order reversed) for a ring the
// normaliser reversed (bContoursReversed, by the contour of lContourStarts
// that holds the ring). Rings come in the order their first points occur,
// holes after their outer ring; segments of rings never reached are dropped
// and blank records keep the list's length. sMarkedPointNames gets the
// designation of every contour opened. Linear in points and segments.
//
// ByRings orders the segments of the older path-driven import instead: their
// ring numbers are as written (from 1); each point whose (ring, element) pair
// differs from the point before opens that ring; the designations are not
// tracked; and the records come out with ring and element counted from 1.
enum class BorderOrdering { ByDesignations, ByRings };
void OrderBordersByPoints(ImportState& state, BorderOrdering ordering = BorderOrdering::ByDesignations);

// Writes boundary segments as rows of a boundary table of other document
// kinds: a heading row with the contour designation before each element's
// segments, an empty row before a ring that jumps (blankRowAfterContour),
// seven columns per segment, no empty row at the end. With headingPerElement
// the heading of an element is the marked name at the element's number and
// rings add no rows (the tables of parts and entries).
void WriteBoundaryRows(GridModel& grid, const std::vector<BorderRecord>& records, const QStringList& markedNames,
                       bool blankRowAfterContour, bool headingPerElement = false);

}  // namespace veredan
