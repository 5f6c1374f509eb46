/*
 * Opens the real exchange choice dialog over a made-up import state, clicks its widgets by object
 * name and checks what is shown and what is written back. The helpers fill the state with numbered
 * zones and parcels and count the boxes visible on the current page. Ticks live in the dialog
 * until the OK button is clicked, so the tests read the state only after the dialog has closed.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

#include "import/cadastral/exchange_choice_dialog.h"
#include "import/cadastral/import_state.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

ImportState Candidates(int zones, std::vector<int> parcelsPerTab) {
    ImportState state;
    for (int i = 0; i < zones; ++i) state.sChosenBounds += QStringLiteral("/*/Зона %1").arg(i + 1);
    for (std::size_t tab = 0; tab < parcelsPerTab.size(); ++tab) {
        for (int p = 0; p < parcelsPerTab[tab]; ++p) {
            state.ukrParcelRecords.push_back({QStringLiteral(" 80000000%1 75").arg(tab), QStringLiteral("ЗУ %1").arg(p + 1),
                                              static_cast<std::int32_t>(tab), p, 0});
        }
    }
    return state;
}

int VisibleSlots(ExchangeChoiceDialog& dialog, bool zones) {
    int shown = 0;
    for (int slot = 0; slot < CheckBoxPaging::kSlotsPerPage; ++slot) {
        QCheckBox* box = zones ? dialog.zoneSlot(slot) : dialog.parcelSlot(slot);
        // Visibility is asked relative to the dialog, so the count does not depend on the dialog
        // itself being on screen.
        if (box->isVisibleTo(&dialog)) ++shown;
    }
    return shown;
}

QPushButton* Button(ExchangeChoiceDialog& dialog, const char* name) {
    return dialog.findChild<QPushButton*>(QString::fromUtf8(name));
}

TEST(ExchangeChoiceDialogTest, TabsPagesAndTheImportAllBox) {
    ImportState state = Candidates(20, {3, 2});
    ExchangeChoiceDialog dialog(state, nullptr);
    dialog.show();
    ASSERT_EQ(dialog.tabs()->count(), 2);
    EXPECT_EQ(VisibleSlots(dialog, false), 3);
    EXPECT_EQ(VisibleSlots(dialog, true), 14);
    // Opened with "Импортировать все точки": boxes shown ticked and disabled.
    auto* importAll = dialog.findChild<QCheckBox*>(QStringLiteral("Check1"));
    EXPECT_TRUE(importAll->isChecked());
    EXPECT_FALSE(dialog.zoneSlot(0)->isEnabled());
    EXPECT_TRUE(dialog.zoneSlot(0)->isChecked());
    EXPECT_FALSE(Button(dialog, "Отметить1_1")->isEnabled());

    dialog.tabs()->setCurrentIndex(1);
    EXPECT_EQ(VisibleSlots(dialog, false), 2);
    EXPECT_EQ(dialog.parcelSlot(1)->text(), QStringLiteral("ЗУ 2"));
    EXPECT_EQ(dialog.parcelSlot(1)->geometry().topLeft(), dialog.zoneSlot(1)->geometry().topLeft());

    // A turn moves by one column of seven boxes, not by a full page of 14. The first box goes from
    // Зона 1 to Зона 8, and 20 - 7 = 13 zones are left to show.
    Button(dialog, "Cmd1_1")->click();
    EXPECT_EQ(dialog.zoneSlot(0)->text(), QStringLiteral("Зона 8"));
    EXPECT_EQ(VisibleSlots(dialog, true), 13);
    Button(dialog, "Cmd1_1")->click();  // the last page already
    EXPECT_EQ(dialog.zoneSlot(0)->text(), QStringLiteral("Зона 8"));

    importAll->click();
    EXPECT_TRUE(dialog.zoneSlot(0)->isEnabled());
    EXPECT_TRUE(Button(dialog, "Отметить1_1")->isEnabled());
    Button(dialog, "Отметить1_0")->click();  // "--" over both tabs
    // The marks were cleared while the second tab was selected, so an unticked box on the first
    // tab proves that the button reached both.
    dialog.tabs()->setCurrentIndex(0);
    EXPECT_FALSE(dialog.parcelSlot(0)->isChecked());
    dialog.parcelSlot(2)->click();
    dialog.zoneSlot(0)->click();  // Зона 8 off
    dialog.grab().save(testing::artifactPath(QStringLiteral("exchange_choice.png")));
    Button(dialog, "OKButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(state.ukrParcelRecords.size(), 1u);
    EXPECT_EQ(state.ukrParcelRecords[0].sParcelCaption, QStringLiteral("ЗУ 3"));
    // The list holds positions from zero, so Зона 8 is entry 7. The closing slash keeps the search
    // from matching a longer number that begins with 7.
    EXPECT_FALSE(state.sChosenBounds.contains(QStringLiteral("/*/7/")));
    EXPECT_TRUE(state.sChosenBounds.startsWith(QStringLiteral("/*/0/*/1/")));
}

// Eight zones are more than the six that switch paging on, while an empty parcel list leaves its
// paging button disabled and shows its label.
TEST(ExchangeChoiceDialogTest, EmptyListsShowTheirLabelsAndCancelWritesNothing) {
    ImportState state = Candidates(8, {});
    const QString before = state.sChosenBounds;
    ExchangeChoiceDialog dialog(state, nullptr);
    dialog.show();
    EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("Label2"))->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("Label1"))->isVisibleTo(&dialog));
    EXPECT_TRUE(Button(dialog, "Cmd1_1")->isEnabled());
    EXPECT_FALSE(Button(dialog, "Cmd2_1")->isEnabled());
    Button(dialog, "CancelButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(state.sChosenBounds, before);
}

}  // namespace
}  // namespace veredan
