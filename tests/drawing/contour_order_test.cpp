/*
 * Sorts the contours of a point list by the plot and contour numbers found in their designations.
 * The points lie in one array, and a second array holds the index where each contour starts, so a
 * reordering has to move whole runs of points and rebuild the starts. The helpers build contours
 * of unequal length, since with equal lengths stale starts would go unnoticed. The sort key is
 * tested first, then the order that follows from it.
 */
#include <gtest/gtest.h>

#include "drawing/contour_order.h"
#include "drawing/point_table_fixture.h"

namespace veredan {
namespace {

using testing::point;
using testing::PointList;

// Contours of the given designations; contour i has i % 3 + 1 points named
// after its designation, so moved starts show.
PointList contoursDesignated(const QStringList& designations) {
    PointList list;
    for (int i = 0; i < designations.size(); ++i) {
        std::vector<PointRecord> contour;
        // Lengths run 1, 2, 3, 1 and so on. The coordinates hold the contour's index and the
        // point's position in it, which lets a later test tell the points apart.
        for (int p = 0; p <= i % 3; ++p) contour.push_back(point(QString::number(i), i, p, designations[i]));
        list.contour(contour);
    }
    return list;
}

// The designation of each contour in list order, checked against the starts.
QStringList orderOf(const PointList& list) {
    QStringList designations;
    for (std::size_t c = 0; c < list.starts.size(); ++c) {
        const std::size_t first = static_cast<std::size_t>(list.starts[c]);
        // A contour ends where the next one starts, and the last one ends with the points.
        const std::size_t end = c + 1 < list.starts.size() ? static_cast<std::size_t>(list.starts[c + 1])
                                                           : list.points.size();
        for (std::size_t i = first; i < end; ++i) {
            // Every point of a contour still carries its contour's name.
            EXPECT_EQ(list.points[i].pointName, list.points[first].pointName);
        }
        designations << list.points[first].parcelName;
    }
    return designations;
}

TEST(ContourSortKey, TakesThePlotNumberAndTheContourNumber) {
    // The key is the last run of digits before the bracket, a bar, then the digits in the bracket
    // or 0. After "&&" just the last designation counts, and text from "|||" on is cut off.
    // Leading zeros stay, as in "0101|12". A dash or an empty designation has no key, even as the
    // last of joined ones.
    const std::vector<std::pair<QString, QString>> cases = {
        {"ЗУ3", "3|0"},
        {"ЗУ1(2)", "1|2"},
        {"66:41:0101(12)", "0101|12"},
        {"ЗУ1 (контур)", "1|0"},
        {"ЗУ1()", "1|0"},
        {"ЗУ1(2", "1|2"},
        {"ЗУ", "0|0"},
        {"ЗУ7&&ЗУ2(1)", "2|1"},
        {"ЗУ4|||2", "4|0"},
        {"ЗУ4(3)|||2", "4|3"},
        {"-", ""},
        {"", ""},
        {"ЗУ5&&-", ""},
    };
    for (const auto& [designation, key] : cases) {
        const PointList list = PointList().contour({point("1", 0, 0, designation)});
        EXPECT_EQ(ContourSortKey(list.points, list.starts, 0), key) << designation.toStdString();
    }
    const PointList list = PointList().contour({point("1", 0, 0, "ЗУ1")});
    // An index past the last contour gives an empty key, not a read beyond the starts.
    EXPECT_EQ(ContourSortKey(list.points, list.starts, 1), "");
}

TEST(OrderContoursByDesignation, OrdersByPlotThenContourNumber) {
    struct Case {
        const char* name;
        QStringList given;
        QStringList ordered;
    };
    // Keys compare as numbers: "01" equals "1", and 10 follows 2. Contours without a key hold
    // their slots while the others are sorted into the remaining ones, so of five contours with
    // slots 1 and 3 undesignated, the plots 3, 1, 2 fill slots 0, 2, 4 as 1, 2, 3. The long digit
    // runs exceed 64 bits, so converting them to a built-in integer would break the order.
    const std::vector<Case> cases = {
        {"plot numbers", {"ЗУ3", "ЗУ1", "ЗУ2"}, {"ЗУ1", "ЗУ2", "ЗУ3"}},
        {"contour numbers", {"ЗУ1(2)", "ЗУ1(1)"}, {"ЗУ1(1)", "ЗУ1(2)"}},
        {"contour 10 after 2", {"1(10)", "1(2)"}, {"1(2)", "1(10)"}},
        {"a word in brackets counts as 0", {"ЗУ1(2)", "ЗУ1(южный)"}, {"ЗУ1(южный)", "ЗУ1(2)"}},
        {"undesignated contours keep their places", {"ЗУ3", "-", "ЗУ1", "", "ЗУ2"}, {"ЗУ1", "-", "ЗУ2", "", "ЗУ3"}},
        {"joined designations sort by the last", {"ЗУ1&&ЗУ9", "ЗУ5&&ЗУ2"}, {"ЗУ5&&ЗУ2", "ЗУ1&&ЗУ9"}},
        {"marked contours sort by the plot before the mark", {"ЗУ2|||1", "ЗУ1", "ЗУ2(1)"}, {"ЗУ1", "ЗУ2|||1", "ЗУ2(1)"}},
        // Swapping contours into place would put "ЗУ2 (1)" before "ЗУ2(1)".
        {"equal keys keep their order",
         {"ЗУ2(1)", "ЗУ1", "ЗУ2 (1)", "ЗУ01", "ЗУ02(1)"},
         {"ЗУ1", "ЗУ01", "ЗУ2(1)", "ЗУ2 (1)", "ЗУ02(1)"}},
        {"digit runs of any length",
         {"ЗУ100000000000000000000", "ЗУ99999999999999999999", "ЗУ5"},
         {"ЗУ5", "ЗУ99999999999999999999", "ЗУ100000000000000000000"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        PointList list = contoursDesignated(test.given);
        const std::size_t count = list.points.size();
        OrderContoursByDesignation(list.points, list.starts);
        EXPECT_EQ(list.points.size(), count);
        EXPECT_EQ(orderOf(list), test.ordered);
    }
}

TEST(OrderContoursByDesignation, EveryPointArrivesOnceWithItsContourInItsOrder) {
    // Contours of 1 to 3 points, most of them moving, one undesignated one
    // staying: each point is "contour/position" and must come out exactly
    // once, with its contour's points still in their order.
    PointList list = contoursDesignated({"ЗУ6", "ЗУ5", "-", "ЗУ4", "ЗУ1", "ЗУ3", "ЗУ2"});
    // Adds the position within the contour, so the second point of contour 4 becomes "4/1".
    for (PointRecord& p : list.points) p.pointName += QLatin1Char('/') + QString::number(p.y);
    OrderContoursByDesignation(list.points, list.starts);
    QStringList names;
    for (const PointRecord& p : list.points) names << p.parcelName + QLatin1Char(':') + p.pointName;
    EXPECT_EQ(names.join(QLatin1Char(' ')),
              "ЗУ1:4/0 ЗУ1:4/1 ЗУ2:6/0 -:2/0 -:2/1 -:2/2 ЗУ3:5/0 ЗУ3:5/1 ЗУ3:5/2 ЗУ4:3/0 ЗУ5:1/0 ЗУ5:1/1 "
              "ЗУ6:0/0");
    // The new lengths are 2, 1, 3, 3, 1, 2 and 1, and adding them up gives these starts; the old
    // ones no longer fit.
    EXPECT_EQ(list.starts, (std::vector<std::int32_t>{0, 2, 3, 6, 9, 10, 12}));
}

TEST(OrderContoursByDesignation, ASingleContourOrAnEmptyListIsLeftAlone) {
    PointList one = contoursDesignated({"ЗУ2"});
    // No new start is added, so this point belongs to the one contour despite its smaller plot
    // number, and it must remain last.
    one.points.push_back(point("x", 9, 9, "ЗУ1"));
    OrderContoursByDesignation(one.points, one.starts);
    EXPECT_EQ(one.points.back().pointName, "x");
    EXPECT_EQ(one.starts, (std::vector<std::int32_t>{0}));

    PointList none;
    OrderContoursByDesignation(none.points, none.starts);
    EXPECT_TRUE(none.points.empty());
    EXPECT_TRUE(none.starts.empty());
}

}  // namespace
}  // namespace veredan
