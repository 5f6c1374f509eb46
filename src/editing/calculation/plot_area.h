#pragma once

#include <QString>
#include <vector>

namespace veredan {

class GridModel;

// Read access to the cells of a points table: row 0 holds the captions,
// column 0 the row numbers. A cell outside the table reads as "".
class CoordinateCells {
public:
    virtual ~CoordinateCells() = default;
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual QString cellText(int row, int column) const = 0;
};

// CoordinateCells over a grid of the pages.
class GridCoordinateCells final : public CoordinateCells {
public:
    explicit GridCoordinateCells(const GridModel& grid) : m_grid(grid) {}
    int rowCount() const override;
    int columnCount() const override;
    QString cellText(int row, int column) const override;

private:
    const GridModel& m_grid;
};

// One closed contour of a points table: its designation (column 1 of its end
// row), its first and end rows and its signed area in square metres, rounded
// to centimetres squared (negative for a hole).
struct PlotFigure {
    QString name;
    int firstRow = 0;
    int lastRow = 0;
    double area = 0.0;
    bool complete = true;  // false: a vertex row lacks a coordinate or holds no number; area 0
};

// A cell of a points table: row and column.
struct TableCell {
    int row = 0;
    int column = 0;
};

// The status naming the first of the skipped coordinate cells by its row and
// column caption, and how many there were; empty when there were none.
QString SkippedCoordinatesText(const std::vector<TableCell>& cells, const CoordinateCells& table);

// The message naming the rows of contours that have no area because a
// coordinate there is empty while the other is not, or is no number; empty
// when there are none.
QString IncompleteContoursText(const std::vector<int>& rows);

struct PlotAreaResult {
    std::vector<PlotFigure> figures;
    // Rows of vertices with one coordinate missing or not a number: their
    // contours have no area, so the total is not the plot's.
    std::vector<int> incompleteRows;
    // Coordinates that did not read as numbers, left out of the area.
    std::vector<TableCell> skipped;
    double totalSquareMetres = 0.0;  // rounded to 2 decimals
    QString hectareText;             // "0.00" form, "." whatever the locale
};

// The figure list the last plot-area calculation left, kept with the open
// document until the next calculation; the point tools read it.
struct PlotFigureList {
    std::vector<PlotFigure> figures;
};

// Splits the table into contours (a contour ends at the first later row whose
// coordinates, as read, repeat its first row's), takes contours lying inside
// an odd number of others as holes, leaves out contours whose designation
// holds "/", and sums the rest in hectares.
PlotAreaResult ComputePlotArea(const CoordinateCells& cells, int xColumn, int yColumn);

}  // namespace veredan
