#include "editing/calculation/plot_area.h"

#include <gtest/gtest.h>

#include "support/coordinate_cell_texts.h"

#include <QStringList>
#include <cmath>
#include <vector>

namespace veredan {
namespace {

// A points table laid out as the drawing's: column 1 the designation, column 2
// the point number, columns 3 and 4 the X and Y.
struct Row {
    QString name;
    QString x;
    QString y;
};

class TableCells final : public CoordinateCells {
public:
    explicit TableCells(std::vector<Row> rows) : m_rows(std::move(rows)) {}
    int rowCount() const override { return static_cast<int>(m_rows.size()) + 1; }
    int columnCount() const override { return 5; }
    QString cellText(int row, int column) const override {
        if (row < 1 || row > static_cast<int>(m_rows.size())) return {};
        const Row& r = m_rows[static_cast<std::size_t>(row - 1)];
        switch (column) {
            case 1: return r.name;
            case 2: return r.x.isEmpty() || r.x == QLatin1String("-") ? QString() : QString::number(row);
            case 3: return r.x;
            case 4: return r.y;
            default: return {};
        }
    }

private:
    std::vector<Row> m_rows;
};

// A closed axis-aligned square with its south-west corner at (x, y).
std::vector<Row> square(const QString& name, double x, double y, double side, bool closed = true) {
    auto n = [](double v) { return QString::number(v, 'f', 2); };
    std::vector<Row> rows{{name, n(x), n(y)},
                          {name, n(x + side), n(y)},
                          {name, n(x + side), n(y + side)},
                          {name, n(x), n(y + side)}};
    if (closed) rows.push_back({name, n(x), n(y)});
    return rows;
}

std::vector<Row> join(std::initializer_list<std::vector<Row>> parts) {
    std::vector<Row> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct AreaCase {
    const char* what;
    std::vector<Row> rows;
    const char* hectares;
    std::size_t figures;
};

TEST(PlotArea, HectaresFromTheTable) {
    const std::vector<Row> lShape{{"1", "0", "0"},   {"1", "200", "0"}, {"1", "200", "100"},
                                  {"1", "100", "100"}, {"1", "100", "200"}, {"1", "0", "200"}, {"1", "0", "0"}};
    const std::vector<AreaCase> cases{
        {"no coordinates", {{"1", "", ""}, {"", "-", "-"}}, "0.00", 0},
        {"closed square", square("1", 0, 0, 100), "1.00", 1},
        {"open square runs to the table's end", square("1", 0, 0, 100, false), "1.00", 1},
        {"nested 100/60/20: hole and island", join({square("1", 0, 0, 100), square("1", 20, 20, 60), square("1", 40, 40, 20)}), "0.68", 3},
        {"a '/' contour is listed, not counted", join({square("1", 0, 0, 100), square("1/чзу1", 200, 0, 50)}), "1.00", 2},
        {"separate contours add", join({square("1(1)", 0, 0, 100), square("1(2)", 200, 0, 100)}), "2.00", 2},
        {"a lone last point adds nothing", join({square("1", 0, 0, 100), {{"1", "500", "500"}}}), "1.00", 2},
        {"decimal commas", {{"1", "0", "0"}, {"1", "100,0", "0"}, {"1", "100,0", "100,0"}, {"1", "0", "100,0"}, {"1", "0", "0"}}, "1.00", 1},
        {"'-' rows are skipped", join({{{"", "-", "-"}}, square("1", 0, 0, 100), {{"", "-", "-"}}}), "1.00", 1},
        {"12,5 closes 12.5 and later contours stay apart",
         join({{{"1", "12.5", "0"}, {"1", "112.5", "0"}, {"1", "112.5", "100"}, {"1", "12.5", "100"}, {"1", "12,5 ", "0"}},
               square("2", 300, 0, 100)}),
         "2.00", 2},
        {"squares sharing an edge both count", join({square("1", 0, 0, 100), square("2", 100, 0, 100)}), "2.00", 2},
        {"squares sharing a corner both count", join({square("1", 0, 0, 100), square("2", 100, 100, 100)}), "2.00", 2},
        {"a hole listed before its outer contour", join({square("1", 20, 20, 60), square("1", 0, 0, 100)}), "0.64", 2},
        {"L-shape with a hole", join({lShape, square("1", 20, 20, 50)}), "2.75", 2},
        {"a hole touching the outer boundary", join({square("1", 0, 0, 100), square("1", 0, 0, 50)}), "0.75", 2},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.what);
        const PlotAreaResult result = ComputePlotArea(TableCells(c.rows), 3, 4);
        EXPECT_EQ(result.hectareText, QString::fromLatin1(c.hectares));
        EXPECT_EQ(result.figures.size(), c.figures);
    }
}

TEST(PlotArea, FiguresKeepRowsNamesAndSignedAreas) {
    const PlotAreaResult result =
        ComputePlotArea(TableCells(join({square("1", 20, 20, 60), square("1", 0, 0, 100), square("1/чзу1", 0, 0, 10)})), 3, 4);
    ASSERT_EQ(result.figures.size(), 3u);
    EXPECT_EQ(result.figures[0].firstRow, 1);
    EXPECT_EQ(result.figures[0].lastRow, 5);
    EXPECT_DOUBLE_EQ(result.figures[0].area, -3600.0);
    EXPECT_EQ(result.figures[1].firstRow, 6);
    EXPECT_DOUBLE_EQ(result.figures[1].area, 10000.0);
    // A "/" figure neither counts nor makes a hole of anything, and is never one.
    EXPECT_EQ(result.figures[2].name, QStringLiteral("1/чзу1"));
    EXPECT_DOUBLE_EQ(result.figures[2].area, 100.0);
    EXPECT_DOUBLE_EQ(result.totalSquareMetres, 6400.0);
}

TEST(PlotArea, EveryContourFindsItsContainersAmongMany) {
    // 49 squares of 100 m, each with a 50 m hole in its south-west corner
    // (every other hole listed before its square), all inside one enclosing
    // contour listed last: the squares become holes and their holes islands.
    std::vector<Row> rows;
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j) {
            const QString name = QStringLiteral("%1-%2").arg(i).arg(j);
            const auto outer = square(name, 150 * i, 150 * j, 100), hole = square(name, 150 * i, 150 * j, 50);
            const bool holeFirst = (i + j) % 2 == 0;
            rows.insert(rows.end(), (holeFirst ? hole : outer).begin(), (holeFirst ? hole : outer).end());
            rows.insert(rows.end(), (holeFirst ? outer : hole).begin(), (holeFirst ? outer : hole).end());
        }
    const auto enclosing = square(QStringLiteral("all"), -50, -50, 1100);
    rows.insert(rows.end(), enclosing.begin(), enclosing.end());
    const PlotAreaResult result = ComputePlotArea(TableCells(rows), 3, 4);
    ASSERT_EQ(result.figures.size(), 99u);
    EXPECT_DOUBLE_EQ(result.totalSquareMetres, 1100.0 * 1100 - 49 * 10000.0 + 49 * 2500.0);
    EXPECT_EQ(result.hectareText, QStringLiteral("84.25"));

