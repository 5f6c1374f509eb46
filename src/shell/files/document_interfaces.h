#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace veredan {

// The registered raster of a section copy as a raster line of the document
// file holds it: fourteen numbers and the file path.
struct DocumentFileRaster {
    double pictureHeight = 0;
    double pictureWidth = 0;
    double extentMinX = 0;  // extent of the picture in plan coordinates
    double extentMaxX = 0;
    double extentMinY = 0;
    double extentMaxY = 0;
    double point1PlanX = 0;  // registration point 1
    double point1PlanY = 0;
    double point1PictureY = 0;
    double point1PictureX = 0;
    double point2PlanX = 0;  // registration point 2
    double point2PlanY = 0;
    double point2PictureY = 0;
    double point2PictureX = 0;
    // The path as the file holds it (an old file may hold a Windows path or a
    // bare name); resolveRasterFile finds the file it stands for.
    QString path;
    bool registered = false;

    bool operator==(const DocumentFileRaster&) const = default;
};

// How a field's value is stored, decided by its control kind.
enum class ValueKind {
    Text,      // Текст, ТекстДата, Обзор, Шрифт, Цвет, Исправить, ТекстН: escaped text
    Combo,     // Комбо: escaped text
    Date,      // Дата: dd.MM.yyyy
    CheckBox,  // ГалочкаДа, ГалочкаНет: "Да" when ticked
    Table,     // Таблица: one line per cell
    None,      // every other kind carries no value
};

ValueKind valueKindOf(const QString& controlKind);

struct FieldValue {
    ValueKind kind = ValueKind::Text;
    QString text;        // Text and Combo: the plain text (line breaks as CR LF)
    QDate date;          // Date
    bool checked = false;  // CheckBox

    bool operator==(const FieldValue&) const = default;
};

// What the main window does for the document reader. Section kinds are
// indexes of the definition, copies 1 to 300, elements (copy - 1) * 1000 +
// field index.
class DocumentSink {
public:
    virtual ~DocumentSink() = default;
    // Resets the document (called once the file has been read whole).
    virtual void resetDocument() = 0;
    virtual void setPlanName(const QString& planName) = 0;
    virtual void setCopyCount(int kind, int count) = 0;
    virtual void setCopyPresent(int kind, int copy, bool present) = 0;
    virtual void setCopyPrinted(int kind, int copy, bool printed) = 0;
    virtual void setRaster(int kind, int copy, const DocumentFileRaster& raster) = 0;
    // Builds the pages of every present section copy.
    virtual void buildSectionPages() = 0;
    // Puts the value into the element's main control; false when the element
    // has no such control (a copy without a page, a computed field).
    virtual bool setFieldValue(int element, const FieldValue& value) = 0;
    // Grows the element's grid to the given rows (header row included) in one
    // step before its cells are set; the closing steps number them. Called
    // once per table right after the pages are built. A sink whose grids grow
    // per cell may leave it empty.
    virtual void setTableRowCount([[maybe_unused]] int element, [[maybe_unused]] int rows) {}
    // Sets cell (row, column) of the element's grid to the text, growing the
    // grid to row + 1 rows (renumbering column 0) when it has fewer; then
    // shows the point symbol, line style or colour of columns of kind 1, 2
    // or 3 (columnKind is -1 when the column has no definition row). False
    // when the element is no grid or the column is not below its column count.
    virtual bool setTableCell(int element, int row, int column, const QString& text, int columnKind) = 0;
    // Lays out the page of every tab.
    virtual void layoutAllPages() = 0;
    // The closing steps of an open: renumber the grids, show the first tab,
    // apply built-in column widths unless they are kept, set the modified
    // mark, refresh the title and the recent files.
    virtual void finishOpening() = 0;
};

// What the document writer reads from the main window.
class DocumentSource {
public:
    virtual ~DocumentSource() = default;
    virtual int copyCount(int kind) const = 0;
    virtual bool copyPresent(int kind, int copy) const = 0;
    virtual bool copyPrinted(int kind, int copy) const = 0;
    // The raster of a copy; nothing when the copy has no registered raster.
    virtual std::optional<DocumentFileRaster> raster(int kind, int copy) const = 0;
    // The value of the element's main control in the given kind; nothing
    // when there is no control.
    virtual std::optional<FieldValue> fieldValue(int element, ValueKind kind) const = 0;
    // The element grid's row and column counts, header row and column 0
    // included; 0 when the element is no grid.
    virtual int tableRowCount(int element) const = 0;
    virtual int tableColumnCount(int element) const = 0;
    virtual QString tableCell(int element, int row, int column) const = 0;
    // Appends the texts of rows firstRow to endRow - 1, columns 1 to
    // columns - 1 of each, row after row, to cells: what tableCell answers
    // for each of them, in one call, so that a source can find the grid once
    // instead of once per cell (a plan holds millions of cells).
    virtual void appendTableRows(int element, int firstRow, int endRow, int columns, std::vector<QString>& cells) const {
        for (int r = firstRow; r < endRow; ++r) {
            for (int c = 1; c < columns; ++c)
                cells.push_back(tableCell(element, r, c));
        }
    }
};

}  // namespace veredan
