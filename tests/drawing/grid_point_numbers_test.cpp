#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "common/number_cell.h"
#include "common/numbers.h"
#include "common/text_helpers.h"
#include "drawing/point_table_fixture.h"
#include "drawing/tab_point_numbers.h"
#include "platform/grid_model.h"
#include "support/coordinate_cell_texts.h"

namespace veredan {
namespace {

// Cell texts where a reading that skips the cleaning for clean texts could
// part from the cleaning: blanks, tabs and line breaks around and inside
// numbers, decimal commas, dashes, trailing letters, other scripts' digits
// and minus signs, record separators and NULs.
const QStringList kTrickyTexts = {
    "",       " ",      "-",        " - ",     "--",         "- -",       "12",         " 12 ",
    "12,5",   "12.5",   "1 234,5",  "12\n3",   "1\t2",       "12\r\n",    "\t12",       "12\t",
    "12а",    "н5",     "Н5",       " н7 ",    "н",          "-3",        "+3",         "5-7",
    "1e3",    "1,5.2",  "٣",        "１２",    "−5",         "12\x1e",    "0",          "н0",
    QString("7").append(QChar(0)),  QString(QChar(0x00A0)) + "8",
};

// The points as a reading that cleans every cell before looking at it finds them.
std::vector<KnownPoint> pointsThroughCleaning(const GridModel& grid, bool numbersAlone) {
    std::vector<KnownPoint> points;
    auto noValue = [](const QString& cleaned) { return cleaned.isEmpty() || cleaned == QLatin1String("-"); };
    for (int r = 1; r < grid.rows(); ++r) {
        const QString name = CleanCellText(grid.textMatrix(r, 2), false);
        if (noValue(name)) continue;
        if (!numbersAlone && FilterNumberChars(name, 1).isEmpty()) continue;
        // A coordinate is a number as a coordinate cell reads it, or the row is no point.
        const CoordinateCell x = ReadCoordinateCell(grid.textMatrix(r, 3)), y = ReadCoordinateCell(grid.textMatrix(r, 4));
        if (!x.isNumber() || !y.isNumber()) continue;
        points.push_back({x.value, y.value, name});
    }
    return points;
}

void expectSamePoints(const std::vector<KnownPoint>& actual, const std::vector<KnownPoint>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].pointName, expected[i].pointName);
        // The same double to the bit, the sign of a zero included.
        EXPECT_EQ(std::signbit(actual[i].x), std::signbit(expected[i].x));
        EXPECT_EQ(actual[i].x, expected[i].x);
        EXPECT_EQ(std::signbit(actual[i].y), std::signbit(expected[i].y));
        EXPECT_EQ(actual[i].y, expected[i].y);
    }
}

TEST(GridPointNumbers, PointsAreWhatCleaningEveryCellFinds) {
    // Every tricky text as designation, X and Y of one another.
    GridModel grid(1, 11);
    grid.setRows(int(kTrickyTexts.size() * kTrickyTexts.size() * kTrickyTexts.size()) + 1);
    int row = 1;
    for (const QString& name : kTrickyTexts) {
        for (const QString& x : kTrickyTexts) {
            for (const QString& y : kTrickyTexts) {
                grid.setTextMatrix(row, 2, name);
                grid.setTextMatrix(row, 3, x);
                grid.setTextMatrix(row, 4, y);
                ++row;
            }
        }
    }
    const GridPointNumbers numbers({&grid});
    for (const QString& tab : {QStringLiteral("Чертеж"), QStringLiteral("Участок")}) {
        SCOPED_TRACE(tab.toStdString());
        const std::vector<KnownPoint> expected = pointsThroughCleaning(grid, tab == QStringLiteral("Чертеж"));
        ASSERT_FALSE(expected.empty());
        expectSamePoints(numbers.tablePointRecords(tab), expected);
        const TablePointsAndNextNumber both = numbers.tablePointsAndNextNumber(tab);
        expectSamePoints(both.points, expected);
        EXPECT_EQ(both.nextFree, numbers.nextFreePointNumber());
    }
}

TEST(GridPointNumbers, NextFreeNumberOfEachDesignation) {
    // The number counts from the designation as it stands; "н" before a
    // number is skipped. Asked alone or together with the points.
    struct Case {
        QString designation;
        std::int32_t next;
    };
    const Case cases[] = {
        {"12", 13},  {" 12 ", 13}, {"12,5", 13}, {"12.5", 13}, {"13.5", 15},  {"1 234,5", 1235}, {"12\n3", 124},
        {"1\t2", 13}, {"н5", 6},   {"Н5", 6},    {" н7 ", 1},  {"н", 1},      {"н0", 1},          {"н 9", 10},
        {"нн5", 1},  {"н-3", 1},   {"-3", 1},    {"12а", 13},  {"٣", 1},      {"１２", 1},        {"1e3", 1001},
        {"5-7", 6},  {"", 1},      {"-", 1},     {"12\x1e", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.designation.toStdString());
        GridModel grid(2, 11);
        grid.setTextMatrix(1, 2, c.designation);
        grid.setTextMatrix(1, 3, "1");
        grid.setTextMatrix(1, 4, "2");
        const GridPointNumbers numbers({&grid});
        EXPECT_EQ(numbers.nextFreePointNumber(), c.next);
        EXPECT_EQ(numbers.tablePointsAndNextNumber("Чертеж").nextFree, c.next);
    }
}

TEST(GridPointNumbers, TablesAreReadInTheirOrder) {
    GridModel first(1, 11);
    GridModel second(1, 11);
    testing::fillRows(first, {"|н3|1|1", "|||", "|4|2|2"});
    testing::fillRows(second, {"|н20|1|1", "|-|3|3"});
    const GridPointNumbers numbers({&first, &second});
    const TablePointsAndNextNumber both = numbers.tablePointsAndNextNumber("Чертеж");
    QStringList names;
    for (const KnownPoint& p : both.points) names << p.pointName;
    EXPECT_EQ(names, (QStringList{"н3", "4", "н20"}));
    EXPECT_EQ(both.nextFree, 21);
}

// Every coordinate cell text as a point's X: a number is the point's X, on
// the drawing's tab and on another; anything else is no point.
TEST(GridPointNumbers, EveryCoordinateCellTextIsAPointOnlyAsANumber) {
    for (const testing::CoordinateCellText& c : testing::kCoordinateCellTexts) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        GridModel grid(1, 11);
        testing::fillRows(grid, {"ЗУ1|н1||2", "ЗУ1|н2|3|4"});
        grid.setTextMatrix(1, 3, text);
        const GridPointNumbers numbers({&grid});
        for (const QString& tab : {QStringLiteral("Чертеж"), QStringLiteral("Участок")}) {
            const std::vector<KnownPoint> points = numbers.tablePointRecords(tab);
            ASSERT_EQ(points.size(), c.value ? 2u : 1u);
            if (c.value) {
                EXPECT_EQ(points[0].pointName, "н1");
                EXPECT_DOUBLE_EQ(points[0].x, *c.value);
                EXPECT_DOUBLE_EQ(points[0].y, 2);
            }
            EXPECT_EQ(points.back().pointName, "н2");
        }
    }
}

}  // namespace
}  // namespace veredan
