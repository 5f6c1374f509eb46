#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "drawing/point_writer.h"

namespace veredan {

class CoordinateImportHost;
class GridModel;
class Prompts;
class StatusSink;

// A table that takes imported coordinates, and the columns the points go to.
struct AcceptedCoordinateTable {
    QString tableKey;
    PointWriterColumns columns;  // symbol, line style and colours set: the columns when styles are written
};

// The program's coordinate tables: "ЧТочки" alone.
const std::vector<AcceptedCoordinateTable>& AcceptedCoordinateTables();

// Where an import writes: the selected tab's section copy and the focused table.
struct CoordinateImportTarget {
    int sectionKind = -1;
    int copy = 1;
    int element = 0;
    int fieldIndex = 0;
    const AcceptedCoordinateTable* table = nullptr;
    GridModel* grid = nullptr;
};

// The selected tab's section kind and copy number (the digits of its
// caption, at least 1), and whether the plan holds that copy.
struct SelectedImportCopy {
    int kind = -1;
    int copy = 1;
    bool present = false;
};
SelectedImportCopy SelectedSection(const CoordinateImportHost& host);
// The refusal when the selected copy is not in the plan.
QString SectionNotAddedMessage();

// Why an import cannot start: the status text ("" leaves the status as it
// is) and the message shown.
struct CoordinateImportRefusal {
    QString status;
    QString message;
};

// The checks before any question: the selected section copy is present, the
// focus is on a field control, the field is a table, and the table is an
// accepted coordinate table. Each failure carries its texts; the coordinate
// and map imports share them.
struct CoordinateImportTargetCheck {
    std::optional<CoordinateImportTarget> target;
    CoordinateImportRefusal refusal;
};
CoordinateImportTargetCheck CheckCoordinateImportTarget(const CoordinateImportHost& host);
// The same checks with a refusal reported: its status set (when it has one)
// and its message shown; nullopt then.
std::optional<CoordinateImportTarget> CheckedCoordinateImportTarget(const CoordinateImportHost& host, Prompts& prompts,
                                                                    StatusSink& status);

}  // namespace veredan
