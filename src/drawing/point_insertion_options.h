#pragma once

#include <cstdint>

namespace veredan {

// How imported points are ordered, numbered and written into a coordinate
// table: the choices of the "Параметры вставки" dialog. The main window holds
// one set for the whole run (these defaults at start-up); the dialog changes it
// when the user confirms, and every importer, the numbering and the point
// writer read the set of their run.
struct PointInsertionOptions {
    // Numbering modes ("Нумерация точек").
    static constexpr int kNumberNone = 0;           // "Не нумеровать"
    static constexpr int kNumberUndesignated = 1;   // "Нумеровать, если нет обозначения"
    static constexpr int kNumberAll = 2;            // "Нумеровать все"
    // Modes of the new-point letter "н" ("Буква "н" перед номером:").
    static constexpr int kPrefixNever = 0;          // "не подставлять"
    static constexpr int kPrefixNumbered = 1;       // "у нумеруемых"
    static constexpr int kPrefixAll = 2;            // "у всех точек"

    // Every contour is turned to start at its north-west point.
    bool bStartNorthWest = true;
    // Every contour is put into clockwise order.
    bool bClockwise = true;
    // X and Y of every imported point are exchanged.
    bool bSwapXY = false;
    // A row is left between consecutive contours.
    bool bBlankRowAfterContour = true;
    int iNumberingMode = kNumberUndesignated;
    int iPrefixMode = kPrefixNumbered;
    // The next number to give; at least 1. The numbering leaves it at the
    // first number it did not give.
    std::int32_t lStartNumber = 1;
    // True ("От текущей строки"): rows are written from the table's current
    // row down over what is there; false ("Добавлять строки"): every row is
    // added at the end of the table.
    bool bFromCurrentRow = false;
    // The column choice of the boundary tables of other document kinds; the
    // dialog keeps it as it was.
    bool bRefinedColumns = false;
    // A point lying exactly on a point already in the drawing tables takes
    // that point's designation; kept in the user setting "vil".
    bool bOneNumberForSamePoints = false;
    // A point lying on a vertex of an imported figure is not imported; the
    // vertex takes its designation (vector files and the map program).
    bool bSkipVertexPoints = true;
};

}  // namespace veredan
