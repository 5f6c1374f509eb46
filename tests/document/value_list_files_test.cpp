/*
 * Saves the remembered values of form combos and of table columns to two text files, then loads
 * them into an empty window to see what comes back. A fake window stands in for the real one: the
 * save functions read its combos, shown texts, column lists and grid cells, and the open functions
 * append to the same maps. Both files begin with the same header line, followed by one quoted,
 * comma-separated line per value that names its place. Loading therefore depends on the header
 * being checked first and on the names matching the document definition.
 */
#include <gtest/gtest.h>

#include <QMap>

#include "document/document_definition.h"
#include "document/element_numbers.h"
#include "platform/status_sink.h"
#include "document/value_list_files.h"
#include "support/temp_home.h"
#include "support/builtin_numbers.h"

namespace veredan {
namespace {

using testing::kDrawing;
// These numbers must match the built-in definition, because the expected file lines spell out the
// element names that the definition gives for them.
constexpr int kMunicipality = 4;   // ТЛМунРн, a combo of Титульный
constexpr int kSubject = 3;        // ТЛСубРФ, a combo with a dictionary
constexpr int kEngineer = 67;      // ЧНаимКИнж, a combo of Чертеж
using testing::kPoints;  // ЧТочки
// Counted from 0 among the columns of the definition, while the grid keeps one more column in
// front, so cell lookups use kNoteColumn + 1, which is 11.
constexpr int kNoteColumn = 10;    // ПППримечание, grid column 11 of ЧТочки

// A save writes this line first. On loading, the number and the version may differ, but the quoted
// form is required.
const QString kHeader = R"("Вередан:RovivadizidivezezIzor","207","4.12.8")";

// Combos, column lists and grids of a window with the copies the test sets.
class FakeLists final : public ComboListsView, public ComboListsTarget, public ColumnListsTarget {
public:
    // A kind the test does not set has one copy, so single pages need no setup.
    int copyCount(int kind) const override { return counts.value(kind, 1); }
    // Copies count as present unless their kind and number are listed in absent, which the tests
    // here leave empty.
    bool copyPresent(int kind, int copy) const override { return !absent.contains({kind, copy}); }
    QStringList comboItems(int element) const override { return combos.value(element); }
    QString comboText(int element) const override { return texts.value(element); }
    void addComboItem(int element, const QString& item) override { combos[element].append(item); }
    bool hasColumnList(int row) const override { return columnLists.contains(row); }
    QStringList columnListItems(int row) const override { return columnLists.value(row); }
    void addColumnListItem(int row, const QString& item) override { columnLists[row].append(item); }
    // Row 0 is the heading, hence the extra one: two stored cells give a count of 3 and are read
    // as rows 1 and 2. An element without cells still reports its heading row.
    int tableRowCount(int element) const override { return int(cells.value(element).size()) + 1; }
    QString tableCell(int element, int row, int column) const override {
        // Row 1 reads the cell at index 0. QList::value returns an empty string past the end, and
        // the other columns read as empty too, so just the note column can supply values.
        return column == kNoteColumn + 1 ? cells.value(element).value(row - 1) : QString();
    }

