/*
 * Collects the coordinate tables of the selected section copy into the shared drawing lists, opens
 * the drawing window on them and can copy changed styles back into the table rows.
 * PagesDrawingTables lets the collector read one copy's grids and fields by field key. ShowDrawing
 * runs the sequence of collecting, showing, asking and writing back. The write-back needs that
 * order: it finds each row through the table key and row kept in the record and through lViewCopy,
 * which collecting sets.
 */
#include "drawing/drawing_command.h"

#include "common/style_combos.h"
#include "common/style_pictures.h"
#include "common/style_tables.h"
#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "document/element_numbers.h"
#include "drawing/drawing_view_launcher.h"
#include "platform/grid_model.h"
#include "platform/grid_update.h"
#include "platform/prompts.h"
#include "platform/status_sink.h"

namespace veredan {

namespace {

// The values are passed as numbers to overlayImageCombo, so they must stay in step with its
// numbering.
enum class StyleCombo { PointSymbols = 1, LineStyles = 2, Colors = 3 };

// Writes one style cell as the style combos show it: the text, the matching
// combo item's picture at the right edge and, for a colour, the colour as
// back colour (never 0, which the cell reads as none) with a readable text.
class StyleCellWriter {
public:
    explicit StyleCellWriter(const DocumentPages& pages) : m_pages(pages) {}

