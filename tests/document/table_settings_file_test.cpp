/*
 * Checks how table column widths pass between the grids and the settings file. A test gives
 * FakeGrids widths in twips; tableSettingsFileLines turns them into percentages of the grid width
 * and returns quoted lines for those that count as changed. In the other direction,
 * applyColumnWidthOverrides puts such lines into the definition's sColumnWidths. The last test
 * goes both ways through real files in a temporary home, with backup and Windows-1251 text.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "document/document_definition.h"
#include "document/element_numbers.h"
#include "document/table_settings_sizes.h"
#include "document/table_settings_file.h"
#include "support/temp_home.h"
#include "support/builtin_numbers.h"

namespace veredan {
namespace {

using testing::kDrawing;
using testing::kPoints;  // ЧТочки; columns 0 to 10 of the column definition
constexpr int kPointX = 2;   // ППX, built-in 9 percent, grid column 3

// Grids of 1000 twips whose columns the test sets; copies as the test says.
class FakeGrids final : public TableGridsView {
public:
    int copyCount(int kind) const override { return kind == kDrawing ? copies : 1; }
    bool copyPresent(int kind, int copy) const override { return kind != kDrawing || present.contains(copy); }
    // Notes the element before looking it up, so a test can tell that a grid was asked for even
    // where none is set. An element without a grid gives nullopt.
    std::optional<GridWidths> grid(int element) const override {
        measured.append(element);
        const auto it = grids.find(element);
        if (it == grids.end())
            return std::nullopt;
        return *it;
    }
    int copies = 1;
    QList<int> present = {1};
    QMap<int, GridWidths> grids;
    // Mutable because grid() is const yet has to record its calls.
    mutable QList<int> measured;
};

// A grid whose columns all have their built-in widths but grid column 3.
GridWidths pointsGrid(int xTwips) {
    // One entry more than the 11 columns of the definition: grid column 0 comes before them, so
    // definition column n sits at index n + 1. In a grid of 1000 twips, 90 twips are 9 percent.
    GridWidths grid{1000, {100, 90, 70, 90, 90, 100, 90, 100, 90, 30, 30, 70}};
    grid.columnWidths[3] = xTwips;
    return grid;
}

TEST(TableSettingsFile, WritesWidthsThatDifferByFourPointsOrMore) {
    const DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    // ППX is built in at 9 percent of a grid of 1000 twips.
    struct Case { int twips; bool written; };
    // 120 twips are 12 percent, 3 points from the built-in 9, and are left out; 130 are 13
    // percent, 4 points away, and are written. The upper end is cut as well: 990 gives 99, while
    // 995 rounds to 100 and is not written.
    const Case cases[] = {{120, false}, {130, true}, {50, true}, {60, false}, {990, true}, {995, false}, {1200, false}};
    for (const Case c : cases) {
        FakeGrids grids;
        grids.grids[kPoints] = pointsGrid(c.twips);
        const QStringList lines = tableSettingsFileLines(definition, grids);
        const QString expected = QString(R"("Чертеж","ЧТочки","ППX","%1")").arg(c.twips / 10);
        EXPECT_EQ(lines.contains(expected), c.written) << c.twips << " " << lines.join("|").toStdString();
        EXPECT_EQ(lines.size(), c.written ? 1 : 0) << c.twips;
    }
    EXPECT_EQ(columnWidthPercent(125, 1000), 12);  // halves go to the even number
    EXPECT_EQ(columnWidthPercent(135, 1000), 14);
    EXPECT_EQ(columnWidthPercent(100, 0), std::nullopt);
}

TEST(TableSettingsFile, MeasuresTheLowestPresentCopyAndWritesSizesFirst) {
    DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    definition.sFieldSizes[kPoints] = "15";
    FakeGrids grids;
    grids.copies = 3;
    // Copy 1 is missing, so copy 2 is the lowest present: its 140 twips give 14 percent, where
    // copy 3's 300 would give 30.
    grids.present = {2, 3};
    grids.grids[elementNumber(2, kPoints)] = pointsGrid(140);
    grids.grids[elementNumber(3, kPoints)] = pointsGrid(300);
    EXPECT_EQ(tableSettingsFileLines(definition, grids),
              QStringList({R"("Размер","ЧТочки","15")", R"("Чертеж","ЧТочки","ППX","14")"}));

    grids.present = {};  // no copy present: copy 1's grid stands for them
    grids.measured.clear();
    tableSettingsFileLines(definition, grids);
    EXPECT_TRUE(grids.measured.contains(kPoints));
}

TEST(TableSettingsFile, ReadsColumnWidthsOfExactTableKeys) {
    DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    definition.sColumnWidths[3] = "-1";  // ППY takes no width
    applyColumnWidthOverrides(definition, {
        R"("Чертеж","ЧТочки","ППX","14")",
        R"("Чертеж","ЧТочки","ППY","30")",
        R"("Чертеж","чточки","ППНомерТочки","30")",  // found, then the table key differs in case
        R"("Размер","ЧТочки","ППТипТочки","30")",
        R"("Чертеж","ЧТочки","ППЦветТочки","широко")",  // no number: skipped
        R"("Чертеж","ЧТочки","ППТипЛинии","250")",  // beyond a grid: skipped
        R"("Чертеж","ЧТочки","НетГрафы","20")",
        R"("Чертеж","ЧТочки")",
    });
    EXPECT_EQ(definition.sColumnWidths[kPointX], "14");
    EXPECT_EQ(definition.sColumnWidths[3], "-1");
    // Rejected lines must leave no trace: this covers the rest of the table and the tables after
    // it.
    EXPECT_EQ(definition.sColumnWidths.mid(4), DocumentDefinition::buildBuiltin().sColumnWidths.mid(4));
    EXPECT_EQ(definition.sColumnWidths[1], DocumentDefinition::buildBuiltin().sColumnWidths[1]);
}

TEST(TableSettingsFile, SavesWithBackupAndReadsUpToTheFirstEmptyLine) {
    testing::TempHome home;
    DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    FakeGrids grids;
    grids.grids[kPoints] = pointsGrid(140);
    ASSERT_TRUE(saveTableSettings(home.path(), definition, grids).ok);
    grids.grids[kPoints] = pointsGrid(200);
    // The second save leaves the first one's content, 14 percent, in the backup and writes 20.
    ASSERT_TRUE(saveTableSettings(home.path(), definition, grids).ok);
    EXPECT_EQ(readTableSettingsLines(home.file("inivrd_bak.txt")).lines, QStringList{R"("Чертеж","ЧТочки","ППX","14")"});
    EXPECT_EQ(readTableSettingsLines(home.file("inivrd.txt")).lines, QStringList{R"("Чертеж","ЧТочки","ППX","20")"});
    EXPECT_TRUE(testing::readBytes(home.file("inivrd.txt")).endsWith("\"20\"\r\n"));

    // X and Y are no hex digits, so they end the escape before them; a letter from A to F there
    // would be read as part of the number. The empty line in the middle ends the reading, which
    // keeps the ППY line after it from taking effect.
    testing::writeBytes(home.file("inivrd.txt"), QByteArray("\"Чертеж\",\"ЧТочки\",\"ППX\",\"20\"\n\n")
                                                     .replace("Чертеж", "\xD7\xE5\xF0\xF2\xE5\xE6")
                                                     .replace("ЧТочки", "\xD7\xD2\xEE\xF7\xEA\xE8")
                                                     .replace("ППX", "\xCF\xCFX") +
                                                     "\"\xD7\xE5\xF0\xF2\xE5\xE6\",\"\xD7\xD2\xEE\xF7\xEA\xE8\",\"\xCF\xCFY\",\"30\"\n");
    loadColumnWidths(definition, home.path());
    EXPECT_EQ(definition.sColumnWidths[kPointX], "20");  // LF-only lines, Windows-1251
    EXPECT_EQ(definition.sColumnWidths[3], DocumentDefinition::buildBuiltin().sColumnWidths[3]);
}

}  // namespace
}  // namespace veredan
