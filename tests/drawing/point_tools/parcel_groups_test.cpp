/*
 * Checks the two steps that prepare calculated figures: dropping those without area, then
 * gathering neighbours with the same base name into groups. Both tests build figures with
 * figuresOf and compare them as "name@first row" texts, so a figure that lost its own rows would
 * show up.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "drawing/point_tools/parcel_groups.h"

namespace veredan {
namespace {

std::vector<PlotFigure> figuresOf(const std::vector<std::pair<QString, double>>& namesAndAreas) {
    std::vector<PlotFigure> figures;
    int row = 1;
    for (const auto& [name, area] : namesAndAreas) {
        // A figure takes four rows, so first rows run 1, 5, 9; the survivor "В@9" above all shows
        // that dropping a figure does not renumber the next.
        figures.push_back({name, row, row + 3, area});
        row += 4;
    }
    return figures;
}

QStringList namesOf(const std::vector<PlotFigure>& figures) {
    QStringList names;
    for (const PlotFigure& figure : figures) names << QStringLiteral("%1@%2").arg(figure.name).arg(figure.firstRow);
    return names;
}

TEST(ParcelGroups, FiguresOfAreaZeroAreDropped) {
    std::vector<PlotFigure> figures = figuresOf({{"А", 5}, {"Б", 0}, {"В", 7}});
    CompactParcelArrays(figures);
    EXPECT_EQ(namesOf(figures), (QStringList{"А@1", "В@9"}));
    figures = figuresOf({{"А", 0}});
    CompactParcelArrays(figures);
    EXPECT_TRUE(figures.empty());
}

TEST(ParcelGroups, ConsecutiveFiguresOfOneBaseNameFormAGroup) {
    struct Case {
        std::vector<QString> names;
        std::vector<QStringList> groups;
    };
    // A bracketed number, with or without a blank before it, is not part of the base name. Equal
    // names that are not adjacent stay in separate groups.
    const Case cases[] = {
        {{"ЗУ1(1)", "ЗУ1 (2)", "ЗУ2"}, {{"ЗУ1(1)@1", "ЗУ1 (2)@5"}, {"ЗУ2@9"}}},
        {{"ЗУ1", "ЗУ2", "ЗУ1"}, {{"ЗУ1@1"}, {"ЗУ2@5"}, {"ЗУ1@9"}}},
        {{}, {{"@0"}}},  // no calculation yet: one group of one empty figure
    };
    for (const Case& c : cases) {
        std::vector<std::pair<QString, double>> input;
        for (const QString& name : c.names) input.emplace_back(name, 1.0);
        const std::vector<ParcelGroup> groups = GroupParcelsByBaseName(figuresOf(input));
        std::vector<QStringList> got;
        for (const ParcelGroup& group : groups) got.push_back(namesOf(group.figures));
        EXPECT_EQ(got, c.groups);
    }
}

}  // namespace
}  // namespace veredan
