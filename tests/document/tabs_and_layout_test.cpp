/*
 * Drives a page window built by PagesFixture and checks what is on view after tab switches,
 * scrolling, resizing and editing. selectTab lays out the chosen page with the shared scroll bar,
 * and the layout writes its results, such as row sizes and the last shown element, back into the
 * definition and the state, where the tests read them. RecordingHooks catches what the pages hand
 * on through their hooks; it is attached after the fixture is built and detached before the test
 * ends.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>

#include "common/style_tables.h"
#include "document/element_numbers.h"
#include "document/pages_fixture.h"
#include "document/recording_hooks.h"
#include "platform/grid_model.h"
#include "platform/grid_view.h"
#include "support/builtin_numbers.h"

namespace veredan::testing {
namespace {

constexpr int kSettings = 1;  // Настройки, fields 20 to 56

// False covers both a hidden part and one that does not exist. Qt counts a widget as visible only
// if its parents are too, so the window itself must be showing.
bool shown(const PagesFixture& f, int element, int part = kElementCaption) {
    QWidget* w = f.pages->control(element, part);
    return w && w->isVisible();
}

// Keyboard focus takes hold in an active window, and the events have to be processed before a test
// can rely on it.
void focus(PagesFixture& f, QWidget* widget) {
    f.pages->activateWindow();
    widget->setFocus();
    QApplication::processEvents();
}

TEST(Tabs, EachPageKeepsItsScrollPositionAcrossTabSwitches) {
    PagesFixture f;
    f.pages->selectTab(kSettings);
    QScrollBar* bar = f.pages->pageScrollBar();
    // A shorter bar would clamp the 5 below, and the checks would fail for the wrong reason.
    ASSERT_GE(bar->maximum(), 5);
    bar->setValue(5);
    EXPECT_FALSE(shown(f, 20));
    EXPECT_TRUE(shown(f, 25));

    f.pages->selectTab(kDrawing);
    EXPECT_EQ(bar->value(), 0);
    // One bar serves the pages in turn, so the position left behind is kept in the state: 5 for
    // this page while the bar itself reads 0.
    EXPECT_EQ(f.state.pageScrollPosition(kSettings, 1), 5);
    EXPECT_FALSE(shown(f, 25));
    EXPECT_TRUE(shown(f, 57));

    f.pages->selectTab(kSettings);
    EXPECT_EQ(bar->value(), 5);
    EXPECT_TRUE(shown(f, 25));
    EXPECT_FALSE(shown(f, 20));
    EXPECT_FALSE(shown(f, 57));

    // A click on the selected tab lays the page out again where it was.
    f.pages->selectTab(kSettings);
    EXPECT_EQ(bar->value(), 5);
    EXPECT_TRUE(shown(f, 25));
    EXPECT_EQ(f.state.sCurrentSectionKey, "Настройки");
}

TEST(Tabs, TheChosenPageIsShownUnderItsTitleAndEveryOtherIsHidden) {
    PagesFixture f;
    f.pages->selectTab(3);
    EXPECT_TRUE(f.pages->fieldFrame()->title().startsWith("2. Информация о разрешенном"));
    EXPECT_EQ(f.pages->fieldFrame()->toolTip(), f.definition.sSectionKindTitles[3]);
    for (int field = 0; field < f.definition.fieldCount(); ++field) {
        if (f.definition.sFieldSectionKinds[field] == "Участок") continue;
        SCOPED_TRACE(field);
        EXPECT_FALSE(shown(f, field));
        EXPECT_FALSE(shown(f, field, kElementMain));
    }
    // Without a field seen on the chosen page, the loop above would also pass for an empty window.
    EXPECT_TRUE(shown(f, 76));
    EXPECT_TRUE(shown(f, 76, kElementMain));
    f.pages->selectTab(5);
    EXPECT_EQ(f.pages->fieldFrame()->title(), f.definition.sSectionKindTitles[5]);
    EXPECT_EQ(f.pages->pageScrollBar()->maximum(), 0);  // the whole page fits
}

TEST(Layout, WritesRowHeightsLastShownRowAndTakesCopyZeroAsOne) {
    PagesFixture f;
    // Starts at 1 so that a size above 945 further down must have come from the layout. The copy
    // goes in by reference and comes back corrected from 0 to 1.
    f.definition.sFieldLayoutSizes[1] = "1";
    int copy = 0;
    f.pages->LayoutPage("Титульный", copy);
    EXPECT_EQ(copy, 1);
    // A three-line box with a note is taller than three lines.
    EXPECT_GT(f.definition.sFieldLayoutSizes[1].toInt(), 3 * 315);
    EXPECT_EQ(f.definition.sFieldLayoutSizes[99], "0");  // computed fields keep 0
    const int last = f.state.lLastShownElement;
    ASSERT_GE(last, 0);
    EXPECT_TRUE(shown(f, last));
    // Field 20 opens the next page, so if 19 was the last shown there is no following row to
    // check.
    if (last + 1 < 20) {
        EXPECT_FALSE(shown(f, last + 1));
    }
}

TEST(Layout, ARowTallerThanTheFrameIsStillShownWhenScrolledTo) {
    PagesFixture f;
    const int points = f.field("ЧТочки");
    // A size of 25 makes the table taller than a window of 300 pixels. A layout that showed rows
    // solely when they fit whole would leave the page blank here.
    f.definition.sFieldSizes[points] = "25";
    f.pages->resize(1000, 300);
    f.pages->selectTab(kDrawing);
    f.pages->pageScrollBar()->setValue(1);  // the table is the first row
    GridView* grid = f.pages->gridView(points);
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_GT(grid->height(), f.pages->fieldFrame()->height());
    EXPECT_FALSE(shown(f, points + 1));
    EXPECT_FALSE(shown(f, points - 1));
    EXPECT_EQ(f.state.lLastShownElement, points);
}

TEST(Layout, ResizingFollowsTheComponentAndNeverHandsOnAZeroWidth) {
    PagesFixture f;
    RecordingHooks hooks(f.state);
    f.pages->setHooks(&hooks);
    f.pages->selectTab(kDrawing);
    const int frameWidth = f.pages->fieldFrame()->width();
    hooks.widths.clear();
    hooks.widthsBeforeResize.clear();
    f.pages->resize(800, 600);
    EXPECT_LT(f.pages->fieldFrame()->width(), frameWidth);
    ASSERT_EQ(hooks.widths.size(), 2);
    EXPECT_GT(hooks.widths[0], 0);  // the row width the grids are fitted to
    EXPECT_EQ(hooks.widths[1], -1);
    EXPECT_GT(hooks.widthsBeforeResize[1], 0);  // the grid width before the resize
    // Back at 0 once the resize is over; the width from before it is there while the hooks are
    // called.
    EXPECT_EQ(f.state.dGridWidthBeforeResize, 0);

    // Sizes with little or no room for the fields, where a computed width could reach zero or
    // less. Apart from -1, what is handed on must stay positive.
    for (QSize size : {QSize(0, 0), QSize(40, 20), QSize(60, 700)}) {
        SCOPED_TRACE(size.width());
        hooks.widths.clear();
        f.pages->resize(size);
        for (double width : hooks.widths) EXPECT_TRUE(width == -1 || width > 0);
        EXPECT_GE(f.pages->fieldFrame()->width(), 0);
    }
    // hooks is declared after f and destroyed first, so the pages must let go of it here.
    f.pages->setHooks(nullptr);
}

TEST(Layout, ResizeDoesNothingUntilTheWindowHasLoaded) {
    PagesFixture f;
    f.pages->setFormLoaded(false);
    const QRect frame = f.pages->fieldFrame()->geometry();
    f.pages->resize(700, 500);
    EXPECT_EQ(f.pages->fieldFrame()->geometry(), frame);
    f.pages->setFormLoaded(true);
    // The resize to 700 by 500 was ignored, so it takes an explicit call to catch up.
    f.pages->Form_Resize();
    EXPECT_NE(f.pages->fieldFrame()->geometry(), frame);
}

TEST(Layout, TheInformationPanelTakesItsRoomBelowTheTabStrip) {
    PagesFixture f;
    QGroupBox* panel = f.pages->infoPanel();
    const QRect frame = f.pages->fieldFrame()->geometry();
    EXPECT_FALSE(panel->isVisible());
    f.pages->setInfoPanelShown(true);
    f.pages->Form_Resize();
    ASSERT_TRUE(panel->isVisible());
    const QWidget* tabPane = f.pages->tabStrip()->parentWidget();
    // QRect::bottom() is the last pixel row inside the rectangle, hence the 1; the 5 is the gap in
    // pixels.
    EXPECT_EQ(panel->y(), tabPane->geometry().bottom() + 1 + 5);  // 80 twips below
    EXPECT_EQ(f.pages->fieldFrame()->height(), frame.height() - panel->height());
    EXPECT_LE(panel->geometry().bottom(), f.pages->height());
    f.pages->setInfoPanelShown(false);
    f.pages->Form_Resize();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(f.pages->fieldFrame()->geometry(), frame);
}

TEST(OverlayEditors, EachColumnKindHasItsEditor) {
    PagesFixture f;
    EXPECT_EQ(f.pages->GetOverlayEditor(1, 0), f.pages->overlayImageCombo(1));
    EXPECT_EQ(f.pages->GetOverlayEditor(2, 0), f.pages->overlayImageCombo(2));
    EXPECT_EQ(f.pages->GetOverlayEditor(3, 5), f.pages->overlayImageCombo(3));
    // Kinds without an editor of their own, -1 among them, fall back to the point reference list.
    // Kind 10 belongs here as long as its column has no value list.
    for (int kind : {0, 4, 5, 7, 10, -1}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(f.pages->GetOverlayEditor(kind, 12), f.pages->pointReferenceCombo());
    }
    EXPECT_EQ(f.pages->overlayImageCombo(1)->objectName(), "ICm1");
    EXPECT_EQ(f.pages->pointReferenceCombo()->objectName(), "CmU2");
    EXPECT_EQ(f.pages->overlayTextEditor()->objectName(), "txtEdit");
    EXPECT_EQ(f.pages->overlayImageCombo(1)->count(), int(pointSymbolComboItems().size()));
    EXPECT_EQ(f.pages->overlayImageCombo(3)->count(), int(colorComboItems().size()));
    EXPECT_EQ(ЭлементНомер(f.pages->overlayTextEditor()), kNoElement);
}

TEST(OverlayEditors, ValueListColumnsGetTheirOwnList) {
    DocumentDefinition d = DocumentDefinition::buildBuiltin();
    // Set before the fixture takes the definition, as the lists are made from it. Column 5 has no
    // list, so kind 10 falls back there.
    d.sColumnKinds[4] = "10";
    PagesFixture f(std::move(d));
    QComboBox* list = f.pages->valueListCombo(4);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->objectName(), "CmT");
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(f.pages->GetOverlayEditor(10, 4), list);
    EXPECT_EQ(f.pages->GetOverlayEditor(10, 5), f.pages->pointReferenceCombo());
    f.pages->ResetDocument();
    EXPECT_EQ(f.pages->valueListCombo(4), nullptr);
}

TEST(OverlayEditors, HidingPutsThemAwayAndTheTextEditorBackToNormal) {
    PagesFixture f;
    QLineEdit* text = f.pages->overlayTextEditor();
    text->show();
    // The state a cell edit might leave behind; 32767 below is QLineEdit's own default length.
    text->setEnabled(false);
    text->setReadOnly(true);
    text->setMaxLength(10);
    f.pages->overlayImageCombo(2)->show();
    f.pages->pointReferenceCombo()->show();
    f.pages->УбратьКомбо();
    EXPECT_FALSE(text->isVisible());
    EXPECT_FALSE(f.pages->overlayImageCombo(2)->isVisible());
    EXPECT_FALSE(f.pages->pointReferenceCombo()->isVisible());
    EXPECT_TRUE(text->isEnabled());
    EXPECT_FALSE(text->isReadOnly());
    EXPECT_EQ(text->maxLength(), 32767);
}

TEST(OverlayEditors, DoubleClickOnTheTextEditorPressesTheRedButtonOverAMarkedCell) {
    PagesFixture f;
    RecordingHooks hooks(f.state);
    f.pages->setHooks(&hooks);
    f.pages->selectTab(kDrawing);
    const int points = f.field("ЧТочки");
    GridModel* grid = f.pages->grid(points);
    grid->setCurrentCell(1, 2);
    EXPECT_EQ(f.pages->FGIndex(), points);  // entering a cell names the grid

    QLineEdit* text = f.pages->overlayTextEditor();
    text->show();
    auto doubleClick = [&] {
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(3, 3), text->mapToGlobal(QPointF(3, 3)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(text, &event);
    };
    doubleClick();
    EXPECT_TRUE(hooks.pressed.isEmpty());
    grid->setCellBackColor(1, 2, QColor(255, 192, 128));
    doubleClick();
    EXPECT_EQ(hooks.pressed, QStringList{"keyRed"});
    // One step off in blue: the marking colour has to match exactly, so the count stays at 1.
    grid->setCellBackColor(1, 2, QColor(255, 192, 129));
    doubleClick();
    EXPECT_EQ(hooks.pressed.size(), 1);
    f.pages->setHooks(nullptr);
}

TEST(OverlayEditors, BrowseButtonsRelayTheirElement) {
    PagesFixture f;
    RecordingHooks hooks(f.state);
    f.pages->setHooks(&hooks);
    const int templateField = f.field("ШБТитульный");
    qobject_cast<QPushButton*>(f.pages->control(templateField, kElementButton))->click();
    EXPECT_EQ(hooks.browsed, QList<int>{templateField});
    f.pages->HideBrowseButtons();
    EXPECT_FALSE(f.pages->control(templateField, kElementButton)->isVisible());
    f.pages->setHooks(nullptr);
}

TEST(Undo, UndoesTypingInTheActiveFieldOnly) {
    PagesFixture f;
    auto* number = qobject_cast<QLineEdit*>(f.pages->control(0, kElementMain));
    auto* region = qobject_cast<QComboBox*>(f.pages->control(f.field("ТЛСубРФ"), kElementMain));
    ASSERT_TRUE(number && region);
    // insert() is used because setText() would clear the undo history of a QLineEdit.
    number->insert("12");
    region->lineEdit()->insert("Обл");
    focus(f, region);
    ASSERT_EQ(f.pages->window()->focusWidget(), region);
    // Both fields hold typing that could be undone; the focus decides, so the region empties and
    // the number keeps 12.
    f.pages->UndoActiveField();
    EXPECT_EQ(region->currentText(), "");
    EXPECT_EQ(number->text(), "12");
    focus(f, number);
    f.pages->UndoActiveField();
    EXPECT_EQ(number->text(), "");
}

}  // namespace
}  // namespace veredan::testing