    QMap<int, int> counts;
    QList<QPair<int, int>> absent;
    QMap<int, QStringList> combos;
    QMap<int, QString> texts;
    QMap<int, QStringList> columnLists;
    QMap<int, QStringList> cells;  // per grid element: the note cells of rows 1..
};

TEST(FieldLists, WriteEachRememberedValueOnceAndReadItBackUnchanged) {
    testing::TempHome home;
    const DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    FakeLists window;
    window.counts[kDrawing] = 3;
    // Of these four items two reach the file: the first loses its outer spaces, "Район" goes in as
    // it is, and the dash and the blank item are dropped.
    window.combos[kMunicipality] = {" Городской округ \"Город\", край ", "-", "   ", "Район"};
    window.texts[kMunicipality] = "Район";  // equal to a list item: not again
    window.combos[kSubject] = {"из справочника"};  // a dictionary combo is never written
    // A line break inside a value would split its line in the file, so it is written as <ENTER>
    // and turned back into CR LF on loading.
    window.texts[kEngineer] = "Иванов И.И.\r\nкадастровый инженер";
    window.texts[elementNumber(2, kEngineer)] = "Петров, \"ООО\"";
    window.texts[elementNumber(3, kEngineer)] = "Петров, \"ООО\"";  // shown twice, written once
    const QString path = fieldListFilePath(home.path());
    EXPECT_TRUE(path.endsWith("/listvrd.txt"));
    ASSERT_TRUE(saveFieldLists(path, definition, window).ok);
    // Values come out by element and, within one, in the order found, the engineer of copy 1
    // before that of copy 2. A quote inside a value is doubled.
    const QStringList expected = {
        kHeader,
        R"("Титульный","ТЛМунРн","Городской округ ""Город"", край")",
        R"("Титульный","ТЛМунРн","Район")",
        R"("Чертеж","ЧНаимКИнж","Иванов И.И.<ENTER>кадастровый инженер")",
        R"("Чертеж","ЧНаимКИнж","Петров, ""ООО""")",
    };
    EXPECT_EQ(readTextFile(path).lines, expected);

    FakeLists fresh;
    fresh.counts[kDrawing] = 2;
    RecordingStatusSink status;
    // With false and -1 the items go to every copy: the engineer combos of copies 1 and 2 both
    // receive the two names, although the file does not say which copy a name came from.
    openFieldLists(path, definition, false, -1, fresh, status);
    EXPECT_TRUE(status.texts().isEmpty());
    EXPECT_EQ(fresh.combos.value(kMunicipality), QStringList({"Городской округ \"Город\", край", "Район"}));
    const QStringList engineers = {"Иванов И.И.\r\nкадастровый инженер", "Петров, \"ООО\""};
    EXPECT_EQ(fresh.combos.value(kEngineer), engineers);
    EXPECT_EQ(fresh.combos.value(elementNumber(2, kEngineer)), engineers);

    // Only the newest copy of the named kind takes the items.
    FakeLists added;
    added.counts[kDrawing] = 2;
    openFieldLists(path, definition, true, kDrawing, added, status);
    // Comparing the keys also proves that the combo of copy 1 and the municipality combo, which
    // sits on a page of another kind, were not touched.
    EXPECT_EQ(added.combos.keys(), QList<int>{elementNumber(2, kEngineer)});

    // Saving again keeps the previous file as the "_bak" copy.
    window.texts[kMunicipality] = "Новый";
    ASSERT_TRUE(saveFieldLists(path, definition, window).ok);
    // The copy must hold the lines of the first save, without "Новый", so the old file has to be
    // set aside before the new one takes its place.
    EXPECT_EQ(readTextFile(home.file("listvrd_bak.txt")).lines, expected);
}

TEST(FieldLists, ItemsWindows1251CannotHoldAreLeftOutAndCounted) {
    testing::TempHome home;
    DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    definition.sColumnKinds[kNoteColumn] = "10";  // make ПППримечание a list column
    FakeLists window;
    // The superscript two and the less-or-equal sign have no place in Windows-1251, so two of the
    // three items are left out. The save still succeeds and reports the count instead of writing
    // altered text.
    window.combos[kMunicipality] = {"Район", "Площадь 5 м²", "Округ ≤ 3"};
    window.columnLists[kNoteColumn] = {"угол ×", "забор"};
    const ListFileWrite fields = saveFieldLists(fieldListFilePath(home.path()), definition, window);
    ASSERT_TRUE(fields.ok) << fields.error.toStdString();
    EXPECT_EQ(fields.itemsLeftOut, 2);
    EXPECT_EQ(readTextFile(fieldListFilePath(home.path())).lines,
              QStringList({kHeader, R"("Титульный","ТЛМунРн","Район")"}));
    const ListFileWrite columns = saveTableLists(tableListFilePath(home.path()), definition, window);
    ASSERT_TRUE(columns.ok);
    EXPECT_EQ(columns.itemsLeftOut, 1);
    // The header and "забор" remain; the item with the multiplication sign is the one left out.
    EXPECT_EQ(readTextFile(tableListFilePath(home.path())).lines.size(), 2);
}

TEST(FieldLists, HeaderEmptyLinesAndMalformedItems) {
    const DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    struct Case {
        const char* name;
        QStringList lines;
        QStringList items;  // of ТЛМунРн
        bool badHeader;
    };
    // An empty file is not an error, but a first line without the quoted header stops the reading
    // with a message and no items. In the last case the lines without a comma, with an empty or
    // unknown page name, with a lone quote or with an empty value are skipped one by one, and
    // reading goes on to the unquoted " г ", which is accepted and trimmed to "г".
    const Case cases[] = {
        {"empty file", {}, {}, false},
        {"other number and version", {R"("Вередан:RovivadizidivezezIzor","1","9.9.9")", R"("Титульный","ТЛМунРн","а")"}, {"а"}, false},
        {"no header", {R"("Титульный","ТЛМунРн","а")"}, {}, true},
        {"header without quotes", {"Вередан:RovivadizidivezezIzor", R"("Титульный","ТЛМунРн","а")"}, {}, true},
        {"an empty line ends the reading", {kHeader, R"("Титульный","ТЛМунРн","а")", "", R"("Титульный","ТЛМунРн","б")"}, {"а"}, false},
        {"malformed lines", {kHeader, "без запятой", R"(,"ТЛМунРн","а")", R"("Титульный","ТЛМунРн",")",
                             R"("Титульный","ТЛМунРн","")", R"("Нет","ТЛМунРн","в")", R"("Титульный","ТЛМунРн", г )"},
         {"г"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempHome home;
        const QString path = fieldListFilePath(home.path());
        ASSERT_TRUE(writeTextFile(path, c.lines).ok);
        FakeLists window;
        RecordingStatusSink status;
        openFieldLists(path, definition, false, -1, window, status);
        EXPECT_EQ(window.combos.value(kMunicipality), c.items);
        // The message belongs to the header alone: skipped lines and an early end at an empty line
        // leave the status untouched.
        EXPECT_EQ(status.texts(), c.badHeader ? QStringList{"Некорректная структура файла списков."} : QStringList{});
    }
    // A missing file adds nothing and says nothing.
    FakeLists window;
    RecordingStatusSink status;
    openFieldLists("/nonexistent/listvrd.txt", definition, false, -1, window, status);
    EXPECT_TRUE(window.combos.isEmpty());
    EXPECT_TRUE(status.texts().isEmpty());
}

TEST(TableLists, AddNewCellValuesToTheColumnListAndReadThemTrimmed) {
    testing::TempHome home;
    DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    definition.sColumnKinds[kNoteColumn] = "10";  // make ПППримечание a list column
    FakeLists window;
    window.counts[kDrawing] = 2;
    window.columnLists[kNoteColumn] = {"угол, \"забора\""};
    // Just "столб" is new here: the empty cell is skipped, the third is already in the column
    // list, and the last repeats the first after trimming. The second drawing adds "опора" with
    // its line break.
    window.cells[kPoints] = {" столб ", "", "угол, \"забора\"", "столб"};
    window.cells[elementNumber(2, kPoints)] = {"опора\r\nЛЭП"};
    const QString path = tableListFilePath(home.path());
    EXPECT_TRUE(path.endsWith("/listtvrd.txt"));
    ASSERT_TRUE(saveTableLists(path, definition, window).ok);
    EXPECT_EQ(readTextFile(path).lines, QStringList({
                                            kHeader,
                                            R"("Чертеж","ЧТочки","ПППримечание","угол, ""забора""")",
                                            R"("Чертеж","ЧТочки","ПППримечание","столб")",
                                            R"("Чертеж","ЧТочки","ПППримечание","опора<ENTER>ЛЭП")",
                                        }));
    // Saving also extends the window's own list, from one item to three, so new cell values can be
    // picked without loading the file again.
    EXPECT_EQ(window.columnLists.value(kNoteColumn).size(), 3);

    FakeLists fresh;
    // An item already in the list is not added twice and keeps its place, which is why "столб"
    // stays first although the file has it second.
    fresh.columnLists[kNoteColumn] = {"столб"};
    RecordingStatusSink status;
    // The old lines are read before the write begins, as they are part of its argument. Three
    // lines follow them: one padded with spaces, one for an unknown column and one for a column
    // that is not a list.
    ASSERT_TRUE(writeTextFile(path, readTextFile(path).lines + QStringList{
                                        R"("Чертеж","ЧТочки","ПППримечание","  пень  ")",
                                        R"("Чертеж","ЧТочки","НетГрафы","чужой")",
                                        R"("Чертеж","ЧТочки","ППX","не список")"}).ok);
    openTableLists(path, definition, fresh, status);
    EXPECT_EQ(fresh.columnLists.value(kNoteColumn),
              QStringList({"столб", "угол, \"забора\"", "опора\r\nЛЭП", "пень"}));
    // The lines for the other two columns must not create lists of their own.
    EXPECT_EQ(fresh.columnLists.size(), 1);

    // With the built-in definition no column takes part: the header alone.
    FakeLists builtin;
    builtin.columnLists[kNoteColumn] = {"x"};
    EXPECT_EQ(tableListFileLines(DocumentDefinition::buildBuiltin(), builtin), QStringList{kHeader});
}

}  // namespace
}  // namespace veredan
