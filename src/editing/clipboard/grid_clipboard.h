#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "editing/clipboard/coordinate_tables.h"

namespace veredan {

class GridModel;
class GridUpdateFlag;
class Prompts;
class TextClipboard;

inline const QString kCopyDone = QStringLiteral("Копирование в буфер обмена выполнено.");
inline const QString kCopyFailed = QStringLiteral("Копирование в буфер обмена не выполнено.");
inline const QString kPasteEmpty = QStringLiteral("Буфер обмена пуст. Вставка не выполнена.");
inline const QString kPasteFailed = QStringLiteral("Вставка не выполнена.");
inline const QString kPasteDone = QStringLiteral("Вставка выполнена.");
inline const QString kPasteTextDone = QStringLiteral("Вставка успешно выполнена.");

// Copies the grid's selection (after asking whether the whole block or only
// the current cell is meant) as clipboard text. Answers the text copied, which
// the paste later recognises as the program's own.
QString CopyGridSelection(const GridModel& grid, Prompts& prompts, TextClipboard& clipboard);

// What a grid paste needs besides the grid and the text.
struct GridPasteContext {
    Prompts& prompts;
    GridUpdateFlag& gridUpdating;
    // The last text this program copied (its final CR LF is kept).
    QString ownCopy;
    std::function<void(GridModel&, int row, int col)> repaintCell;
    std::function<void()> markModified;
    // The key of the grid's table field, and the tables that may spare their
    // title rows (ProgramCoordinateTables() in the window).
    QString tableKey{};
    const std::vector<CoordinateTableEntry>* coordinateTables = nullptr;
};

// Pastes clipboard text into the grid's selection: a plain text into the
// selected cells, a block fitted, enlarged or repeated over the selection.
// One row of cells pasted over both filled and title rows of a coordinate
// table first asks whether the title rows are spared. The grid does not
// redraw until the paste ends. Answers the status text.
QString PasteIntoGrid(GridModel& grid, const QString& text, GridPasteContext& context);

}  // namespace veredan
