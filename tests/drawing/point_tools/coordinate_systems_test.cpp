#include <gtest/gtest.h>

#include "drawing/point_table_fixture.h"
#include "drawing/point_tools/coordinate_systems.h"
#include "drawing/point_tools/point_tools_fixture.h"

namespace veredan {
namespace {

using testing::fillRows;
using testing::rowsOf;

// Source data (one copy) and formed parcels (two copies), each with its
// coordinate-system field; the tabs in the order the window shows them.
class CoordinateSystems : public ::testing::Test {
protected:
    void SetUp() override {
        for (int kind = 0; kind < 2; ++kind) {
            state.setCopyCount(kind, kind == 0 ? 1 : 2);
            for (int copy = 1; copy <= state.copyCount(kind); ++copy) state.setCopyPresent(kind, copy, true);
        }
    }
    QStringList gather(const QStringList& tableRows) {
        GridModel table(2, 3);
        if (!tableRows.isEmpty()) fillRows(table, tableRows);
        ИДДокументы(table, tabs, definition, state, pages);
        return rowsOf(table, {1});
    }

    DocumentDefinition definition = testing::definitionOf(
        {"ИсходныеДанные", "ОбразуемыеУчастки"},
        {{"ИДСистемаКоординат", "ИсходныеДанные"}, {"ОУСистемаКоординат", "ОбразуемыеУчастки"}});
    DocumentState state;
    testing::FakePointTablePages pages;
    std::vector<SectionCopyTab> tabs{{"ОбразуемыеУчастки", 1}, {"ИсходныеДанные", 1}, {"ОбразуемыеУчастки", 2}};
};

TEST_F(CoordinateSystems, EachNameIsWrittenOnceInSectionOrder) {
    pages.setText(0, " МСК-50 ");  // source data
    pages.setText(1, "МСК-50");    // formed parcels, copy 1: the same name
    pages.setText(1001, "МСК-77");
    EXPECT_EQ(gather({}), (QStringList{"МСК-50", "МСК-77"}));  // the empty only row takes the first
    // A last row holding only "-" counts as empty and takes the name.
    EXPECT_EQ(gather({"МСК-77", "-"}), (QStringList{"МСК-77", "МСК-50"}));
}

TEST_F(CoordinateSystems, NamesAreComparedWholeAndAbsentCopiesAreNotRead) {
    pages.setText(0, "ХМСК-1");
    pages.setText(1, "МСК-1");   // the ending of a collected name, still a name of its own
    pages.setText(1001, "СК-63");
    state.setCopyPresent(1, 2, false);
    EXPECT_EQ(gather({}), (QStringList{"ХМСК-1", "МСК-1"}));
}

}  // namespace
}  // namespace veredan