    // Coordinates at the ends of the number range neither crash nor hang.
    const std::vector<Row> extreme{{"1", "-1e308", "0"}, {"1", "1e308", "0"}, {"1", "1e308", "1e308"},
                                   {"1", "-1e308", "0"},  {"2", "0", "0"},     {"2", "nan", "5"},
                                   {"2", "1", "1"},       {"2", "0", "0"}};
    EXPECT_EQ(ComputePlotArea(TableCells(extreme), 3, 4).figures.size(), 2u);
}

TEST(PlotArea, HectaresRoundHalfToEvenWithAPoint) {
    // 0.125 ha and 0.135 ha: halves go to the even digit.
    const std::vector<AreaCase> cases{
        {"0.125", {{"1", "0", "0"}, {"1", "50", "0"}, {"1", "50", "25"}, {"1", "0", "25"}, {"1", "0", "0"}}, "0.12", 1},
        {"0.135", {{"1", "0", "0"}, {"1", "54", "0"}, {"1", "54", "25"}, {"1", "0", "25"}, {"1", "0", "0"}}, "0.14", 1},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ComputePlotArea(TableCells(c.rows), 3, 4).hectareText, QString::fromLatin1(c.hectares));
    }
}

// Rows with both coordinates empty or "-" inside a contour make no point and
// close nothing; a row with one coordinate of the two leaves its contour
// without an area (its rows named), the other contours keep theirs and the
// first row repeating the start's coordinates, blanks aside, closes it.
TEST(PlotArea, AContourWithAVertexLackingACoordinateHasNoArea) {
    const std::vector<Row> rows = join({{{"1", "0", "0"},
                                         {"1", "100", "0"},
                                         {"", "-", "-"},
                                         {"1", "0", "-"},
                                         {"1", "", "0"},
                                         {"1", "100", "100"},
                                         {"1", "0", "100"},
                                         {"1", " 0", "0 "}},
                                        square("2", 300, 0, 100)});
    const PlotAreaResult result = ComputePlotArea(TableCells(rows), 3, 4);
    ASSERT_EQ(result.figures.size(), 2u);
    EXPECT_EQ(result.figures[0].lastRow, 8);
    EXPECT_FALSE(result.figures[0].complete);
    EXPECT_DOUBLE_EQ(result.figures[0].area, 0.0);
    EXPECT_EQ(result.figures[1].firstRow, 9);
    EXPECT_TRUE(result.figures[1].complete);
    EXPECT_DOUBLE_EQ(result.figures[1].area, 10000.0);
    EXPECT_EQ(result.incompleteRows, std::vector<int>({4, 5}));
    EXPECT_EQ(IncompleteContoursText(result.incompleteRows),
              QStringLiteral("Площадь не рассчитана: координата пуста или не является числом (строки 4, 5)."));

    // Without such rows the same contour has its area.
    const std::vector<Row> whole = join({{{"1", "0", "0"}, {"1", "100", "0"}, {"", "-", "-"}, {"1", "100", "100"},
                                          {"1", "0", "100"}, {"1", " 0", "0 "}}});
    const PlotAreaResult complete = ComputePlotArea(TableCells(whole), 3, 4);
    EXPECT_TRUE(complete.incompleteRows.empty());
    EXPECT_EQ(complete.hectareText, QStringLiteral("1.00"));
}

