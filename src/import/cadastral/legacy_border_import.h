#pragma once

#include <QString>

#include "platform/xml/xml_document.h"

namespace veredan {

class GridModel;
class ImportHost;
struct ImportState;
struct LegacyImportState;

// Reads the segments of one "Borders" element of the path-driven import into
// borderRecords from lLegacyBorderCount on: as ReadBorders, but the ends are
// points of the contour's element whatever their designation, the record keeps "Spatial" as written (from 1)
// as its ring and contourOrdinal as its element, and the edge's children are
// named as written (prefix included; "Degree" and "Minute" by local name).
void ReadLegacyBorders(ImportState& state, LegacyImportState& legacy, const XmlNode& borders, int contourOrdinal);

// Orders borderRecords along pointRecords as OrderBordersByPoints does for the
// path-driven import: every ring opened where a point's (ring, element) pair
// changes, designations untouched, ring and element counted from 1 afterwards.
void OrderLegacyBorders(ImportState& state);

// The node's parent is the given node itself.
bool IsLegacyParentNode(const XmlNode& parent, const XmlNode& node);

// Whether one of the node's first two children, an element, names the point of
// the grid's row: its "Point_Pref" followed by its "Num_Geopoint" (missing
// ones empty) equals the trimmed text of column 1 or of column 2 of the row.
// False for a row the grid does not have.
bool проверкаТаЖеТочка(const GridModel& grid, int row, const XmlNode& node);

// Imports the boundary segments of one parcel by a path list (the form of the
// path-driven point reader, whose points pointRecords must hold): the
// "Borders" a path reaches, or those of each "Contour" below the path's
// "Contours" step. The segments are ordered along the points and written
// into the grid of gridElement, seven columns a segment, with a row "(N)"
// before each contour when any contour carries a "Number_PP" N. With
// fillContourNumbers the contours' numbers also go into both columns of the
// table "УУТочкиКонтуры" of section copy contourNumbersCopy, when the
// document has it. Nothing read: the grids are left as they were.
void ImportLegacyBorders(ImportState& state, LegacyImportState& legacy, ImportHost& host, const XmlNode& parcel,
                         const QString& pathList, int gridElement, int contourNumbersCopy, bool fillContourNumbers);

}  // namespace veredan
