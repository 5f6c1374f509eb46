/*
 * Pins down how a classifier's code is found from typed text and its name from a code, which
 * classifier a column uses, and how coordinate grids are searched. The classifier tests read one
 * shared built-in definition, or build a small one by hand where the order of entries matters. The
 * grid tests fill a GridModel and search it both ways: from cell values to a designation, and from
 * a designation to a row number. A miss looks different in each group: an empty string, -1,
 * kNotFound or 0.
 */
#include <gtest/gtest.h>

#include "document/document_definition.h"
#include "editing/classifier_lookups.h"
#include "platform/grid_model.h"

namespace veredan {
namespace {

const DocumentDefinition& builtin() {
    // Built on the first call and then reused. Being const, it cannot carry changes from one test
    // into the next.
    static const DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    return definition;
}

TEST(ClassifierLookups, CodeOfATextInTheBuiltinClassifiers) {
    const QString adygea = QStringLiteral("Республика Адыгея (Адыгея)");
    // A code, a name, "code - name" and "name (code)" lead to the same code, ignoring case and
    // outer blanks.
    const struct {
        QString text;
        QString classifier;
        QString code;
    } cases[] = {
        {"01", "dRegionsRF", "01"},
        {"01 - " + adygea, "dRegionsRF", "01"},
        {adygea.toLower(), "dRegionsRF", "01"},
        {" 01 ", "dRegionsRF", "01"},
        {adygea + " (01)", "dRegionsRF", "01"},
        {"  " + adygea.toUpper() + "  ", " dRegionsRF ", "01"},
        {"01  -  " + adygea, "dRegionsRF", ""},  // blanks inside count
        {"01", "dRegions", ""},                   // no such classifier in the definition
        {"01", "DREGIONSRF", ""},                 // identifiers compare exactly
        {"2", "ОсноваМасштаб", "2"},              // the code alone matches
        {"Неопределено", "dRegionsRF", "98"},
        {"png", "psTipPict", "2"},
        {"", "psTipPict", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(НайтиВКлассификаторе(builtin(), c.text, c.classifier), c.code) << c.text.toStdString();
}

TEST(ClassifierLookups, NameOfACode) {
    const struct {
        QString code;
        QString classifier;
        QString name;
    } cases[] = {
        {"1", "psTipPict", "JPEG"},
        {"1 ", "psTipPict", "JPEG"},
        {"1", "PSTIPPICT", ""},
        {"99", "dRegionsRF", "Значение отсутствует"},
        {"5", "psTipPict", ""},
        {"1", "dUnit", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(НайтиВКлассификатореТекст(builtin(), c.code, c.classifier), c.name) << c.code.toStdString();
}

TEST(ClassifierLookups, CodeMatchesBeforeALaterName) {
    DocumentDefinition definition;
    // The four lists run in parallel, so index 1 means code "B" with name "a". The text "a" fits
    // the code of entry 0 and the name of entry 1, and the earlier entry wins.
    definition.sDictionaryNames = {"list", "list"};
    definition.sDictionaryCodes = {"A", "B"};
    definition.sDictionaryTexts = {"first", "a"};
    definition.sDictionaryFlags = {"", ""};
    EXPECT_EQ(НайтиВКлассификаторе(definition, "a", "list"), "A");
    // An empty definition finds nothing.
    EXPECT_EQ(НайтиВКлассификаторе(DocumentDefinition{}, "a", "list"), "");
    EXPECT_EQ(НайтиВКлассификатореТекст(DocumentDefinition{}, "A", "list"), "");
}

TEST(ClassifierLookups, ColumnClassifier) {
    for (const QString& key : builtin().sColumnKeys) EXPECT_EQ(НайтиИдентификаторСправочника(builtin(), key), -1);
    DocumentDefinition definition;
    definition.sColumnKeys = {"Код", "Единица", "Вид"};
    definition.sColumnDictionaries = {"", "dUnit", "dVibrat"};
    // The result is a zero-based position in the column lists, and keys compare without regard to
    // case.
    EXPECT_EQ(НайтиИдентификаторСправочника(definition, "ЕДИНИЦА"), 1);
    EXPECT_EQ(НайтиИдентификаторСправочника(definition, "код"), -1);  // the column has no classifier
    EXPECT_EQ(НайтиИдентификаторСправочника(definition, "Нет"), -1);
}

// Rows of designation, name, X, Y: column 1 number, 2 name, 5 and 6 coordinates.
void fillCoordinateGrid(GridModel& grid) {
    const QStringList rows[] = {
        {"", "", "", "", "", ""},  // an empty row is skipped
        {"1", "н1", "10", "20", "100.5", "200.5"},
        {"2", "-", "11", "21", "101.5", "201.5"},
        {"3", "н3", "10", "20", "100.5", "200.5"},
    };
    // The shift by one leaves row 0 and column 0 free, so "н3" ends up in grid row 4.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c) grid.setTextMatrix(r + 1, c + 1, rows[r][c]);
}

TEST(ClassifierLookups, DesignationSearchesInCoordinateGrids) {
    GridModel grid(5, 7);
    fillCoordinateGrid(grid);
    EXPECT_EQ(найтиСовпадение(&grid, "-", "-", false), kNotFound);
    EXPECT_EQ(найтиСовпадение(nullptr, "1", "2", false), kNotFound);
    EXPECT_EQ(найтиСовпадение(&grid, "100.5", "200.5", false), "н1");  // the first match wins
    EXPECT_EQ(найтиСовпадение(&grid, "101.5", "201.5", false), "2");   // "-" gives column 1
    // With true, the pair is matched against columns 2 and 3 instead of 5 and 6. That is why 11
    // and 21, from columns 3 and 4, find nothing below.
    EXPECT_EQ(найтиСовпадение(&grid, "н1", "10", true), "1");
    EXPECT_EQ(найтиСовпадение(&grid, "11", "21", true), kNotFound);
    EXPECT_EQ(найтиСовпадение(&grid, "100.5", "200", false), kNotFound);

    QString value = "  н3 ";
    EXPECT_EQ(найтиСовпадениеНаоборот(&grid, value, false), 4);
    EXPECT_EQ(value, "н3");  // the caller's value is trimmed
    value = "2";
    // Row 3 has "-" as its name, so its number in column 1 stands in for it. With true the number
    // is what counts, and "н1" finds no row.
    EXPECT_EQ(найтиСовпадениеНаоборот(&grid, value, false), 3);
    EXPECT_EQ(найтиСовпадениеНаоборот(&grid, value, true), 3);
    value = "н1";
    EXPECT_EQ(найтиСовпадениеНаоборот(&grid, value, true), 0);

    GridModel empty(4, 7);
    empty.setTextMatrix(2, 1, "-");
    // Blank cells must not count as a match for a blank value, or row 1 would be returned here.
    value = "";
    EXPECT_EQ(найтиСовпадениеНаоборот(&empty, value, true), 0);
    EXPECT_EQ(найтиСовпадениеНаоборот(nullptr, value, true), 0);

    // Columns 2 to 5 of A against columns 3 to 6 of a row of B.
    GridModel other(3, 7);
    // "x" and "y" take no part. The other four cells equal columns 2 to 5 of grid row 2, whose
    // column 1 gives "1".
    const QStringList row{"x", "y", "н1", "10", "20", "100.5"};
    for (int c = 0; c < 6; ++c) other.setTextMatrix(1, c + 1, row[c]);
    other.setTextMatrix(2, 3, "zz");
    EXPECT_EQ(найтиСовпадение04(&grid, &other, 1), "1");
    EXPECT_EQ(найтиСовпадение04(&grid, &other, 2), kNotFound);
    EXPECT_EQ(найтиСовпадение04(&grid, nullptr, 1), kNotFound);
}

}  // namespace
}  // namespace veredan
