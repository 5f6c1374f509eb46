#pragma once

#include <QByteArray>
#include <QStringList>

#include "import/coordinates/coordinate_file_content.h"
#include "import/coordinates/figure_points.h"
#include "import/coordinates/mif_column_choice.h"

namespace veredan {

// Most data-file columns the column dialog offers.
inline constexpr qsizetype kMaxOfferedMifColumns = 1000;

// The columns of an interchange file's data file as the column dialog lists
// them: for each field of the data file's first row, the name the graphic
// file declares for it, or its number. Empty when the data file is empty.
QStringList MifColumnEntries(const QByteArray& mifBytes, const QByteArray& midBytes);

// How an interchange file is read besides the column choice.
struct MifReadSettings {
    FigurePointSettings figures;
    // A point object lying on a figure's vertex adds no point of its own; its
    // note is added to the vertex's.
    bool skipVertexPoints = false;
};

// The objects of a MapInfo interchange file (the graphic file's bytes) and
// the values of its data file (may be empty): regions, polylines, lines,
// rectangles and ellipses as contours in file order, then the point objects.
// A file pair x y becomes the plan's X = y, Y = x, untransformed. Each object
// takes the data row of its own number (every object counts, those that give
// no point too); rows are cut at the delimiter outside double quotes.
// Refused, naming the line: a count or a point line that is no number, a file
// ending inside an object.
CoordinateFileContent ReadMifFile(const QByteArray& mifBytes, const QByteArray& midBytes,
                                  const MifColumnChoice& columns, const MifReadSettings& settings);

}  // namespace veredan