    void write(GridModel& grid, int row, int col, const QString& text, StyleCombo combo) const {
        grid.setTextMatrix(row, col, text);
        const StyleImageLists& images = m_pages.styleImages();
        const StyleImageList& list = combo == StyleCombo::PointSymbols ? images.pointSymbols
                                     : combo == StyleCombo::LineStyles ? images.lineStyles
                                                                       : images.colors;
        grid.setCellPicture(row, col, GetComboItemPicture(list, m_pages.overlayImageCombo(int(combo)), text));
        grid.setCellPictureAlignment(row, col, Qt::AlignRight | Qt::AlignVCenter);
        // Symbols and line styles stop here and leave the cell's colours as they are.
        if (combo != StyleCombo::Colors) return;
        // Looking up a copy keeps the text of the caller's record unchanged.
        QString colorText = text;
        ColorValue back = ColorFromName(colorText);
        if (back == kBlack) back = 1;
        grid.setCellBackColor(row, col, toQColor(back));
        grid.setCellForeColor(row, col, toQColor(ContrastTextColor(back)));
    }

private:
    const DocumentPages& m_pages;
};

// An unset mark writes an empty text, which clears a "+" already in the cell.
QString mark(bool set) { return set ? QStringLiteral("+") : QString(); }

// Null tells the caller to skip the record: its table key is empty or unknown, the copy has no
// such grid, or the row is outside the data rows. With 1 fixed row and 5 rows in all, rows 1 to 4
// pass.
GridModel* recordGrid(const DocumentPages& pages, const QString& tableKey, int copy, int row) {
    const int field = pages.definition().НомерЗакладки(tableKey);
    if (field < 0 || tableKey.isEmpty()) return nullptr;
    GridModel* grid = pages.grid(elementNumber(copy, field));
    return grid && row >= grid->fixedRows() && row < grid->rows() ? grid : nullptr;
}

}  // namespace

// An unknown key is turned into kNoElement before elementNumber could be given a negative field.
int PagesDrawingTables::element(const QString& fieldKey) const {
    const int field = m_pages.definition().НомерЗакладки(fieldKey);
    return field < 0 ? kNoElement : elementNumber(m_copy, field);
}

std::optional<QString> PagesDrawingTables::fieldSectionKind(const QString& fieldKey) const {
    const DocumentDefinition& definition = m_pages.definition();
    const int field = definition.НомерЗакладки(fieldKey);
    // The field number indexes sFieldSectionKinds, so a number past its end answers nothing
    // instead of reading outside the list.
    if (fieldKey.isEmpty() || field < 0 || field >= definition.sFieldSectionKinds.size()) return std::nullopt;
    return definition.sFieldSectionKinds[field];
}

const GridModel* PagesDrawingTables::table(const QString& fieldKey) const {
    const int number = element(fieldKey);
    return number == kNoElement ? nullptr : m_pages.grid(number);
}

QString PagesDrawingTables::fieldText(const QString& fieldKey) const {
    const int number = element(fieldKey);
    return number == kNoElement ? QString() : m_pages.fieldText(number).value_or(QString());
}

SelectedSectionCopy SelectedCopyOf(const DocumentPages& pages) {
    const QString key = pages.selectedTabKey();
    // The braces fill SelectedSectionCopy in declaration order: key, index, copy.
    return {key, pages.definition().НомерРаздела(key), pages.selectedTabCopy()};
}

DrawingCollection CollectSelectedDrawing(const DocumentPages& pages, DrawingLists& lists) {
    const SelectedSectionCopy selected = SelectedCopyOf(pages);
    // The defaults apply here: the built-in tables and no filter.
    return CollectDrawingFromTables(lists, selected, PagesDrawingTables(pages, selected.copy));
}

void ShowDrawing(DocumentPages& pages, DrawingLists& lists, Prompts& prompts, DrawingViewLauncher& launcher,
                 const std::function<void()>& markModified) {
    // Declared first, so its destructor runs last on every return, after the write-back has used
    // the records.
    struct EraseOnExit {
        DrawingLists& lists;
        ~EraseOnExit() { lists.erasePointsAndLines(); }
    } eraseOnExit{lists};

    const SelectedSectionCopy selected = SelectedCopyOf(pages);
    const DocumentState& state = pages.state();
    // Tested before collecting, so a refusal leaves lViewSection and lViewCopy as they were.
    if (!state.copyPresent(selected.sectionIndex, selected.copy)) {
        prompts.warn(QStringLiteral(
            "Просмотр невозможен, так как этот раздел не добавлен в Градостроительный план. Нажмите кнопку "
            "\"Добавить раздел\" на панели инструментов, заполните раздел, затем выполните просмотр."));
        return;
    }
    const DrawingCollection found = CollectSelectedDrawing(pages, lists);
    if (!found.skippedCoordinates.isEmpty()) pages.status().showStatus(found.skippedCoordinates);
    const RasterRecord* raster = state.raster(selected.sectionIndex, selected.copy);
    // A registered raster is enough to open the window without any point; tablesFound only chooses
    // the wording of the refusal.
    if (!found.pointsFound && !(raster && raster->registered)) {
        prompts.inform(QStringLiteral("Просмотр невозможен, т.к. ") +
                       (found.tablesFound ? QStringLiteral("в таблицах нет точек с координатами.")
                                          : QStringLiteral("в этом разделе нет таблиц с координатами.")));
        return;
    }
    const bool viewChanged = launcher.show(lists, false);
    // An index outside the list gives false, so no question is asked.
    const bool graphicKind = pages.definition().bGraphicSectionKinds.value(selected.sectionIndex, false);
    if (!graphicKind || !viewChanged) return;
    const Answer answer = prompts.message(
        {QStringLiteral("В графическом окне были внесены изменения. Сохранить эти изменения в таблицах?"),
         MessageButtons::YesNo, MessageIcon::Exclamation, 1});
    if (answer != Answer::Yes) return;
    // The write must stay the left operand: it then runs even when markModified is empty, and an
    // empty function is never called.
    if (WriteDrawingChangesToTables(pages, lists) > 0 && markModified) markModified();
}

int WriteDrawingChangesToTables(DocumentPages& pages, const DrawingLists& lists) {
    pages.УбратьКомбо();
    const StyleCellWriter cells(pages);
    const GridUpdateGuard guard(pages.state().bGridUpdating);
    int written = 0;
    for (const PointRecord& point : lists.pointRecords) {
        // The lists are const here, so the flag stays set and a second call would write the same
        // records again.
        if (!point.changed) continue;
        GridModel* grid = recordGrid(pages, point.tableKey, lists.lViewCopy, point.row);
        if (!grid) continue;
        const int r = point.row;
        // Columns 5 to 10 are the style columns that follow the default yColumn of 4; a change to
        // that layout must be made here too.
        cells.write(*grid, r, 5, point.symbol, StyleCombo::PointSymbols);
        cells.write(*grid, r, 6, point.pointColor, StyleCombo::Colors);
        cells.write(*grid, r, 7, point.lineStyle, StyleCombo::LineStyles);
        cells.write(*grid, r, 8, point.lineColor, StyleCombo::Colors);
        grid->setTextMatrix(r, 9, mark(point.italic));
        grid->setTextMatrix(r, 10, mark(point.underline));
        grid->setCurrentCell(r, 10);
        // Counted only after the row was found, so skipped records cannot mark the plan modified.
        ++written;
    }
    for (const LineRecord& line : lists.lineRecords) {
        if (!line.changed) continue;
        GridModel* grid = recordGrid(pages, line.tableKey, lists.lViewCopy, line.row);
        if (!grid) continue;
        cells.write(*grid, line.row, 3, line.lineStyle, StyleCombo::LineStyles);
        cells.write(*grid, line.row, 4, line.lineColor, StyleCombo::Colors);
        grid->setTextMatrix(line.row, 5, mark(line.showLength));
        grid->setCurrentCell(line.row, 5);
        ++written;
    }
    return written;
}

}  // namespace veredan
