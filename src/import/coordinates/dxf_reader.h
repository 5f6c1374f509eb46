#pragma once

#include <QByteArray>

#include "import/coordinates/coordinate_file_content.h"
#include "import/coordinates/figure_points.h"

namespace veredan {

// The figures of the ENTITIES section of a drawing exchange file in its text
// form, one contour each: a POLYLINE's vertices up to SEQEND, a LWPOLYLINE's
// vertices, a LINE's two ends, a POINT, a CIRCLE's centre, and each boundary
// path of a HATCH (its vertices or the starts of its line edges). A file x
// becomes the plan's Y and a file y its X. Closed polylines (bit 1 of their
// 70 flags, or a last vertex repeating the first) and hatch boundaries are
// normalised by the import; open ones and single figures keep their start and
// direction. The kinds of entities not read, and hatch boundaries with arcs,
// ellipses or splines, are listed as passed over. Group codes are read as
// integers, values trimmed.
// Refused: a binary file, a group-code line that is no integer, an ENTITIES
// section cut off before its end. Nothing else of the file is read.
CoordinateFileContent ReadDxfFile(const QByteArray& bytes, const FigurePointSettings& settings);

}  // namespace veredan
