/*
 * Writes a file of default table rows into a temporary home folder, opens a settings window on a
 * template with two tables, runs the fill and compares the grid texts. Column 0 of each grid holds
 * the row number, so an untouched table reads as one numbered empty row.
 */
#include <gtest/gtest.h>

#include "platform/grid_model.h"
#include "platform/text_file.h"
#include "common/cyrillic_codepages.h"
#include "settings_editing_fixture.h"
#include "settings_window/settings_default_tables.h"

namespace veredan::testing {
namespace {

// A table of three columns and a second table that the file does not name.
SettingsTemplateTexts tablesTemplate() {
    return TemplateTexts{}
        .field("Тбл", "Таблица", "4")
        .column("Тбл", "А", "0", "30")
        .column("Тбл", "Б", "0", "30")
        .column("Тбл", "В", "0", "30")
        .field("Другая", "Таблица", "4")
        .column("Другая", "Г", "0", "50")
        .texts;
}

TEST(SettingsDefaultTables, TheFileFillsTheTablesItNames) {
    struct Case {
        const char* name;
        QByteArray file;  // Windows-1251 bytes; empty: no file
        QStringList table;
        QStringList other;
    };
    // A "|" starts a table block, "*" separates rows and "//" starts a cell. Text before the first
    // "|" is ignored, "без ячеек" gives the empty row 2, and the fourth cell of row 3 is dropped
    // because the table has three columns. The later "тбл" block leaves the table unchanged, and
    // "Нет" names no table of the template.
    const QByteArray block = encodeWindows1251(
        QStringLiteral("ведущий текст|Тбл\r\n//a//b*без ячеек*//1//2//3//4\r\nлишняя строка|тбл\r\n//x|Нет\r\n//y")).bytes;
    const QList<Case> cases = {
        {"rows, an empty row and surplus cells", block, {"1|a|b|", "2|||", "3|1|2|3"}, {"1|"}},
        {"no file", {}, {"1|||"}, {"1|"}},
        {"only a line break", "\r\n", {"1|||"}, {"1|"}},
    };
    for (const Case& c : cases) {
        SettingsWindowFixture f;
        // Empty bytes stand for a missing file, so nothing is written and the fill has to cope
        // without it.
        if (!c.file.isEmpty()) writeBytes(settingsDefaultTablesPath(f.home.path()), c.file);
        auto window = f.open(SettingsWindowOpening::forSettings("План", false, false), tablesTemplate());
        DocumentPages& pages = window->pages();
        fillSettingsDefaultTables(pages, window->settingsTemplate(), f.home.path());
        EXPECT_EQ(gridRowTexts(*pages.grid(window->elementOfKey("Тбл"))), c.table) << c.name;
        EXPECT_EQ(gridRowTexts(*pages.grid(window->elementOfKey("Другая"))), c.other) << c.name;
    }
}

}  // namespace
}  // namespace veredan::testing
