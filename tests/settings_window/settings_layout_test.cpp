/*
 * Checks the arithmetic of LayoutPage, which turns a PageLayoutInput and a text measurer into
 * placements in twips, without building any widget. settingsInput() supplies a window of 9630 by
 * 6270 twips with five rows; the tests use or change it, run the layout and look placements up
 * through region() and control(). FixedMeasurer gives text a fixed size, so the expected numbers
 * can be worked out by hand and do not depend on fonts. Changing the base input shifts the numbers
 * in several tests at once.
 */
#include <gtest/gtest.h>

#include "document/page_layout.h"

namespace veredan {
namespace {

// Every character is 100 twips wide; every text is 200 twips high.
class FixedMeasurer final : public PageTextMeasurer {
public:
    int textWidth(const QString& text) const override { return 100 * static_cast<int>(text.size()); }
    int textHeight(const QString&) const override { return 200; }
};
const FixedMeasurer kMeasurer;

PageWindowFrame settingsFrame() {
    PageWindowFrame frame;
    frame.topOffset = -300;
    frame.dialogButtons = true;
    return frame;
}

// The settings window's inner area with its five built-in rows.
PageLayoutInput settingsInput(bool settingsMode = true) {
    PageLayoutInput in;
    if (settingsMode) in.frame = settingsFrame();
    in.windowWidth = 9630;
    in.windowHeight = 6270;
    in.tableScrollBarHeight = 480;
    PageLayoutSection section;
    section.rows = {
        pageLayoutRowFromDefinition("Текст", 1, "Адрес", ""),
        pageLayoutRowFromDefinition("Текст", 1, "Время", "(примечание)"),
        pageLayoutRowFromDefinition("Разделитель", 1, "Вход", ""),
        pageLayoutRowFromDefinition("Текст", 1, "! Логин", "(логин)"),
        pageLayoutRowFromDefinition("Пароль", 1, "! Пароль", "(пароль)"),
    };
    section.rows[0].readOnly = true;
    in.sections.push_back(section);
    in.selectedSection = 0;
    in.requestedSection = 0;
    return in;
}

// The pointer leads into r, so it is valid only while that result lives unchanged. Null means the
// region was not placed, which is how document mode shows that it has no OK button.
const RegionPlacement* region(const PageLayoutResult& r, PageRegion which) {
    for (const RegionPlacement& p : r.regions) {
        if (p.region == which) return &p;
    }
    return nullptr;
}

// element counts the rows of the section from zero, so the address is 0 and the password 4. A row
// can yield several placements, and the role tells its caption, main control and browse button
// apart.
const ControlPlacement* control(const PageLayoutResult& r, int element, PageControlRole role) {
    for (const ControlPlacement& c : r.controls) {
        if (c.element == element && c.role == role) return &c;
    }
    return nullptr;
}

TwipGeometry rect(int left, int top, std::optional<int> width, std::optional<int> height) {
    return TwipGeometry{left, top, width, height};
}

TEST(SettingsPageLayout, SettingsModeRegionsAndButtons) {
    const PageLayoutResult r = LayoutPage(settingsInput(), kMeasurer);
    ASSERT_TRUE(r.laidOut);
    // 5625 is 6270 + 600 - 745 - 500, the last 500 being the strip kept for the dialog buttons.
    // The field frame's 5150 is 5625 + 300 - 375 - 400.
    EXPECT_EQ(region(r, PageRegion::TabStrip)->geometry, rect(100, 120, 9430, 5625));
    EXPECT_EQ(region(r, PageRegion::FieldFrame)->geometry, rect(200, 500, 8855, 5150));
    EXPECT_EQ(region(r, PageRegion::HelpButton)->geometry, rect(8430, 5895, 1100, 315));
    EXPECT_EQ(region(r, PageRegion::CancelButton)->geometry, rect(7180, 5895, 1100, 315));
    EXPECT_EQ(region(r, PageRegion::OkButton)->geometry, rect(5930, 5895, 1100, 315));
    // The two scroll bars meet at 580 + 4590 = 5170, and 480 more for the table's bar reaches
    // 5650, the bottom of the field frame.
    EXPECT_EQ(region(r, PageRegion::PageScrollBar)->geometry, rect(9115, 580, 275, 4590));
    EXPECT_EQ(region(r, PageRegion::TableScrollBar)->geometry, rect(9115, 5170, 275, std::nullopt));
    // Twips are whole numbers: the half twip of 4227.5 goes to the control column.
    EXPECT_EQ(r.columns.captionLeft, 100);
    // Each column gets (8855 - 400) / 2 = 4227.5. With margins of 100 and a gap of 200 the
    // controls start at 100 + 4227 + 200 = 4527 and end at 8755.
    EXPECT_EQ(r.columns.captionWidth, 4227);
    EXPECT_EQ(r.columns.controlLeft, 4527);
    EXPECT_EQ(r.columns.controlWidth, 4228);
    EXPECT_EQ(r.columns.rowWidth, 8655);
}

TEST(SettingsPageLayout, DocumentModeWithAndWithoutThePanel) {
    PageLayoutInput in = settingsInput(false);
    PageLayoutResult r = LayoutPage(in, kMeasurer);
    EXPECT_EQ(region(r, PageRegion::TabStrip)->geometry, rect(100, 520, 9430, 5325));
    EXPECT_EQ(region(r, PageRegion::FieldFrame)->geometry, rect(200, 900, 8855, 4850));
    EXPECT_EQ(region(r, PageRegion::OkButton), nullptr);

    in.infoPanelShown = true;
    in.infoPanelHeight = 1500;
    r = LayoutPage(in, kMeasurer);
    // The panel takes its 1500 from the tab strip, 5325 - 1500 = 3825, and the field frame shrinks
    // by the same amount, from 4850 to 3350.
    EXPECT_EQ(*region(r, PageRegion::TabStrip)->geometry.height, 3825);
    EXPECT_EQ(*region(r, PageRegion::InfoPanel)->geometry.top, 4425);
    EXPECT_EQ(*region(r, PageRegion::FieldFrame)->geometry.height, 3350);

    // The settings mode keeps no button strip while the panel is shown.
    in.frame = settingsFrame();
    r = LayoutPage(in, kMeasurer);
    EXPECT_EQ(*region(r, PageRegion::TabStrip)->geometry.height, 6270 + 600 - 745 - 1500);
    EXPECT_EQ(*region(r, PageRegion::FieldFrame)->geometry.height, 4625 + 300 - 375);
}

TEST(SettingsPageLayout, ReadOnlyTextIsLockedPasswordIsPlacedLikeText) {
    const PageLayoutResult r = LayoutPage(settingsInput(), kMeasurer);
    const ControlPlacement* address = control(r, 0, PageControlRole::Main);
    ASSERT_NE(address, nullptr);
    EXPECT_TRUE(address->lock);
    EXPECT_FALSE(address->enabled.has_value());  // locked, not disabled
    EXPECT_EQ(control(r, 0, PageControlRole::Caption)->enabled, false);
    const ControlPlacement* password = control(r, 4, PageControlRole::Main);
    ASSERT_NE(password, nullptr);
    EXPECT_TRUE(password->visible);
    // The top is copied from the placement itself, so only left, width and height are compared; an
    // unset top becomes -1 and fails.
    EXPECT_EQ(password->geometry, rect(4527, password->geometry.top.value_or(-1), 4228, 315));
    EXPECT_FALSE(password->lock);
    EXPECT_EQ(password->enabled, true);
    // The separator's line runs over the control column from its left edge.
    const ControlPlacement* line = control(r, 2, PageControlRole::Main);
    ASSERT_TRUE(line && line->line);
    EXPECT_EQ(line->line->x1, 4527);
    EXPECT_EQ(line->line->x2, 4527 + 4227);
}

TEST(SettingsPageLayout, ReadOnlyAndChoiceRulesByControlKind) {
    struct Case {
        const char* kind;
        bool readOnly;
        std::optional<bool> mainEnabled;
        bool mainLocked;
        std::optional<bool> buttonEnabled;
    };
    const Case cases[] = {
        {"Комбо", true, false, false, std::nullopt},
        {"Дата", true, false, false, std::nullopt},
        {"ГалочкаДа", true, false, false, std::nullopt},
        {"Таблица", true, false, false, std::nullopt},
        {"Обзор", true, true, false, true},  // the read-only flag is a browse mode here
        {"Выбор", false, false, true, false},
        {"Выбор", true, false, true, false},
        {"Текст", false, true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        PageLayoutInput in = settingsInput();
        in.sections[0].rows = {pageLayoutRowFromDefinition(c.kind, 1, "Поле", "")};
        in.sections[0].rows[0].readOnly = c.readOnly;
        // A browse field ignores the read-only flag in the layout: only its builder disables its button.
        if (QString(c.kind) == "Обзор") in.sections[0].rows[0].readOnly = false;
        const PageLayoutResult r = LayoutPage(in, kMeasurer);
        const ControlPlacement* main = control(r, 0, PageControlRole::Main);
        ASSERT_NE(main, nullptr) << c.kind;
        EXPECT_EQ(main->enabled, c.mainEnabled) << c.kind << c.readOnly;
        EXPECT_EQ(main->lock, c.mainLocked) << c.kind;
        const ControlPlacement* button = control(r, 0, PageControlRole::BrowseButton);
        // An empty optional stands for a row without a button as well as for a button whose
        // enabled state was left unset; this line does not tell the two apart.
        EXPECT_EQ(button ? button->enabled : std::nullopt, c.buttonEnabled) << c.kind;
    }
}

TEST(SettingsPageLayout, ScrollRangeOfFiveRows) {
    PageLayoutInput in = settingsInput();
    in.sections[0].rows.assign(5, pageLayoutRowFromDefinition("Текст", 1, "П", ""));
    PageLayoutResult r = LayoutPage(in, kMeasurer);
    EXPECT_EQ(r.scroll.maximum, 0);
    EXPECT_EQ(r.scroll.largeChange, 4);
    // A frame that holds only the last two rows: 300 + 2 × (315 + 100) = 1130.
    in.windowHeight = 1130 + 400 - 600 + 745 + 500 + 375 - 300;
    r = LayoutPage(in, kMeasurer);
    // With two of five rows visible the maximum is 5 - 2 = 3, and a large change is one row less
    // than is visible, 2 - 1 = 1.
    EXPECT_EQ(r.scroll.maximum, 3);
    EXPECT_EQ(r.scroll.largeChange, 1);
}

TEST(SettingsPageLayout, CaptionLinesAndANarrowFrame) {
    PageLayoutInput in = settingsInput();
    // Caption column 4227 wide: 42 characters are one line, 43 two, 85 three.
    for (const auto& [chars, height] : {std::pair{42, 315}, {43, 400}, {85, 600}}) {
        in.sections[0].rows = {pageLayoutRowFromDefinition("Текст", 1, QString(chars, 'x'), "")};
        const PageLayoutResult r = LayoutPage(in, kMeasurer);
        ASSERT_EQ(r.rowHeights.size(), 1u);
        EXPECT_EQ(r.rowHeights[0].height, height) << chars;
    }
    // A frame under 400 twips: no division by a zero column, no negative width.
    in.windowWidth = 775 + 150;
    // The field frame is 925 - 775 = 150 wide, where (150 - 400) / 2 would be -125. The row still
    // has its 85-character caption, so its text meets a column of width zero.
    const PageLayoutResult narrow = LayoutPage(in, kMeasurer);
    EXPECT_EQ(narrow.columns.captionWidth, 0);
    EXPECT_EQ(narrow.columns.controlWidth, 0);
    EXPECT_FALSE(narrow.tableRowWidth.has_value());
    for (const ControlPlacement& c : narrow.controls) EXPECT_GE(c.geometry.width.value_or(0), 0);
}

}  // namespace
}  // namespace veredan
