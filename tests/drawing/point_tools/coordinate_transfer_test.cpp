#include <gtest/gtest.h>

#include "common/style_pictures.h"
#include "drawing/point_table_fixture.h"
#include "drawing/point_tools/coordinate_transfer.h"
#include "drawing/point_tools/point_tools_fixture.h"
#include "platform/grid_update.h"
#include "support/scripted_prompts.h"

namespace veredan {
namespace {

using testing::fillRows;
using testing::rowsOf;
using testing::ScriptedPrompts;

// Answers the copy-coordinates dialog as the test says, and records how it was opened.
class ScriptedCopyDialog final : public CoordinateCopyDialog {
public:
    std::optional<CoordinateCopyChoice> answer;
    std::vector<bool> openedForGraphicTable;
    std::optional<CoordinateCopyChoice> choose(bool fromGraphicTable, const PointTableCatalogue&) override {
        openedForGraphicTable.push_back(fromGraphicTable);
        return answer;
    }
};

// Sections: a graphic one with the points table "ЧТочки" (designation in 2,
// X 3, Y 4, styles 5 to 8), a refined-parcel one with "УУТочки" (parcel 1,
// name 2, existing pair 3-4, refined pair 5-6) and its designation field, and
// one with the distance table "АСТочки" (name 1, X 2, Y 3, distance 4).
class CoordinateTransfer : public ::testing::Test {
protected:
    void SetUp() override {
        state.setCopyCount(0, 1);
        state.setCopyPresent(0, 1, true);
        state.setCopyCount(1, 2);
        state.setCopyPresent(1, 1, true);
        state.setCopyPresent(1, 2, true);
        state.setCopyCount(2, 1);
        state.setCopyPresent(2, 1, true);
        catalogue = {
            {"ЧТочки", "Чертеж", 1, 0, "", 0, "", 2, 3, 4, 0, 0},
            {"УУТочкиС", "Уточняемые (существующие)", 0, 1, "", 1, "УУОбозначение", 2, 3, 4, 0, 0},
        };
        existing = {"точка", "черный", "сплошная", "черный", false};
        fresh = {"окружн.", "красный", "штрих", "красный", false};
    }
    GridModel& points(int copy = 1) { return pages.addGrid((copy - 1) * 1000 + 0, 2, 11); }
    GridModel& refined(int copy) { return pages.addGrid((copy - 1) * 1000 + 2, 2, 7); }
    GridModel& distances() { return pages.addGrid(3, 2, 5); }
    void choose(const QString& section, int copy = 1, bool allCopies = false) {
        CoordinateCopyChoice choice;
        choice.chosenSection = section;
        choice.chosenCopy = copy;
        choice.copyAllCopies = allCopies;
        choice.existingPointStyles = existing;
        choice.newPointStyles = fresh;
        dialog.answer = choice;
    }
    bool transfer(GridModel& target, const QString& key) {
        CoordinateTransferContext context{definition, state, pages, catalogue, prompts, dialog, gridUpdating, pictures};
        return TransferTableCoordinates(target, key, context);
    }

