#include <gtest/gtest.h>

#include "drawing/point_table_fixture.h"
#include "drawing/point_tools/adjacent_plot_lists.h"

namespace veredan {
namespace {

using testing::fillRows;

TEST(AdjacentPlotLists, RangesBecomeThePointsAlongTheBoundary) {
    // A figure of rows 1 to 6 designated 1, 2, 3, 4, 5 and the closing 1, then
    // a second figure in which 2 comes twice before 4.
    GridModel grid(1, 5);
    fillRows(grid, {"1", "2", "3", "4", "5", "1", "2", "3", "2", "4", "2"});
    const std::vector<PlotFigure> figures{{"ЗУ1", 1, 6, 10.0}, {"ЗУ2", 7, 11, 5.0}};
    struct Case {
        const char* list;
        const char* parcel;
        const char* expected;
    };
    const Case cases[] = {
        {"1,3-5", "", "1,3*3,4*4,5*5"},
        {"5-2", "", "5*5,1*1,2*2"},                          // wraps over the closing point
        {"1, 2,3", "", "1, 2,3"},                            // no range: as it was
        {"3-3", "ЗУ1", "3*3,4*4,5*5,1*1,2*2,3*3"},           // once around the figure
        {"-3", "ЗУ1", "3*3,4*4,5*5,1*1,2*2,3*3"},            // a lone dash is the range 3-3
        {"2-4", "ЗУ2", "2*9,4*10"},                          // the later start begins the run
        {"5-2", "ЗУ2", "5*5,1*6,2*7"},                       // not in that figure: along the table
        {"3-3", "ЗУ9", "3*3"},                               // no such figure: the table walk's single point
        {" 7 - 9 ,-8-", "", " 7 - 9 ,8"},                    // found nowhere: only the outer dashes go
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ПереписатьСмежные(QString::fromUtf8(c.list), grid, figures, QString::fromUtf8(c.parcel)),
                  QString::fromUtf8(c.expected))
            << c.list << " / " << c.parcel;
    }
}

TEST(AdjacentPlotLists, FiguresPastTheTableAreNotWalked) {
    GridModel grid(1, 5);
    fillRows(grid, {"1", "2", "3"});
    // Rows no table has, as a stale figure list might name them.
    const std::vector<PlotFigure> figures{{"ЗУ1", -5, 1000000, 1.0}};
    EXPECT_EQ(ПереписатьСмежные("1-3", grid, figures, QString()), "1*1,2*2,3*3");
    EXPECT_EQ(ПереписатьСмежные("1-3", grid, {}, QString()), "1*1,2*2,3*3");
}

}  // namespace
}  // namespace veredan
