/*
 * Checks the choice model without any widgets: how parcel records are split into tabs, how far
 * pages turn, and what confirm writes into the import state. Each test builds a state, lets a
 * model load it, changes ticks or pages and then reads the model or confirms into the state.
 * Confirm replaces the zone captions with positions and drops the unticked parcel records, so a
 * state that has been confirmed no longer holds the original candidates.
 */
#include <gtest/gtest.h>

#include "import/cadastral/exchange_choice_model.h"
#include "import/cadastral/import_state.h"

namespace veredan {
namespace {

// A new tab begins where the first caption of the records changes, so every entry of parcelsPerTab
// gets a caption of its own, " K 0", " K 1" and so on.
ImportState StateWith(int zones, std::vector<int> parcelsPerTab) {
    ImportState state;
    for (int i = 0; i < zones; ++i) state.sChosenBounds += QStringLiteral("/*/Зона %1").arg(i + 1);
    for (std::size_t tab = 0; tab < parcelsPerTab.size(); ++tab) {
        for (int p = 0; p < parcelsPerTab[tab]; ++p) {
            state.ukrParcelRecords.push_back(
                {QStringLiteral(" K %1").arg(tab), QStringLiteral("ЗУ %1").arg(p + 1), static_cast<std::int32_t>(tab), p, 0});
        }
    }
    return state;
}

TEST(ExchangeChoiceModelTest, TabsFollowRunsOfOneCadastralZone) {
    const ExchangeChoiceModel model(StateWith(3, {3, 2}));
    ASSERT_EQ(model.tabCount(), 2);
    EXPECT_EQ(model.tabCaption(0), QStringLiteral(" K 0"));
    EXPECT_EQ(model.tabCaption(1), QStringLiteral(" K 1"));
    EXPECT_EQ(model.visibleParcels(), (std::vector<int>{0, 1, 2}));
    ExchangeChoiceModel second = model;
    second.selectTab(1);
    // Visible parcels are positions in the whole record list, not within the tab. The first tab
    // holds 0 to 2, so the second begins at 3.
    EXPECT_EQ(second.visibleParcels(), (std::vector<int>{3, 4}));
    second.selectTab(7);  // no such tab: stays
    EXPECT_EQ(second.selectedTab(), 1);
    EXPECT_TRUE(model.importAll());
    EXPECT_FALSE(model.boxesEnabled());
    // Zone paging is off because three zones do not exceed six, not because everything is to be
    // imported; the next test has it enabled with import-all still on.
    EXPECT_FALSE(model.zonePagingEnabled());
    EXPECT_FALSE(model.parcelPagingEnabled());
}

TEST(ExchangeChoiceModelTest, PagingMovesByOneColumnWithinItsLimits) {
    struct Case {
        int count;
        int lastPage;
        std::vector<int> firstOfLastPage;
    };
    // 8 boxes fit one page: ">" stays on page 0; 20 boxes allow pages 0 and 1.
    const Case cases[] = {{8, 0, {0}}, {14, 0, {0}}, {15, 1, {7}}, {20, 1, {7}}, {0, 0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        ExchangeChoiceModel model(StateWith(c.count, {c.count}));
        EXPECT_EQ(model.zonePagingEnabled(), c.count > 6);
        // Five turns are more than any case allows, so the page has to stop at its limit by
        // itself.
        for (int i = 0; i < 5; ++i) model.turnZonePage(+1);
        EXPECT_EQ(model.zonePage(), c.lastPage);
        const std::vector<int> shown = model.visibleZones();
        if (!c.firstOfLastPage.empty()) {
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown.front(), c.firstOfLastPage.front());
            // A page starts at 7 * page and shows up to 14 boxes. With 15 items the last page is 1
            // and shows 7 to min(15, 21) - 1 = 14; with 20 items it shows 7 to 19.
            EXPECT_EQ(shown.back(), std::min(c.count, 7 * c.lastPage + 14) - 1);
        }
        for (int i = 0; i < 5; ++i) model.turnZonePage(-1);
        EXPECT_EQ(model.zonePage(), 0);
        // Each tab keeps its own page.
        for (int i = 0; i < 5; ++i) model.turnParcelPage(+1);
        EXPECT_EQ(model.parcelPage(), c.lastPage);
    }
    // The first tab is left on page 1 and must still be there on return, with parcel 7 in front.
    // The second tab starts on its own page 0 with record 20, the first one after the 20 records
    // of the first tab.
    ExchangeChoiceModel twoTabs(StateWith(0, {20, 3}));
    twoTabs.turnParcelPage(+1);
    twoTabs.selectTab(1);
    EXPECT_EQ(twoTabs.parcelPage(), 0);
    EXPECT_EQ(twoTabs.visibleParcels(), (std::vector<int>{20, 21, 22}));
    twoTabs.selectTab(0);
    EXPECT_EQ(twoTabs.visibleParcels().front(), 7);
}

TEST(ExchangeChoiceModelTest, ImportAllChoosesEveryZoneAndParcel) {
    ImportState state = StateWith(3, {3, 2});
    ExchangeChoiceModel model(state);
    model.confirm(state);
    EXPECT_EQ(state.sChosenBounds, QStringLiteral("/*/0/*/1/*/2"));
    EXPECT_EQ(state.ukrParcelRecords.size(), 5u);
    EXPECT_TRUE(state.bImportBlockBoundary);

    ImportState zonesOnly = StateWith(2, {});
    ExchangeChoiceModel(zonesOnly).confirm(zonesOnly);
    EXPECT_EQ(zonesOnly.sChosenBounds, QStringLiteral("/*/0/*/1"));
}

TEST(ExchangeChoiceModelTest, MarksActOnEveryTabAndTheChoiceIsWrittenBack) {
    ImportState state = StateWith(3, {3, 2});
    state.sChosenZones = QStringLiteral("old");
    ExchangeChoiceModel model(state);
    model.setImportAll(false);
    EXPECT_TRUE(model.boxesEnabled());
    model.markParcels(false);
    for (int p = 0; p < model.parcelCount(); ++p) EXPECT_FALSE(model.parcelChecked(p));
    model.markParcels(true);  // "+" over all tabs, not only the selected one
    for (int p = 0; p < model.parcelCount(); ++p) EXPECT_TRUE(model.parcelChecked(p));
    model.setZoneChecked(1, false);
    model.setParcelChecked(0, false);
    model.setParcelChecked(4, false);
    // A position outside the list is ignored. Five records less the two real unticks leave the
    // three that are checked below.
    model.setParcelChecked(99, false);
    model.confirm(state);
    EXPECT_EQ(state.sChosenBounds, QStringLiteral("/*/0/*/2"));
    // The old zone text is cleared on confirm, so a choice from an earlier run cannot be mixed
    // with the new one.
    EXPECT_TRUE(state.sChosenZones.isEmpty());
    EXPECT_FALSE(state.bImportBlockBoundary);
    ASSERT_EQ(state.ukrParcelRecords.size(), 3u);
    EXPECT_EQ(state.ukrParcelRecords[0].sParcelCaption, QStringLiteral("ЗУ 2"));
    // Records 1, 2 and 3 survive in their old order, so the last one is the first parcel of the
    // second tab.
    EXPECT_EQ(state.ukrParcelRecords[2].sZoneCaption, QStringLiteral(" K 1"));

    // With nothing ticked, confirm leaves both lists empty and does not fall back to importing
    // everything.
    ImportState none = StateWith(2, {2});
    ExchangeChoiceModel empty(none);
    empty.setImportAll(false);
    empty.markZones(false);
    empty.markParcels(false);
    empty.confirm(none);
    EXPECT_TRUE(none.sChosenBounds.isEmpty());
    EXPECT_TRUE(none.ukrParcelRecords.empty());
}

// Marking all zones passes over a caption that carries "(ЕЗП)", so of the two zones here just the
// first ends up ticked.
TEST(ExchangeChoiceModelTest, PlusLeavesCaptionsOfUnitedUseUnticked) {
    ImportState state;
    state.sChosenBounds = QStringLiteral("/*/А/*/Б (ЕЗП)");
    ExchangeChoiceModel model(state);
    model.markZones(true);
    EXPECT_TRUE(model.zoneChecked(0));
    EXPECT_FALSE(model.zoneChecked(1));
}

}  // namespace
}  // namespace veredan
