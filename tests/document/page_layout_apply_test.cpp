/*
 * Checks that a finished page layout, measured in twips, ends up as pixel geometry and state on
 * real Qt widgets. The tests build placements by hand, pass them with a MapWidgets lookup to
 * applyControlPlacements or applyPageLayout, and read the widgets back. A value that a placement
 * leaves empty must keep what the widget already had, so some widgets get a distinctive geometry
 * first. The parent widgets sit on the stack and delete their children.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <map>

#include "document/page_layout_apply.h"

namespace veredan {
namespace {

// Widgets looked up by element number and part, as the page builder will register them.
class MapWidgets final : public PageLayoutWidgets {
public:
    QWidget* region(PageRegion region) const override {
        const auto it = regions.find(region);
        return it == regions.end() ? nullptr : it->second;
    }
    QWidget* control(int element, PageControlRole role) const override {
        const auto it = controls.find({element, role});
        return it == controls.end() ? nullptr : it->second;
    }
    // The maps own nothing: the widgets belong to their Qt parents, which must outlive the lookup.
    std::map<PageRegion, QWidget*> regions;
    std::map<std::pair<int, PageControlRole>, QWidget*> controls;
};

// Sets only the common members; a test that needs unlock, enabled or toolTip sets it on
// controls.back() after the push.
ControlPlacement placement(int element, PageControlRole role, TwipGeometry geometry, bool visible) {
    ControlPlacement p;
    p.element = element;
    p.role = role;
    p.placed = true;
    p.geometry = geometry;
    p.visible = visible;
    return p;
}

// An inch is 1440 twips, so pixels are twips × DPI / 1440: 315 × 96 / 1440 = 21. Results beyond
// int are held at INT_MAX.
TEST(PageLayoutApply, TwipsBecomePixelsAtTheLogicalDpi) {
    EXPECT_EQ(twipsToPixels(1440, 96), 96);
    EXPECT_EQ(twipsToPixels(315, 96), 21);
    EXPECT_EQ(twipsToPixels(100, 96), 7);   // 6.67 rounds up
    EXPECT_EQ(twipsToPixels(1440, 120), 120);
    EXPECT_EQ(twipsToPixels(-300, 96), -20);
    EXPECT_EQ(twipsToPixels(INT_MAX, 1e6), INT_MAX);
    EXPECT_EQ(twipsToPixels(1440, 0), 0);
}

TEST(PageLayoutApply, PlacesShowsEnablesAndKeepsWhatIsNotGiven) {
    QWidget frame;
    auto* text = new QLineEdit(&frame);
    text->setReadOnly(true);
    auto* check = new QCheckBox(&frame);
    check->setGeometry(1, 2, 33, 44);
    auto* caption = new QLabel(&frame);
    auto* line = new QFrame(&frame);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(2);
    auto* hidden = new QLabel(&frame);
    hidden->setGeometry(5, 6, 7, 8);

    MapWidgets widgets;
    widgets.controls[{10, PageControlRole::Main}] = text;
    widgets.controls[{11, PageControlRole::Main}] = check;
    widgets.controls[{11, PageControlRole::Caption}] = caption;
    widgets.controls[{12, PageControlRole::Main}] = line;
    widgets.controls[{13, PageControlRole::Caption}] = hidden;

    std::vector<ControlPlacement> controls;
    controls.push_back(placement(10, PageControlRole::Main, {5100, 300, 4800, 315}, true));
    controls.back().unlock = true;
    controls.back().enabled = false;
    // Without a width and height the check box moves to 5100 / 15 = 340 and 720 / 15 = 48 but
    // keeps its 33 × 44 size.
    controls.push_back(placement(11, PageControlRole::Main, {5100, 720, std::nullopt, std::nullopt}, true));
    controls.push_back(placement(11, PageControlRole::Caption, {100, 720, 4800, 315}, true));
    controls.back().toolTip = QStringLiteral("* заполняется только для выгрузки плана в XML");
    ControlPlacement separator;
    separator.element = 12;
    separator.placed = true;
    separator.visible = true;
    // At 96 DPI the ends become 660 and 7, so the width is 653. The y of 96 is the middle of the
    // 2-pixel frame, hence a top of 95.
    separator.line = TwipLine{9900, 100, 1440};  // drawn right to left: still a positive width
    controls.push_back(separator);
    ControlPlacement hide;
    hide.element = 13;
    hide.role = PageControlRole::Caption;
    controls.push_back(hide);
    controls.push_back(placement(99, PageControlRole::Main, {0, 0, 10, 10}, true));  // no such widget

    applyControlPlacements(controls, widgets, 96, 96);

    EXPECT_EQ(text->geometry(), QRect(340, 20, 320, 21));
    EXPECT_FALSE(text->isReadOnly());
    EXPECT_FALSE(text->isEnabled());
    // isHidden is used because isVisible would be false for every child here: the parent frame is
    // never shown.
    EXPECT_FALSE(text->isHidden());
    EXPECT_EQ(check->geometry(), QRect(340, 48, 33, 44));
    EXPECT_TRUE(check->isEnabled());
    EXPECT_EQ(caption->toolTip(), QStringLiteral("* заполняется только для выгрузки плана в XML"));
    EXPECT_EQ(line->geometry(), QRect(7, 95, 653, 2));
    EXPECT_TRUE(hidden->isHidden());
    EXPECT_EQ(hidden->geometry(), QRect(5, 6, 7, 8));  // hidden, not moved
}

TEST(PageLayoutApply, WholeLayoutMovesRegionsAndSkipsALayoutThatDidNotRun) {
    QWidget window;
    auto* frame = new QWidget(&window);
    auto* panel = new QWidget(&window);
    panel->setGeometry(0, 0, 50, 120);
    MapWidgets widgets;
    widgets.regions[PageRegion::FieldFrame] = frame;
    widgets.regions[PageRegion::InfoPanel] = panel;

    PageLayoutResult layout;
    layout.regions.push_back({PageRegion::FieldFrame, {200, 900, 10000, 3000}, std::nullopt});
    layout.regions.push_back({PageRegion::InfoPanel, {100, 3075, 10575, std::nullopt}, false});
    applyPageLayout(layout, widgets, 96, 96);  // not laid out: nothing moves
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 50, 120));

    layout.laidOut = true;
    // Unequal DPIs reveal swapped axes: left 200 × 96 / 1440 rounds to 13, while top 900 × 144 /
    // 1440 is 90. The panel's top of 307.5 rounds up to 308.
    applyPageLayout(layout, widgets, 96, 144);
    EXPECT_EQ(frame->geometry(), QRect(13, 90, 667, 300));
    EXPECT_EQ(panel->geometry(), QRect(7, 308, 705, 120));
    EXPECT_TRUE(panel->isHidden());
}

}  // namespace
}  // namespace veredan