    DocumentDefinition definition = testing::definitionOf(
        {"Чертеж", "Уточняемые", "Расстояния"},
        {{"ЧТочки", "Чертеж"}, {"УУОбозначение", "Уточняемые"}, {"УУТочки", "Уточняемые"}, {"АСТочки", "Расстояния"}});
    DocumentState state;
    testing::FakePointTablePages pages;
    PointTableCatalogue catalogue;
    ScriptedPrompts prompts;
    ScriptedCopyDialog dialog;
    GridUpdateFlag gridUpdating;
    StyleImageLists pictures;
    PointStyleSet existing;
    PointStyleSet fresh;
};

TEST(PointDesignation, NewPointsBeginWithTheLetterN) {
    EXPECT_TRUE(IsNewPointName("н12"));
    EXPECT_TRUE(IsNewPointName("Н1"));
    EXPECT_FALSE(IsNewPointName("12"));
    EXPECT_FALSE(IsNewPointName("h1"));  // Latin
    EXPECT_FALSE(IsNewPointName(""));
    EXPECT_TRUE(builtinPointTableCatalogue().empty());
}

TEST_F(CoordinateTransfer, NothingChangesWhenTheRunStopsEarly) {
    GridModel& target = points();
    fillRows(target, {"ЗУ1|1|10|20"});
    refined(1);
    // No catalogue: the dialog has nothing to offer and answers nothing.
    catalogue.clear();
    EXPECT_FALSE(transfer(target, "ЧТочки"));
    EXPECT_EQ(dialog.openedForGraphicTable, std::vector<bool>{false});
    // A refined-parcel table asks which pair; Cancel stops before the dialog.
    prompts.then(Answer::Cancel);
    EXPECT_FALSE(transfer(target, "УУТочки"));
    EXPECT_EQ(dialog.openedForGraphicTable.size(), 1u);
    // A choice that names no table of the catalogue.
    catalogue = {{"ЧТочки", "Чертеж", 1, 0, "", 0, "", 2, 3, 4, 0, 0}};
    choose("НетТакой");
    EXPECT_FALSE(transfer(target, "ЧТочки"));
    EXPECT_EQ(rowsOf(target, {1, 2, 3, 4}), QStringList{"ЗУ1|1|10|20"});
    EXPECT_TRUE(target.redraw());
}

TEST_F(CoordinateTransfer, PairTablePointsTakeTheParcelDesignationAndTheStylesOfTheirClass) {
    GridModel& target = points();
    GridModel& source = refined(1);
    pages.setText(1, "  ЗУ7 ");
    fillRows(source, {
                         "|1|100|200||",           // existing point, no refined pair: "+"
                         "|н2|101|201|101.5|201.5",  // new point
                         "|3|-|||",                // no pair at all: taken back out, and marks no other row
                         "|4|102|202|9|9",
                     });
    choose("УУТочкиС");
    ASSERT_TRUE(transfer(target, "ЧТочки"));
    EXPECT_EQ(dialog.openedForGraphicTable, std::vector<bool>{true});
    EXPECT_EQ(rowsOf(target, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10}),
              (QStringList{"1|ЗУ7|1|100|200|точка|черный|сплошная|черный|+",
                           "2|ЗУ7|н2|101|201|окружн.|красный|штрих|красный|",
                           "3|ЗУ7|4|102|202|точка|черный|сплошная|черный|"}));
    EXPECT_FALSE(target.redraw());  // the tool turns it on
}

TEST_F(CoordinateTransfer, GraphicSourceStylesAndLabelsFollowTheTargetsKind) {
    GridModel& source = points();
    fillRows(source, {"ЗУ1", "ЗУ1|н1|10|20|квадрат|синий|пунктир|синий", "||-|", "ЗУ2|5|30|40|точка|черный|нет|черный"});
    fresh.fromSourceTable = true;  // new points keep their own styles

    // Into a graphic table of another copy: each parcel's label row first.
    GridModel& graphic = pages.addGrid(1000, 2, 11);
    state.setCopyCount(0, 2);
    state.setCopyPresent(0, 2, true);
    choose("ЧТочки", 1);
    ASSERT_TRUE(transfer(graphic, "ЧТочки"));
    EXPECT_EQ(rowsOf(graphic, {1, 2, 3, 4, 5, 6, 7, 8}),
              (QStringList{"|ЗУ1||||||", "ЗУ1|н1|10|20|квадрат|синий|пунктир|синий", "|||||||", "|ЗУ2||||||",
                           "ЗУ2|5|30|40|точка|черный|сплошная|черный"}));

    // Into the existing pair of a refined-parcel table (a text table): the
    // label row keeps its text in column 1, no styles.
    GridModel& text = refined(1);
    fillRows(text, {"|п1|1|1||"});
    prompts.then(Answer::Yes);  // the existing pair
    choose("ЧТочки", 1);
    ASSERT_TRUE(transfer(text, "УУТочки"));
    EXPECT_EQ(rowsOf(text, {1, 2, 3, 4, 5}),
              (QStringList{"|п1|1|1|", "ЗУ1||||", "|н1|10|20|", "||||", "|5|30|40|"}));
}

TEST_F(CoordinateTransfer, TheDistanceTableTakesRowsAfterOneSeparator) {
    catalogue.push_back({"АСТочки", "Расстояния", 0, 0, "", 0, "", 1, 2, 3, 0, 0});
    GridModel& target = distances();
    fillRows(target, {"1|0|0|"});
    GridModel& source = points();
    fillRows(source, {"ЗУ1| н1 | 10 |20", "||-|", "ЗУ1|н2|11|21"});
    choose("-4", 1);  // every table, every present copy; the target is never its own source
    ASSERT_TRUE(transfer(target, "АСТочки"));
    EXPECT_EQ(rowsOf(target, {0, 1, 2, 3}), (QStringList{"1|1|0|0", "2|||", "3|н1|10|20", "4||-|", "5|н2|11|21"}));
}

TEST_F(CoordinateTransfer, EmptySourcesAreSkippedAndAnEmptyFirstRowGoes) {
    GridModel& target = points();
    fillRows(target, {"", "ЗУ1|1|10|20"});
    refined(1);
    fillRows(*pages.grid(2), {"|1|-|-|5|6"});  // no existing pair anywhere: skipped
    GridModel& second = refined(2);
    fillRows(second, {"|7|70|80|70|80"});
    pages.setText(1001, "ЗУ9");
    choose("УУТочкиС", 1, true);
    ASSERT_TRUE(transfer(target, "ЧТочки"));
    EXPECT_EQ(rowsOf(target, {0, 1, 2, 3, 4}), (QStringList{"1|ЗУ1|1|10|20", "2|ЗУ9|7|70|80"}));
}

}  // namespace
}  // namespace veredan
