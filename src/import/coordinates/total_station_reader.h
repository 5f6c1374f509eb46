#pragma once

#include <QByteArray>

#include "import/coordinates/coordinate_file_content.h"

namespace veredan {

// Total-station point lists: blank-separated fields, one point per line. A
// line is trimmed, runs of blanks count as one, and a line with fewer fields
// than its layout needs is passed over. A decimal comma in X or Y reads as a
// point; the designation is kept as written. A tab does not separate fields.

// Leica TC307 (".tob"): designation, X, Y in fields 1, 2, 3.
CoordinateFileContent ReadLeicaTc307File(const QByteArray& bytes, qsizetype maxPoints = kMaxImportedPoints);

// 2ТА5 text: designation, X, Y in fields 3, 4, 5 (fields 1 and 2 not read).
CoordinateFileContent Read2TA5File(const QByteArray& bytes, qsizetype maxPoints = kMaxImportedPoints);

}  // namespace veredan
