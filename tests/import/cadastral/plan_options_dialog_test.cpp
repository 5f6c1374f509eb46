#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "driver_fakes.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/plan_options_dialog.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

ImportState Candidates(int bounds, const QStringList& zones, bool blockBoundary) {
    ImportState state;
    for (int i = 0; i < bounds; ++i) state.sChosenBounds += QStringLiteral("/*/Граница %1").arg(i + 1);
    for (const QString& zone : zones) state.sChosenZones += QStringLiteral("/*/") + zone;
    state.bHasBlockBoundary = blockBoundary;
    return state;
}

// Captions come back in slot order, at most one page of them. isVisibleTo asks about the box
// relative to the dialog, so the answer does not depend on the dialog itself being on screen.
QStringList ShownCaptions(PlanOptionsDialog& dialog, PlanOptionsModel::List list) {
    QStringList shown;
    for (int slot = 0; slot < CheckBoxPaging::kSlotsPerPage; ++slot) {
        QCheckBox* box = dialog.slot(list, slot);
        if (box->isVisibleTo(&dialog)) shown << box->text();
    }
    return shown;
}

// Some object names are Cyrillic, hence fromUtf8. An unknown name gives a null pointer, and the
// callers use the result at once.
QPushButton* Button(PlanOptionsDialog& dialog, const char* name) {
    return dialog.findChild<QPushButton*>(QString::fromUtf8(name));
}

TEST(PlanOptionsDialogTest, PagesTicksAndConfirmsTheChoice) {
    QStringList zones;
    for (int i = 1; i <= 15; ++i) zones << QStringLiteral("02.55.2.%1").arg(i);
    // Only the third zone, index 2, carries the mark that the bulk tick must pass over.
    zones[2] += QStringLiteral(" (ЕЗП)");
    ImportState state = Candidates(6, zones, true);
    testing::ScriptedPrompts prompts;
    PlanOptionsDialog dialog(state, 3, prompts, {});
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Параметры импорта КПТ"));
    EXPECT_TRUE(dialog.blockBoundary()->isEnabled());
    EXPECT_TRUE(dialog.blockBoundary()->isChecked());
    EXPECT_EQ(ShownCaptions(dialog, PlanOptionsModel::Bounds).size(), 6);
    EXPECT_FALSE(Button(dialog, "Cmd1_1")->isEnabled()) << "six bounds need no paging";
    EXPECT_EQ(ShownCaptions(dialog, PlanOptionsModel::Zones).size(), 14);
    dialog.grab().save(testing::artifactPath(QStringLiteral("plan_options.png")));

    // Paging moves by seven entries, not by a full page of 14: from zones 1 to 14 it goes to zones
    // 8 to 15, which are eight captions.
    Button(dialog, "Cmd2_1")->click();
    EXPECT_EQ(ShownCaptions(dialog, PlanOptionsModel::Zones).first(), QStringLiteral("02.55.2.8"));
    EXPECT_EQ(ShownCaptions(dialog, PlanOptionsModel::Zones).size(), 8);
    // Back to the first page, so that slots 0 and 2 stand for zones 0 and 2 again.
    Button(dialog, "Cmd2_0")->click();
    Button(dialog, "Отметить1_0")->click();  // "--"
    EXPECT_FALSE(dialog.slot(PlanOptionsModel::Zones, 0)->isChecked());
    Button(dialog, "Отметить1_1")->click();  // "+"
    EXPECT_TRUE(dialog.slot(PlanOptionsModel::Zones, 0)->isChecked());
    EXPECT_FALSE(dialog.slot(PlanOptionsModel::Zones, 2)->isChecked()) << "(ЕЗП) stays unticked";
    // Unticks all the bounds first, so the single click on slot 1 leaves index 1 as the only
    // choice.
    Button(dialog, "Отметить_0")->click();
    dialog.slot(PlanOptionsModel::Bounds, 1)->click();
    dialog.blockBoundary()->click();
    Button(dialog, "OKButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(state.sChosenBounds, QStringLiteral("/*/1"));
    // Index 2, the marked zone, is missing between 1 and 3.
    EXPECT_TRUE(state.sChosenZones.startsWith(QStringLiteral("/*/0/*/1/*/3/*/")));
    EXPECT_FALSE(state.bImportBlockBoundary);
}

TEST(PlanOptionsDialogTest, NoDataNoBlockBoundaryAndTheTabLimit) {
    ImportState state = Candidates(0, {QStringLiteral("z1")}, false);
    testing::ScriptedPrompts prompts;
    testing::answer(prompts, Answer::Ok);
    // The first test passes 3 here and OK is accepted. With 255 a single ticked zone is already
    // too much.
    PlanOptionsDialog dialog(state, 255, prompts, {});
    dialog.show();
    EXPECT_FALSE(dialog.blockBoundary()->isEnabled());
    EXPECT_FALSE(dialog.blockBoundary()->isChecked());
    EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("Label1"))->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("Label2"))->isVisibleTo(&dialog));
    dialog.grab().save(testing::artifactPath(QStringLiteral("plan_options_no_bounds.png")));
    Button(dialog, "OKButton")->click();
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages().back().text, kTooManyTabsMessage);
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
    // The refused OK has still replaced the caption "z1" by its index 0, so the state no longer
    // holds captions here.
    EXPECT_EQ(state.sChosenZones, QStringLiteral("/*/0"));
}

}  // namespace
}  // namespace veredan
