#pragma once

#include <QString>

#include "platform/xml/xml_document.h"

namespace veredan {

struct ImportState;
struct LegacyImportState;

// Reads the points of one spatial description ("Entity_Spatial") of an older
// cadastral file: each "Spatial_Element" is a ring, each child element of a
// ring a unit, each "Ordinate" of a unit a point with X and Y ("," or ".";
// no number gives 0) and the designation "Ord_Nmb". Every point carries the
// contour designation. A ring whose last point is not on its first gets a
// copy of the first point behind it. Points go to pointRecords at
// lLegacyPointCount.
void ReadLegacySpatialElements(ImportState& state, LegacyImportState& legacy, const XmlNode& spatial,
                               const QString& designation);

// Reads every spatial description of a parcel, in the order of the parcel's
// children: its own ("P", its "CadastralNumber"), those of its contours
// ("P(N)" with the contour's "Number_PP" N; "" without one) and those of its
// parts ("P/N"; "P" for a part without a number). Only the first spatial
// description of a contour or part is read. The points follow those already
// in pointRecords.
void ReadLegacyParcel(ImportState& state, LegacyImportState& legacy, const XmlNode& parcel);

}  // namespace veredan