TEST(PlotArea, ManyIncompleteRowsAreCountedAfterTheFirstTen) {
    std::vector<int> rows;
    for (int row = 1; row <= 12; ++row) rows.push_back(row);
    EXPECT_EQ(IncompleteContoursText(rows),
              QStringLiteral("Площадь не рассчитана: координата пуста или не является числом "
                             "(строки 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 и ещё 2)."));
    EXPECT_EQ(IncompleteContoursText({7}),
              QStringLiteral("Площадь не рассчитана: координата пуста или не является числом (строка 7)."));
    EXPECT_EQ(IncompleteContoursText({}), QString());
}

}  // namespace
}  // namespace veredan

namespace veredan {
namespace {

TEST(PlotAreaWrongCoordinates, EveryCellTextMovesTheCornerOrLeavesTheContourWithoutArea) {
    // The X of a square's third corner: a number moves the corner, anything
    // else leaves the contour without an area; a text that is there but no
    // number is named.
    for (const testing::CoordinateCellText& c : testing::kCoordinateCellTexts) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        std::vector<Row> rows = square("ЗУ1", 0, 0, 100);
        rows[2].x = text;
        const TableCells cells(rows);
        const PlotAreaResult result = ComputePlotArea(cells, 3, 4);
        ASSERT_EQ(result.figures.size(), 1u);
        if (c.value) {
            EXPECT_TRUE(result.incompleteRows.empty());
            EXPECT_NEAR(result.figures[0].area, 5000.0 + 50.0 * *c.value, 1e-6 * (5000.0 + 50.0 * *c.value));
        } else {
            EXPECT_EQ(result.incompleteRows, std::vector<int>({3}));
            EXPECT_DOUBLE_EQ(result.figures[0].area, 0.0);
            EXPECT_EQ(result.hectareText, QStringLiteral("0.00"));
        }
        ASSERT_EQ(result.skipped.size(), c.wrong ? 1u : 0u);
        if (!result.skipped.empty()) {
            EXPECT_EQ(result.skipped.front().row, 3);
            EXPECT_EQ(result.skipped.front().column, 3);
            EXPECT_TRUE(SkippedCoordinatesText(result.skipped, cells).contains(QStringLiteral("строка 3")));
        }
    }
}

TEST(PlotAreaWrongCoordinates, AContourClosesWhereItsFirstNumberRepeatsHoweverWritten) {
    // The first corner's X as typed, its repeat at the closing row written
    // plainly: the contour closes there, and the next square is a figure of
    // its own.
    for (const testing::CoordinateCellText& c : testing::kCoordinateCellTexts) {
        if (!c.value) continue;
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        std::vector<Row> first = square("ЗУ1", 0, 0, 100);
        first.front().x = text;
        first.back().x = QString::number(*c.value, 'g', 17);
        const PlotAreaResult result = ComputePlotArea(TableCells(join({first, square("ЗУ2", 500, 500, 10)})), 3, 4);
        ASSERT_EQ(result.figures.size(), 2u);
        EXPECT_EQ(result.figures[0].lastRow, 5);
        EXPECT_EQ(result.figures[1].firstRow, 6);
        EXPECT_DOUBLE_EQ(result.figures[1].area, 100.0);
        EXPECT_TRUE(result.incompleteRows.empty());
    }
}

// A coordinate pasted from a spreadsheet with its digits grouped by a
// no-break space is the whole number, not its first group.
TEST(PlotAreaWrongCoordinates, GroupedDigitsReadWhole) {
    std::vector<Row> rows = {{"1", "654 244,75", "2 204 567,00"},
                             {"1", "654\u00A0309,75", "2\u202F204\u202F567,00"},
                             {"1", "654\u00A0309,75", "2\u00A0204\u00A0632,00"},
                             {"1", "654\u00A0244,75", "2\u00A0204\u00A0632,00"},
                             {"1", "654 244,75", "2 204 567,00"}};
    const PlotAreaResult result = ComputePlotArea(TableCells(rows), 3, 4);
    EXPECT_TRUE(result.skipped.empty());
    EXPECT_TRUE(result.incompleteRows.empty());
    EXPECT_EQ(result.hectareText, QStringLiteral("0.42"));
}

}  // namespace
}  // namespace veredan
