/*
 * Checks the rules behind the table import boxes without a window. Loading turns kept settings
 * into a form of texts for one layout, and confirming turns the form back into either a refusal
 * message or new settings, held in one variant. Spreadsheet letters and Word column numbers are
 * kept apart in the settings, while the rows are shared by both layouts. Confirming therefore also
 * takes the kept settings, from which it carries over what the form does not show.
 */
#include <gtest/gtest.h>

#include "import/coordinates/table_import_form.h"

namespace veredan {
namespace {

// Holds the raw box texts of one case: columns in the order X, Y, point names, and rows in the
// order first, last.
struct OkCase {
    const char* what;
    TableImportLayout layout;
    std::array<QString, 3> columns;
    std::array<QString, 2> rows;
    bool toEmptyRow;
    QString message;  // "" when OK passes
};

TEST(TableImportForm, OkTestsInTheirOrder) {
    const auto sheet = TableImportLayout::Spreadsheet;
    const auto word = TableImportLayout::WordTable;
    // Texts are trimmed before the tests, so " " counts as no letter and " B" equals "B". Equal X
    // and Y columns are refused for a spreadsheet but pass for a Word table. Rows go up to 65536.
    // The case with rows 65537 and 70000 breaks the limit twice and must name the first row, which
    // fixes the order of the tests. With toEmptyRow set the last row is not tested, so 0 passes,
    // and so does 10 with 5.
    const std::vector<OkCase> cases = {
        {"letters AA pass", sheet, {"AA", "B", "A"}, {"4", "100"}, true, ""},
        {"AAA for X", sheet, {"AAA", "B", "A"}, {"4", "100"}, true,
         "Некорректное наименование столбца для ввода координаты X."},
        {"AAA for Y", sheet, {"B", "AAA", "A"}, {"4", "100"}, true,
         "Некорректное наименование столбца для ввода координаты Y."},
        {"AAA for the name", sheet, {"B", "C", "AAA"}, {"4", "100"}, true,
         "Некорректное наименование столбца для ввода наименований точек."},
        {"no X letter", sheet, {" ", "C", "A"}, {"4", "100"}, true, "Не выбран столбец для ввода координаты X."},
        {"no Y letter", sheet, {"B", "", "A"}, {"4", "100"}, true, "Не выбран столбец для ввода координаты Y."},
        {"X and Y both B", sheet, {"B", " B", "A"}, {"4", "100"}, true, "Столбцы для ввода координат X и Y совпадают."},
        {"an empty name letter passes", sheet, {"B", "C", ""}, {"4", "100"}, true, ""},
        {"X column 0", word, {"0", "3", "1"}, {"4", "100"}, true, "Не выбран столбец для ввода координаты X."},
        {"Y column empty", word, {"2", "", "1"}, {"4", "100"}, true, "Не выбран столбец для ввода координаты Y."},
        {"equal word columns pass", word, {"2", "2", "0"}, {"4", "100"}, true, ""},
        {"first row 65536 passes", word, {"2", "3", "1"}, {"65536", "1"}, true, ""},
        {"first row 65537", word, {"2", "3", "1"}, {"65537", "70000"}, false, "Некорректный номер начальной строки."},
        {"first row empty", sheet, {"B", "C", "A"}, {"", "100"}, true, "Некорректный номер начальной строки."},
        {"last row 65537", sheet, {"B", "C", "A"}, {"4", "65537"}, false, "Некорректный номер конечной строки."},
        {"last row 0 not tested to the end", sheet, {"B", "C", "A"}, {"4", "0"}, true, ""},
        {"first after last", word, {"2", "3", "1"}, {"10", "5"}, false,
         "Номер конечной строки меньше, чем номер начальной строки."},
        {"first after last, to the end", word, {"2", "3", "1"}, {"10", "5"}, true, ""},
    };
    for (const OkCase& c : cases) {
        TableImportForm form;
        form.layout = c.layout;
        form.columnTexts = c.columns;
        form.rowTexts = c.rows;
        form.toEmptyRow = c.toEmptyRow;
        const auto result = ConfirmTableImportForm(form, TableImportSettings{});
        // get_if gives null when the variant holds settings. A pass thus becomes an empty QString,
        // which compares equal to the "" in the table.
        const QString* message = std::get_if<QString>(&result);
        EXPECT_EQ(message ? *message : QString(), c.message) << c.what;
    }
}

TEST(TableImportForm, OkStoresTheBoxesAndCancelledFormsLeaveTheKeptOnes) {
    TableImportSettings kept;
    // Letters other than the defaults, so that a Word form overwriting them would be noticed.
    kept.sImportColumnLetters = {"D", "E", "F"};
    TableImportForm word = LoadTableImportForm(kept, TableImportLayout::WordTable);
    EXPECT_EQ(word.columnTexts, (std::array<QString, 3>{"2", "3", "1"}));
    EXPECT_EQ(word.rowTexts, (std::array<QString, 2>{"4", "100"}));
    word.columnTexts = {"5", " 6 ", ""};
    // "abc" is no number, but the form runs to the empty row by default, so it does not stop the
    // confirmation and is stored as 0.
    word.rowTexts = {"7", "abc"};
    // std::get throws if the form was refused, so a message here fails the test. " 6 " is trimmed
    // to 6 and the empty name column becomes 0.
    const TableImportSettings stored = std::get<TableImportSettings>(ConfirmTableImportForm(word, kept));
    EXPECT_EQ(stored.lImportColumns, (std::array<int, 3>{5, 6, 0}));
    EXPECT_EQ(stored.lImportRows, (std::array<int, 2>{7, 0}));  // the last row is stored though not tested
    EXPECT_EQ(stored.sImportColumnLetters, kept.sImportColumnLetters);

    // Loaded from the settings just stored, so the letters D, E, F must have come through the Word
    // confirmation.
    TableImportForm sheet = LoadTableImportForm(stored, TableImportLayout::Spreadsheet);
    EXPECT_EQ(sheet.columnTexts, (std::array<QString, 3>{"D", "E", "F"}));
    sheet.toEmptyRow = false;
    sheet.rowTexts = {"3", "9"};
    const TableImportSettings again = std::get<TableImportSettings>(ConfirmTableImportForm(sheet, stored));
    EXPECT_FALSE(again.bImportToEmptyRow);
    // The rows 7 and 0 stored by the Word form are replaced, as both layouts write the same pair,
    // while the Word columns 5, 6, 0 stay.
    EXPECT_EQ(again.lImportRows, (std::array<int, 2>{3, 9}));
    EXPECT_EQ(again.lImportColumns, stored.lImportColumns);
}

TEST(TableImportForm, KeyFilters) {
    // The letter filter returns the character to enter, which may differ from the one typed, or
    // nothing when the key is refused. The number filter only says yes or no.
    struct Case {
        QChar typed;
        std::optional<QChar> letter;
        bool number;
    };
    // Small Latin letters are raised to capitals, while the Cyrillic letter U+0431 is refused.
    // Character 8, backspace, must pass both filters or typed text could not be deleted; control
    // character 22 passes neither. The minus is refused too, so no negative number can be typed.
    const std::vector<Case> cases = {
        {QLatin1Char('b'), QLatin1Char('B'), false}, {QLatin1Char('Z'), QLatin1Char('Z'), false},
        {QChar(0x0431), std::nullopt, false},         {QLatin1Char('7'), std::nullopt, true},
        {QChar(8), QChar(8), true},                   {QChar(22), std::nullopt, false},
        {QLatin1Char('-'), std::nullopt, false},      {QLatin1Char(' '), std::nullopt, false},
    };
    for (const Case& c : cases) {
        // The failure text shows the character code, since control characters would not be
        // readable in the output.
        EXPECT_EQ(FilterColumnLetterKey(c.typed), c.letter) << int(c.typed.unicode());
        EXPECT_EQ(AcceptsNumberKey(c.typed), c.number) << int(c.typed.unicode());
    }
}

}  // namespace
}  // namespace veredan
