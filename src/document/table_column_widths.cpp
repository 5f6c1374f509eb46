/*
 * Keeps the column widths of the table grids in step with the grid width by converting between
 * percent of the grid and twips. Calls end in the longer ApplyTableColumnWidths, which decides
 * between stored percentages, a rescale after a resize and a fixed grid width, then handles each
 * grid in turn. The percentages live in the definition, so grids of several copies of a table
 * share them. The tick of the settings box decides whether they outlast the built-in widths.
 */
#include "document/table_column_widths.h"

#include <QVariant>

#include <climits>
#include <cmath>

#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "document/element_numbers.h"
#include "platform/grid_model.h"
#include "platform/grid_view.h"
#include "document/table_settings_file.h"
#include "document/table_settings_sizes.h"

namespace veredan {
namespace {

const QString kKeepWidthsField = QStringLiteral("МПШиринаГраф");

int roundedTwips(double twips) {
    // Written as a negated range test so that NaN fails it too; converting NaN or an out-of-range
    // double to int is undefined.
    if (!(twips > double(INT_MIN) && twips < double(INT_MAX)))
        return 0;
    return int(std::nearbyint(twips));
}

// A width percentage of the column lists; nothing for a text that is no number.
std::optional<double> percentOf(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

double gridWidthTwips(const GridView& view) { return view.pixelsToTwips(view.width()); }

// Sets the columns of one grid from the column lists (the rescale after a
// resize, or the stored percentages), then column 0.
void applyColumns(GridView& view, int element, DocumentDefinition& definition, const DocumentState& state,
                  bool applyPercentages) {
    GridModel* grid = view.gridModel();
    if (!grid)
        return;
    const double width = gridWidthTwips(view);
    const int field = fieldIndexOfElement(element);
    const QString tableKey = definition.sFieldKeys.value(field);
    const std::optional<int> first = tableKey.isEmpty() ? std::nullopt : definition.НомерНачальныйТаблицы(tableKey);
    for (int c = 1; first && c < grid->cols(); ++c) {
        // Grid column 0 holds row numbers, so grid column 1 belongs to the table's first
        // definition column: with first 12, grid column 3 reads entry 14.
        const int j = *first + c - 1;
        // The definition lists the columns of all tables in one row, so a grid wider than its
        // table must stop before the next table's entries.
        if (j >= definition.columnCount() || definition.sColumnTables[j].compare(tableKey, Qt::CaseInsensitive) != 0)
            break;
        const std::optional<double> percent = percentOf(definition.sColumnWidths[j]);
        // Skips -1, anything below it and text that is no number, so such a column keeps its
        // present width.
        if (!percent || !(*percent > -1))
            continue;
        const int columnTwips = grid->colWidth(c);
        if (!applyPercentages && columnTwips > 0 && state.dGridWidthBeforeResize > 0) {
            // A column of 2500 twips in a grid that was 10000 wide has a share of 25; at a new
            // width of 12000 it becomes 3000. The share is stored as a whole percent, and the
            // width is set from that rounded share.
            const double rescaled = std::nearbyint(100.0 * columnTwips / state.dGridWidthBeforeResize);
            if (rescaled > 0 && rescaled < double(INT_MAX)) {
                definition.sColumnWidths[j] = QString::number(int(rescaled));
                grid->setColWidth(c, columnTwipsOfPercent(rescaled, width));
            }
        } else if (applyPercentages) {
            grid->setColWidth(c, columnTwipsOfPercent(*percent, width));
        }
    }
    grid->setColWidth(0, roundedTwips(width / 10));
}

}  // namespace

int columnTwipsOfPercent(double percent, double gridWidth) { return roundedTwips(percent * gridWidth / 100); }

bool ApplyTableColumnWidths(DocumentPages& pages, DocumentDefinition& definition, const DocumentState& state,
                            double width, bool applyPercentages, bool keepPercentages) {
    return ApplyTableColumnWidths(pages, definition, state, width, applyPercentages, keepPercentages,
                                  KeepColumnWidthsTicked(pages));
}

bool ApplyTableColumnWidths(DocumentPages& pages, DocumentDefinition& definition, const DocumentState& state,
                            double width, bool applyPercentages, bool keepPercentages,
                            std::optional<bool> keepWidths) {
    if (pages.window()->isMinimized())
        return applyPercentages;
    // An unreadable box counts as not ticked. From here on a resize applies percentages instead of
    // keeping the user's own column widths.
    if (!keepWidths.value_or(false))
        applyPercentages = true;
    if (!applyPercentages) {
        if (width == -1) {
            const double before = state.dGridWidthBeforeResize;
            if (!(before > 0))
                return applyPercentages;
            const double now = pages.MeasureTableGridWidth();
            // An unchanged width stops here, since a rescale would only round the columns to whole
            // percents.
            if (!(now > 0) || now / before == 1)
                return applyPercentages;
        } else if (width == 0) {
            return applyPercentages;
        }
    }
    // Done once before the loop, so every grid reads the same built-in percentages.
    if (applyPercentages && !keepPercentages)
        definition.sColumnWidths = definition.sColumnDefaultWidths;

    for (GridView* view : pages.findChildren<GridView*>()) {
        bool numbered = false;
        const int element = view->property(kElementNumberProperty).toInt(&numbered);
        // findChildren also returns nested views; only one that carries a valid element number and
        // is the pages' own grid for it is touched.
        if (!numbered || !isElementNumber(element) || pages.gridView(element) != view)
            continue;
        if (width != -1 && !applyPercentages) {
            view->resize(view->twipsToPixels(roundedTwips(width)), view->height());
            continue;
        }
        applyColumns(*view, element, definition, state, applyPercentages);
    }
    return applyPercentages;
}

FileNotice ColumnWidthSettingChanged(DocumentPages& pages, DocumentDefinition& definition, const DocumentState& state,
                                     const QString& programFolder, bool ticked) {
    if (!ticked) {
        definition.sColumnWidths = definition.sColumnDefaultWidths;
        ApplyTableColumnWidths(pages, definition, state, -1, true, false);
        return {};
    }
    const FileNotice notice = loadColumnWidths(definition, programFolder);
    // Keeps the percentages, or the widths just read would be replaced by the built-in ones.
    ApplyTableColumnWidths(pages, definition, state, -1, true, true);
    return notice;
}

void ShowBuiltinColumnWidthsUnlessKept(DocumentPages& pages, DocumentDefinition& definition,
                                       const DocumentState& state) {
    ShowBuiltinColumnWidthsUnlessKept(pages, definition, state, KeepColumnWidthsTicked(pages));
}

void ShowBuiltinColumnWidthsUnlessKept(DocumentPages& pages, DocumentDefinition& definition,
                                       const DocumentState& state, std::optional<bool> keepWidthsTicked) {
    if (keepWidthsTicked.value_or(false))
        return;
    // With applyPercentages already true the box state changes nothing further; it is passed so
    // that the pages are not asked for a box they may lack.
    ApplyTableColumnWidths(pages, definition, state, -1, true, false, keepWidthsTicked);
}

std::optional<bool> KeepColumnWidthsTicked(const DocumentPages& pages) {
    const int field = pages.definition().НомерЗакладки(kKeepWidthsField);
    return field < 0 ? std::nullopt : pages.fieldChecked(field);
}

}  // namespace veredan
