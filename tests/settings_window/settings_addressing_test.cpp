/*
 * Checks how a copy and a field index combine into one element number, and how the window's pages
 * use that number to find controls, tabs and grids. The first test covers the arithmetic alone;
 * the others open a window and look up controls, switch between two copies of a section, and clear
 * a table. Windows with their own templates are built from quote-separated records, which must
 * have their full number of values.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTabBar>

#include "document/document_state.h"
#include "document/element_registry.h"
#include "platform/grid_model.h"
#include "settings_window_fixture.h"

namespace veredan {
namespace {

using testing::SettingsWindowFixture;

// Builds one template record of 17 values, filling the unused ones with empty strings. The closing
// quote ends the last value, so records can be appended to each other without a separator.
QString fieldRecord(const QString& key, const QString& kind, const QString& rows = "1") {
    QStringList v{"Настройки", key, "Поле " + key, QString(), kind, rows};
    while (v.size() < 17) v << QString();
    return v.join('\'') + '\'';
}

// An element number is (copy - 1) * 1000 + field. Copy 31, field 0 gives 30000, and copy 300,
// field 999 gives 299999, the highest number. One step beyond, in either direction of the
// conversion, gives -1 or kNoElement.
TEST(SettingsAddressing, ElementNumbersAcrossTheWholeRange) {
    struct Case {
        int element, copy, field;
    };
    for (const Case& c : {Case{0, 1, 0}, Case{30000, 31, 0}, Case{299999, 300, 999}}) {
        EXPECT_EQ(elementNumber(c.copy, c.field), c.element);
        EXPECT_EQ(copyOfElement(c.element), c.copy);
        EXPECT_EQ(fieldIndexOfElement(c.element), c.field);
    }
    EXPECT_EQ(copyOfElement(300000), -1);
    EXPECT_EQ(elementNumber(301, 0), kNoElement);
}

TEST(SettingsAddressing, ControlsCarryTheirElementAndUnknownElementsGiveNothing) {
    SettingsWindowFixture f;
    auto window = f.open();
    // The default template has five fields, and in copy 1 their element numbers equal their
    // indexes 0 to 4.
    for (int field = 0; field < 5; ++field) {
        QWidget* caption = window->pages().control(field, kElementCaption);
        ASSERT_NE(caption, nullptr) << field;
        EXPECT_EQ(ЭлементНомер(caption), field);
    }
    EXPECT_EQ(window->pages().control(5, kElementMain), nullptr);      // past the template
    EXPECT_EQ(window->pages().control(1000, kElementMain), nullptr);   // a copy that was never built
    EXPECT_EQ(window->pages().control(-1, kElementMain), nullptr);
    EXPECT_EQ(window->pages().control(0, kElementButton), nullptr);    // a text field has no button
    EXPECT_EQ(window->elementOfKey("мплогин"), 3);
    EXPECT_EQ(window->elementOfKey("НетТакого"), kNoElement);
}

TEST(SettingsAddressing, EachCopysTabKeepsItsScrollPosition) {
    QString fields;
    for (int i = 0; i < 30; ++i) fields += fieldRecord(QString("Поле%1").arg(i), "Текст");
    SettingsWindowFixture f;
    auto window = f.open(SettingsWindowOpening::forSettings("План", false, false), {fields, {}, {}});
    DocumentPages& pages = window->pages();
    pages.state().setCopyCount(0, 2);
    pages.state().setCopyPresent(0, 2, true);
    // The pages are built from the state, so the copy count and the presence of copy 2 have to be
    // set before this call for the second tab to appear.
    pages.BuildSectionPages(true, 0);
    QTabBar* tabs = pages.tabStrip();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), "Настройки (2)");

    pages.selectTab(0);
    // A scroll bar limits setValue to its maximum. Were the page too short to reach 6, the later
    // comparisons would fail for a reason unrelated to the saved positions.
    ASSERT_GE(pages.pageScrollBar()->maximum(), 6);
    pages.pageScrollBar()->setValue(6);
    pages.selectTab(1);
    EXPECT_EQ(pages.pageScrollBar()->value(), 0);
    pages.pageScrollBar()->setValue(2);
    pages.selectTab(0);
    EXPECT_EQ(pages.pageScrollBar()->value(), 6);
    pages.selectTab(1);
    EXPECT_EQ(pages.pageScrollBar()->value(), 2);
    // The first shown row of copy 2 is field 2, at the frame's first row.
    EXPECT_FALSE(pages.control(elementNumber(2, 1), kElementMain)->isVisible());
    // With position 2, fields 0 and 1 are scrolled off: element 1001 is hidden and 1002 is shown.
    EXPECT_TRUE(pages.control(elementNumber(2, 2), kElementMain)->isVisible());
}

TEST(SettingsAddressing, ClearingAGridOfFiveRowsLeavesOneNumberedRow) {
    SettingsWindowFixture f;
    QStringList column{"Настройки", "Т", "А", "Графа", "90"};
    while (column.size() < 11) column << QString();
    auto window = f.open(SettingsWindowOpening::forSettings("План", false, false),
                         {fieldRecord("Т", "Таблица", "5"), column.join('\'') + '\'', {}});
    GridModel* grid = window->pages().grid(0);
    ASSERT_NE(grid, nullptr);
    // Six rows are the heading and five data rows. Clearing must leave two: the heading with its
    // caption and one empty row still numbered "1" in column 0.
    ASSERT_TRUE(grid->setRows(6));
    for (int row = 1; row < 6; ++row) grid->setTextMatrix(row, 1, QString("строка %1").arg(row));
    window->pages().ОчиститьТаблицу(grid);
    EXPECT_EQ(grid->rows(), 2);
    EXPECT_EQ(grid->textMatrix(0, 1), "Графа");
    EXPECT_EQ(grid->textMatrix(1, 1), "");
    EXPECT_EQ(grid->textMatrix(1, 0), "1");
}

}  // namespace
}  // namespace veredan
