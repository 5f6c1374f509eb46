#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "common/drawing_records.h"
#include "document/table_limits.h"

namespace veredan {

// What a coordinate file reader hands to the import: the points in file
// order, or a refusal. Readers are pure: bytes and settings in, this out.
struct CoordinateFileContent {
    enum class Refusal {
        None,
        Format,        // the file is not of the expected layout; `message` says why
        TooManyPoints, // more points than a table holds
        Columns        // a line at refusalLine (its text in `message`) does not hold the
                       // format's columns; the file may be read with columns chosen
    };

    std::vector<PointRecord> points;
    // Index of the first point of each contour; empty when the import derives
    // the contours from the points (the readers of plain lists leave it so).
    std::vector<std::int32_t> contourStarts;

    Refusal refusal = Refusal::None;
    QString message;        // the refusal's text for the user
    qsizetype refusalLine = 0;  // 1-based line where the reader stopped, 0 when none

    // Lines (1-based) that had the fields of a point but whose X or Y did not
    // start with a number (a header, a caption): no point was made of them.
    // The first kMaxListedSkippedLines are listed, all are counted.
    std::vector<qsizetype> skippedLines;
    qsizetype skippedLineCount = 0;

    // How the import arranges the contours: derived from repeated first
    // points, the reader's ordered by their designations, or the reader's as
    // they stand. With numberContours every contour's points get the
    // designation "(1)", "(2)", ... (none when there is one contour).
    enum class Contours { FromPoints, OrderedByDesignation, AsRead };
    Contours contours = Contours::FromPoints;
    bool numberContours = false;

    // Kinds of objects of the file that the reader passes over (a drawing's
    // entity names), each once, in the order first met.
    QStringList passedOverKinds;

    bool refused() const { return refusal != Refusal::None; }
};

inline constexpr qsizetype kMaxListedSkippedLines = 20;

// Most points a reader hands over: as many as a table holds.
inline constexpr qsizetype kMaxImportedPoints = kMaxTableRows;

}  // namespace veredan
