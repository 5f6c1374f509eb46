#include <gtest/gtest.h>

#include "delimited_points_reader.h"
#include "platform/text_file.h"
#include "shell/files/points_export.h"
#include "support/coordinate_cell_texts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

TEST(PointsExport, RowsWithoutTwoNumbersHoldNoPoint) {
    const QList<PointRowTexts> rows = {
        {"н1", "512345.67", "2204567,5"},  // a point or a comma as typed
        {"н2", "", "10"},                  // no X
        {"н3", "10", "  "},                // no Y
        {"", "", ""},                      // the blank last row of a table
        {" 7 ", "-1\u00A0500", "0"},       // digits grouped as a spreadsheet copies them
        {"н4", "12 абв", "x"},             // no number: no point, as the drawing has it
        {"н5", "1e5", "12345678901"},
    };
    const QList<ExportedPoint> expected = {{"н1", 512345.67, 2204567.5}, {"7", -1500, 0}};
    EXPECT_EQ(exportedPoints(rows), expected);
}

// Every coordinate cell text as a row's X: a number is exported with the
// row, anything else leaves the row out.
TEST(PointsExport, EveryCoordinateCellTextIsExportedOnlyAsANumber) {
    for (const testing::CoordinateCellText& c : testing::kCoordinateCellTexts) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const QList<ExportedPoint> points = exportedPoints({{"н1", text, "10"}, {"н2", "1", "2"}});
        ASSERT_EQ(points.size(), c.value ? 2 : 1);
        if (c.value) {
            EXPECT_EQ(points[0].designation, "н1");
            EXPECT_DOUBLE_EQ(points[0].x, *c.value);
            EXPECT_DOUBLE_EQ(points[0].y, 10);
        }
        EXPECT_EQ(points.back().designation, "н2");
    }
}

TEST(PointsExport, TwoClosedContoursReadBackThroughTheTextImport) {
    const QList<ExportedPoint> points = {
        {"н1", 512345.67, 2204567.5}, {"н2", 512360.01, 2204580.125}, {"н3", 512340, 2204590},
        {"н1", 512345.67, 2204567.5},  // the first contour closes
        {"12:3/4", -0.001, 1e6}, {"А 1", 100, 200}, {"Б", 150.5, 250.25},
        {"12:3/4", -0.001, 1e6},
    };
    TempHome home;
    const QString path = home.file("точки.txt");
    ASSERT_TRUE(writeTextFile(path, pointExportLines(points)).ok);
    const QByteArray bytes = readBytes(path);
    EXPECT_TRUE(bytes.startsWith("\xED" "1\t512345,67\t2204567,5\r\n")) << bytes.left(40).toStdString();
    EXPECT_EQ(bytes.count("\r\n"), points.size());
    EXPECT_EQ(readDelimitedPoints(bytes), points);
}

TEST(PointsExport, ADesignationStaysOnItsLine) {
    const QStringList lines = pointExportLines({{"н\t1\r\nа", 1, 2}, {"", 3.25, 4}});
    EXPECT_EQ(lines, QStringList({"н 1  а\t1\t2", "\t3,25\t4"}));
}

}  // namespace
}  // namespace veredan::testing
