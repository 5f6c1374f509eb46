/*
 * Writes prepared points into the target grid, then normalises the table's numbers and renumbers
 * its rows, which has to wait until the new rows exist. Whether all points fitted decides only
 * what is reported and returned at the end.
 */
#include "import/coordinates/imported_points_writing.h"

#include "document/table_numbers.h"
#include "drawing/point_insertion_options.h"
#include "drawing/point_writer.h"
#include "import/coordinates/coordinate_import_host.h"
#include "import/coordinates/coordinate_import_target.h"
#include "platform/grid_model.h"
#include "platform/grid_operations.h"
#include "platform/prompts.h"
#include "platform/status_sink.h"
#include "import/coordinates/import_status.h"

namespace veredan {

bool WriteImportedPoints(CoordinateImportHost& host, const CoordinateImportTarget& target,
                         const std::vector<PointRecord>& points, const std::vector<std::int32_t>& contourStarts,
                         const PointInsertionOptions& options, bool styleColumns, Prompts& prompts,
                         StatusSink& status) {
    PointWriteSettings settings;
    settings.columns = target.table->columns;
    // A column set to 0 is left out of the write.
    if (!styleColumns) {
        settings.columns.symbol = 0;
        settings.columns.lineStyle = 0;
        settings.columns.pointColor = 0;
        settings.columns.lineColor = 0;
    }
    settings.fromCurrentRow = options.bFromCurrentRow;
    settings.blankRowBetweenContours = options.bBlankRowAfterContour;
    const PointWriteResult result =
        WritePointsToGrid(*target.grid, points, contourStarts, settings, host.stylePictures(), host.gridUpdating());
    // These steps run after a shortfall too: rows that did fit may already be in the table, so
    // they need the same treatment and the plan counts as changed.
    NormalizeTableNumbers(target.grid, host.definition(), target.fieldIndex);
    RenumberGridRows(*target.grid, 2);
    host.markModified();
    if (result.complete()) return true;
    status.showStatus(kImportNotDone);
    prompts.warn(PointShortfallMessage(result));
    return false;
}

}  // namespace veredan
