#pragma once

#include <QString>
#include <functional>

#include "drawing/point_writer.h"
#include "platform/xml/xml_document.h"

namespace veredan {

class ImportHost;
struct ImportState;
struct LegacyImportState;
struct ParcelWriteLinks;

// The older, path-steered readers of the main window find a parcel's data by
// lists of absolute element paths: steps separated by "/", each an element
// name as the file writes it (prefix included), from the root down; a list
// separates its paths by blanks.

// The paths of a list, split at the blanks.
QStringList SplitLegacyPathList(const QString& pathList);

// The step after the last "/" of a path, or the whole path without one.
QString LastPathStep(const QString& path);

// Where a parcel lies on one path. The path is cut back step by step while
// its last two steps still name an element at or below the parcel; it
// applies when the cut path ends at the parcel's parent. contoursPath is the
// path's part ending at a "Contours" step found at or below the parcel; it
// keeps the value passed in when the path passes none.
struct LegacyPathPlace {
    bool applies = false;
    QString contoursPath;
};
LegacyPathPlace LocateParcelOnPath(const XmlNode& parcel, const QString& path, const QString& contoursPath = {});

// Visits, in document order, every element at or below start that matches
// the last two steps of path (names as written), never the inside of a
// match, in one walk over the subtree.
void ForEachElementOnPath(const XmlNode& start, const QString& path, const std::function<void(const XmlNode&)>& visit);

// Reads the rings of one spatial description: every element at or below it
// that the path's last two steps name is a ring (its index counts them from
// 0), every element below an element of the ring is a point. A point takes
// X, Y and "Delta_Geopoint" as numbers ("," or "."; no number gives 0), the
// monument "Geopoint_Zacrep", the designation "Point_Pref" followed by
// "Num_Geopoint" or, without it, by "Ord_Nmb", the ordinal "Ord_Nmb", and
// inside a contour the contour counter. Each ring whose last point is not on
// its first gets a copy of the first point behind it. Points go to
// pointRecords at lLegacyPointCount.
void ReadLegacyRings(ImportState& state, LegacyImportState& legacy, const XmlNode& spatial, const QString& path,
                     bool inContour);

// Grid columns of ReadLegacyContourPoints; 0 leaves a value unwritten.
struct LegacyPointColumns {
    int x = 0;
    int y = 0;
    int pointName = 0;
    int accuracyValue = 0;
    int monument = 0;
};

// Reads the contour points of one parcel by a path list: for every path that
// applies to the parcel, the spatial description the path reaches, or, when
// the path passes a "Contours" step, the first-level spatial descriptions of
// each "Contour" (counted from 0). The points replace pointRecords; they are
// swapped, normalised and numbered by the run's insertion options and written
// into the grid of gridElement, rows renumbered. Nothing read: the grid is
// left as it was. Answers what the writer wrote.
PointWriteResult ReadLegacyContourPoints(ImportState& state, LegacyImportState& legacy, ImportHost& host,
                                         ParcelWriteLinks& links, const XmlNode& parcel, const QString& pathList,
                                         int gridElement, const LegacyPointColumns& columns);

}  // namespace veredan
