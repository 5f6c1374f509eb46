/*
 * Checks the choice of parcels, and of parcel parts, first on the model alone and then through the
 * dialog's widgets. Both start from an ImportState holding the candidates, change their own copy
 * of the checks, and write the result back only when the choice is confirmed. The tests keep apart
 * an item's position in the list, the slot that shows it after scrolling, and the index stored in
 * its text. Cancelled and refused choices must leave the state as it was.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "document/page_layout_apply.h"
#include "driver_fakes.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/parcel_choice_dialog.h"
#include "import/cadastral/parcel_choice_model.h"
#include "import/cadastral/selection_list.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {


// n parcel candidates "50:<i>" with indexes 10 + i; the listed positions get "(ЕЗП) ".
ImportState parcelState(int n, bool graphic, std::vector<int> singleLandUse = {}) {
    ImportState state;
    state.bImportToGraphic = graphic;
    state.bPartsAvailable = true;
    for (int i = 0; i < n; ++i) {
        const bool single = std::find(singleLandUse.begin(), singleLandUse.end(), i) != singleLandUse.end();
        // The index starts at 10 so that it differs from the position: with position 2 marked, the
        // item is "(ЕЗП) 50:2--12". A result that returned positions instead of indexes would
        // fail.
        AppendSelectionItem(state.sChosenParcels,
                            ParcelCandidateItem((single ? QStringLiteral("(ЕЗП) ") : QString()) +
                                                    QStringLiteral("50:%1").arg(i),
                                                10 + i));
    }
    return state;
}

std::vector<bool> checks(const ParcelChoiceModel& model) {
    std::vector<bool> result;
    for (const auto& item : model.items()) result.push_back(item.checked);
    return result;
}

TEST(ParcelChoiceModelTest, ColumnsOf15TwoShown) {
    struct Case {
        int count;
        bool wide;
        bool scroll;
        int firstAfterOn;
    };
    // With 15 items to a column, 14 stay in one narrow column, while 15 already switch to the wide
    // form. 31 items need a third column, and as two are shown at once, the first visible column
    // can move by one and no further.
    for (const Case& test : std::vector<Case>{{14, false, false, 0}, {15, true, true, 0}, {31, true, true, 1}}) {
        SCOPED_TRACE(test.count);
        ParcelChoiceModel model(parcelState(test.count, true), 6, false);
        EXPECT_EQ(model.wide(), test.wide);
        EXPECT_EQ(model.scrollEnabled(), test.scroll);
        EXPECT_EQ(model.itemInSlot(0), 0);
        // Slots run from 0 to 29. With 31 items the last one would need slot 30, which does not
        // exist, so the answer is -1.
        EXPECT_EQ(model.itemInSlot(test.count - 1), test.count > 30 ? -1 : test.count - 1);
        model.scrollOn();
        EXPECT_EQ(model.firstColumn(), test.firstAfterOn);
        model.scrollOn();
        EXPECT_EQ(model.firstColumn(), test.firstAfterOn);
    }
    ParcelChoiceModel model(parcelState(31, true), 6, false);
    model.scrollOn();
    EXPECT_EQ(model.itemInSlot(0), 15);   // column 1 on the left
    EXPECT_EQ(model.itemInSlot(15), 30);  // item 30 at the top of the right column
    // Slot 16 would show item 31, one past the last, and stays empty.
    EXPECT_EQ(model.itemInSlot(16), -1);
    model.scrollBack();
    // A second step back at the first column must change nothing.
    model.scrollBack();
    EXPECT_EQ(model.firstColumn(), 0);
    EXPECT_EQ(model.itemInSlot(29), 29);
}

// An item marked "(ЕЗП) " excludes the others: it starts unchecked, a click on it clears the rest,
// and a click on another item clears it. The main parcel follows the clicked item.
TEST(ParcelChoiceModelTest, SingleLandUseIsChosenAlone) {
    ParcelChoiceModel model(parcelState(4, false, {2}), 6, false);
    EXPECT_EQ(checks(model), (std::vector<bool>{true, true, false, true}));
    model.clickItem(2);
    EXPECT_EQ(checks(model), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(model.mainParcelEntry(), 2);
    model.clickItem(2);  // clicking it again keeps it
    EXPECT_EQ(checks(model), (std::vector<bool>{false, false, true, false}));
    model.clickItem(0);  // another item while it is checked: it goes
    EXPECT_EQ(checks(model), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(model.mainParcelEntry(), 0);
    // Checking everything passes over the marked item, as it could not stand beside the others.
    model.checkAll();
    EXPECT_EQ(checks(model), (std::vector<bool>{true, true, false, true}));
    model.uncheckAll();
    EXPECT_EQ(checks(model), (std::vector<bool>(4, false)));
    EXPECT_EQ(model.mainParcelEntry(), 0);  // the marking buttons leave the main parcel
}

TEST(ParcelChoiceModelTest, ResultsOfOkInParcelMode) {
    // Five candidates carry the indexes 10 to 14. Unchecking position 1 removes 11 from the
    // result, and main parcel position 3 becomes index 13.
    ImportState state = parcelState(5, false);
    ParcelChoiceModel model(state, 6, false);
    model.clickItem(1);  // unchecks 50:1
    model.setMainParcelEntry(3);
    model.setPartsImportMode(0);
    model.setImportCoordinates(false);
    ASSERT_FALSE(model.confirm(state).has_value());
    EXPECT_EQ(state.sChosenParcels, QStringLiteral("/*/10/*/12/*/13/*/14"));
    EXPECT_EQ(state.lMainParcelIndex, 13);  // the parcel's index, not the list position
    EXPECT_EQ(state.iPartsImportMode, 0);
    EXPECT_FALSE(state.bImportParcelCoordinates);
    EXPECT_FALSE(state.bParcelsOnSeparateTabs);

    ImportState graphic = parcelState(3, true);
    graphic.bPartsAvailable = false;
    ParcelChoiceModel drawing(graphic, 6, false);
    EXPECT_FALSE(drawing.mainParcelShown());
    drawing.setPartsImportMode(1);  // not available without parts
    ASSERT_FALSE(drawing.confirm(graphic).has_value());
    // A drawing has no main parcel, which is written as -1.
    EXPECT_EQ(graphic.lMainParcelIndex, -1);
    // The request for mode 1 is dropped without parts, and the confirmed mode is 2.
    EXPECT_EQ(graphic.iPartsImportMode, 2);
    EXPECT_TRUE(graphic.bImportParcelCoordinates);
}

// The constructor's last argument tells whether the kind can have several copies. Without it the
// setter for separate tabs has no effect. Separate tabs and the main parcel exclude each other:
// the main parcel can be picked only while the parcels share a tab.
TEST(ParcelChoiceModelTest, SeparateTabsOnlyForKindsWithSeveralCopies) {
    ParcelChoiceModel single(parcelState(3, false), 6, false);
    EXPECT_FALSE(single.separateTabsEnabled());
    EXPECT_FALSE(single.separateTabs());
    single.setSeparateTabs(true);
    EXPECT_FALSE(single.separateTabs());
    EXPECT_TRUE(single.mainParcelEnabled());

    ParcelChoiceModel several(parcelState(3, false), 6, true);
    EXPECT_TRUE(several.separateTabs());  // a text target starts with it checked
    EXPECT_FALSE(several.mainParcelEnabled());
    ParcelChoiceModel graphic(parcelState(3, true), 6, true);
    EXPECT_FALSE(graphic.separateTabs());
}

// Each checked parcel after the first takes a new tab.
TEST(ParcelChoiceModelTest, TabLimitCountsTheCopiesTheImportAdds) {
    // Starting from 250, six parcels add five tabs and reach 255, which is accepted; seven add six
    // and make 256, which is refused.
    for (const auto& [checked, refused] : std::vector<std::pair<int, bool>>{{6, false}, {7, true}}) {
        SCOPED_TRACE(checked);
        ImportState state = parcelState(checked, true);
        const QString candidates = state.sChosenParcels;
        ParcelChoiceModel model(state, 250, true);
        // Needed because a drawing starts with separate tabs off, and then no tabs would be
        // counted.
        model.setSeparateTabs(true);
        const std::optional<QString> refusal = model.confirm(state);
        EXPECT_EQ(refusal.has_value(), refused);
        if (refused) {
            EXPECT_EQ(*refusal, kTooManySectionsMessage);
            // A refusal must leave the full candidate list in the state, so that the user can
            // change the choice and confirm again.
            EXPECT_EQ(state.sChosenParcels, candidates);
            EXPECT_FALSE(state.bParcelsOnSeparateTabs);
        }
    }
    // The count is already at 255, but with separate tabs off twenty parcels add none, so the
    // choice is accepted.
    ImportState state = parcelState(20, true);
    ParcelChoiceModel withoutCopies(state, 255, true);
    EXPECT_FALSE(withoutCopies.confirm(state).has_value());
}

TEST(ParcelChoiceModelTest, PartsMode) {
    ImportState state;
    state.bChoosingParts = true;
    state.sPartsParcelNumber = QStringLiteral("50:1");
    state.iPartsImportMode = 1;
    // arg replaces both places of "%1", so the first part reads "1 (50:1/чзу1)". Parts carry no
    // "--" index.
    for (int i = 1; i <= 4; ++i) AppendSelectionItem(state.sChosenParts, QStringLiteral("%1 (50:1/чзу%1)").arg(i));
    ParcelChoiceModel model(state, 6, false);
    EXPECT_EQ(model.frameCaption(), QStringLiteral("Выбор ЧЗУ (50:1):"));
    EXPECT_EQ(checks(model), std::vector<bool>(4, true));
    EXPECT_EQ(model.items()[0].caption, QStringLiteral("1 (50:1/чзу1)"));
    model.clickItem(0);
    model.clickItem(2);
    ASSERT_FALSE(model.confirm(state).has_value());
    // For parts the result holds positions counted from 0, not the numbers in their captions: with
    // 0 and 2 unchecked, 1 and 3 remain.
    EXPECT_EQ(state.sChosenParts, QStringLiteral("/*/1/*/3"));
    EXPECT_EQ(state.iPartsImportMode, 1);  // parcel options untouched

    // The parts flag is still set, so this also shows that the composite caption wins when both
    // are on.
    state.bChoosingCompositeEntries = true;
    EXPECT_EQ(ParcelChoiceModel(state, 6, false).frameCaption(), QStringLiteral("Выбор ЗУ, входящих в состав 50:1:"));
}

struct ParcelChoiceDialogTest : ::testing::Test {
    // Converts with the widget's own resolution, so the expected widths hold on screens of
    // different DPI.
    int px(const QWidget& w, int twips) { return twipsToPixels(twips, w.logicalDpiX()); }
    ScriptedPrompts prompts;
    int manuals = 0;
};

// The check boxes are a fixed set of slots over the model, so 30000 candidates need no more
// widgets than 30 do. A click therefore has to be translated by the scroll position.
TEST_F(ParcelChoiceDialogTest, OnlyThirtyCheckBoxesScrollOverManyCandidates) {
    ImportState state = parcelState(30000, true);
    ParcelChoiceDialog dialog(state, 6, false, prompts, [this] { ++manuals; });
    dialog.show();
    EXPECT_EQ(dialog.findChildren<QCheckBox*>().size(), 30 + 2);  // the slots, Check1 and Check2
    EXPECT_EQ(dialog.width(), px(dialog, 5610));
    auto* on = dialog.findChild<QPushButton*>(QStringLiteral("Cmd1_1"));
    on->click();
    EXPECT_EQ(dialog.slotBox(0)->text(), QStringLiteral("50:15"));
    EXPECT_EQ(dialog.slotBox(15)->text(), QStringLiteral("50:30"));
    // After one step slot 0 shows item 15, so the click must uncheck that item and leave item 0
    // alone.
    dialog.slotBox(0)->click();
    EXPECT_FALSE(dialog.model().items()[15].checked);
    EXPECT_TRUE(dialog.model().items()[0].checked);
    dialog.findChild<QPushButton*>(QStringLiteral("Комманда2"))->click();
    EXPECT_EQ(manuals, 1);
    dialog.grab().save(artifactPath(QStringLiteral("parcel_choice_many.png")));
}

TEST_F(ParcelChoiceDialogTest, MainParcelListOfManyCandidates) {
    ImportState state = parcelState(30000, false);
    ParcelChoiceDialog dialog(state, 6, false, prompts, nullptr);
    auto* main = dialog.findChild<QComboBox*>(QStringLiteral("Cm1"));
    ASSERT_EQ(main->count(), 30000);
    // The combo box shows the whole item, index included: position 29999 has index 30009.
    EXPECT_EQ(main->itemText(29999), QStringLiteral("50:29999--30009"));
    main->setCurrentIndex(29999);
    // Sent by hand, because setCurrentIndex does not emit activated, which Qt keeps for a choice
    // made by the user.
    emit main->activated(29999);
    dialog.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    EXPECT_EQ(state.lMainParcelIndex, 30009);
}

TEST_F(ParcelChoiceDialogTest, NarrowWindowAndCancelLeavesEveryVariable) {
    ImportState state = parcelState(14, false, {3});
    // Values no choice in this test would produce, so that any write to the state on cancel shows
    // up.
    state.lMainParcelIndex = 77;
    state.iPartsImportMode = 1;
    const QString candidates = state.sChosenParcels;
    ParcelChoiceDialog dialog(state, 6, false, prompts, nullptr);
    // Shown before the checks below, as isVisible is false for a child of a hidden window.
    dialog.show();
    EXPECT_EQ(dialog.width(), px(dialog, 4125));
    EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("Cmd1_0"))->isEnabled());
    EXPECT_FALSE(dialog.findChild<QCheckBox*>(QStringLiteral("Check1"))->isEnabled());
    EXPECT_TRUE(dialog.findChild<QComboBox*>(QStringLiteral("Cm1"))->isVisible());
    EXPECT_FALSE(dialog.slotBox(3)->isChecked());
    // The click makes the single land use the main parcel, which the combo box must follow at
    // once.
    dialog.slotBox(3)->click();
    EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("Cm1"))->currentIndex(), 3);
    dialog.findChild<QRadioButton*>(QStringLiteral("Option1_0"))->click();
    dialog.grab().save(artifactPath(QStringLiteral("parcel_choice_text.png")));
    dialog.findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(state.sChosenParcels, candidates);
    EXPECT_EQ(state.lMainParcelIndex, 77);
    EXPECT_EQ(state.iPartsImportMode, 1);
}

TEST_F(ParcelChoiceDialogTest, RefusedTabCountKeepsTheDialogOpen) {
    // Eight checked parcels would add seven tabs to 250 and make 257, over the limit of 255.
    // Separate tabs are on from the start, because the target is a text section and the kind
    // allows several copies.
    ImportState state = parcelState(8, false);
    ParcelChoiceDialog dialog(state, 250, true, prompts, nullptr);
    dialog.show();
    // Queued before the click, since the message is shown while the click is still being handled.
    answer(prompts, Answer::Ok);
    dialog.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, kTooManySectionsMessage);
    EXPECT_TRUE(dialog.isVisible());
    dialog.findChild<QCheckBox*>(QStringLiteral("Check1"))->click();  // one copy for all
    dialog.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(state.sChosenParcels, QStringLiteral("/*/10/*/11/*/12/*/13/*/14/*/15/*/16/*/17"));
    EXPECT_FALSE(state.bParcelsOnSeparateTabs);
}

TEST_F(ParcelChoiceDialogTest, PartsModeCaption) {
    ImportState state;
    state.bChoosingParts = true;
    state.sPartsParcelNumber = QStringLiteral("50:1");
    for (int i = 1; i <= 3; ++i) AppendSelectionItem(state.sChosenParts, QStringLiteral("%1 (50:1/чзу%1)").arg(i));
    ParcelChoiceDialog dialog(state, 6, false, prompts, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.findChild<QGroupBox*>(QStringLiteral("Frame1"))->title(), QStringLiteral("Выбор ЧЗУ (50:1):"));
    EXPECT_FALSE(dialog.findChild<QGroupBox*>(QStringLiteral("Frame2"))->isVisible());
    dialog.grab().save(artifactPath(QStringLiteral("parcel_choice_parts.png")));
    // Unchecks the middle one of three parts, which leaves positions 0 and 2.
    dialog.slotBox(1)->click();
    dialog.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    EXPECT_EQ(state.sChosenParts, QStringLiteral("/*/0/*/2"));
}

}  // namespace
}  // namespace veredan::testing
