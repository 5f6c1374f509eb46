/*
 * Exercises saving and re-reading of the settings window's list files and column widths, with real
 * files in a temporary home folder. The first tests save through fake lists and grids held by a
 * fixture, then compare the files as decoded lines or as raw bytes. The later ones build a
 * template or open a real window over prepared files, so the file has to be written before the
 * template is built or the window is opened. The same small template serves throughout, and the
 * tests address its fields and columns by position, so reordering it shifts the numbers they use.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QMap>
#include <QStatusBar>

#include "common/cyrillic_codepages.h"
#include "document/table_settings_file.h"
#include "platform/status_sink.h"
#include "platform/text_file.h"
#include "settings_editing_fixture.h"
#include "settings_window/settings_window_files.h"

namespace veredan::testing {
namespace {

// Tests write it as a complete first line that is accepted, but check saved files with startsWith,
// so a saved header may carry more text behind it.
const QString kHeader = QStringLiteral(R"("Вередан:RovivadizidivezezIzor")");

// A list field, a list field with a classifier, and a table whose first
// column is a free list, second a classifier list, third a text.
SettingsTemplateTexts listTemplate() {
    // Positions used by the tests: fields Город 0, Регион 1, Тбл 2; column rows Вид 0, Код 1, Имя
    // 2. The "4" of Тбл is its built-in size, and the last number of each column its built-in
    // width: 30, 20 and 40.
    return TemplateTexts{}
        .field("Город", "Комбо")
        .field("Регион", "Комбо", "1", {}, "dReg")
        .field("Тбл", "Таблица", "4")
        .column("Тбл", "Вид", "10", "30")
        .column("Тбл", "Код", "10", "20", "dCode")
        .column("Тбл", "Имя", "0", "40")
        .entry("dReg", "1", "Север")
        .entry("dCode", "1", "Один")
        .texts;
}

// Combos, column lists and grids as the test sets them; one copy of everything.
class FakeLists final : public ComboListsView, public ColumnListsTarget, public TableGridsView {
public:
    int copyCount(int) const override { return 1; }
    // Copies count from 1, so with a copyCount of 1 the only one present is copy 1, not copy 0.
    bool copyPresent(int, int copy) const override { return copy == 1; }
    QStringList comboItems(int element) const override { return combos.value(element); }
    QString comboText(int element) const override { return texts.value(element); }
    bool hasColumnList(int row) const override { return columnLists.contains(row); }
    QStringList columnListItems(int row) const override { return columnLists.value(row); }
    // Indexing creates the list for a row that had none, so hasColumnList turns true for that row
    // afterwards.
    void addColumnListItem(int row, const QString& item) override { columnLists[row].append(item); }
    int tableRowCount(int) const override { return 0; }
    QString tableCell(int, int, int) const override { return {}; }
    // An element without a grid gives nullopt, which keeps "no grid here" apart from a grid whose
    // width is 0.
    std::optional<GridWidths> grid(int element) const override {
        const auto it = grids.find(element);
        return it == grids.end() ? std::nullopt : std::optional<GridWidths>(*it);
    }
    QMap<int, QStringList> combos;
    QMap<int, QString> texts;
    QMap<int, QStringList> columnLists;
    QMap<int, GridWidths> grids;
};

// Everything a save without a window needs. The constructor's values are the starting state the
// expected lines below are worked out from, so changing one changes several tests.
struct FilesFixture {
    TempHome home;
    SettingsTemplate t = BuildSettingsTemplate(listTemplate(), QString());
    FakeLists lists;
    RecordingStatusSink status;

    FilesFixture() {
        // Covers the filtering of field lists: the padded item is stored trimmed, while "-" and
        // the blank one are dropped. With the typed text "Казань" this leaves three lines: Москва,
        // Тверь, Казань.
        lists.combos[0] = {" Москва ", "-", "", "Тверь"};
        lists.texts[0] = "Казань";
        lists.combos[1] = {"Север"};  // a classifier list: never stored
        // The comma and the line break make this item depend on escaping; unlike in a field list,
        // the blank and "-" beside it are stored.
        lists.columnLists[0] = {"a, b\r\nc", "", "-"};
        lists.columnLists[1] = {"Один"};  // a classifier column: never stored
    }
    SettingsFilesWrite save() {
        // The same object is passed three times because it plays all three roles: combo lists,
        // column lists and grids.
        return saveSettingsWindowFiles(t, lists, lists, lists, home.path(), status);
    }
    QStringList lines(const QString& path) const { return readTextFile(path).lines; }
    QByteArray bytes(const QString& path) const {
        QFile file(path);
        // A file that can't be opened gives the marker instead of empty bytes, so a check can tell
        // an absent backup from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

// Saves three times over the same folder: into no files, without a change, and with one item
// changed. The bytes kept from each step are what the next step is compared with.
TEST(SettingsWindowFiles, ListsKeepEveryStoredLineAndAddOnlyNewOnes) {
    FilesFixture f;
    const QString fieldPath = settingsFieldListPath(f.home.path());
    const QString tablePath = settingsTableListPath(f.home.path());
    EXPECT_TRUE(fieldPath.endsWith("/listMvrd.txt"));
    EXPECT_TRUE(tablePath.endsWith("/listtMvrd.txt"));

    ASSERT_TRUE(f.save().fieldLists.ok);
    const QStringList firstField = f.lines(fieldPath);
    // Five values go in, four items and the typed text; two are dropped, and the header makes it
    // four lines.
    ASSERT_EQ(firstField.size(), 4);
    EXPECT_TRUE(firstField[0].startsWith(kHeader));
    EXPECT_EQ(firstField.mid(1), QStringList({R"("Настройки","Город","Москва")", R"("Настройки","Город","Тверь")",
                                              R"("Настройки","Город","Казань")"}));
    // Table list items go in as they stand: blank and "-" too, escaped.
    const QStringList firstTable = f.lines(tablePath);
    // The header and three items. The first item contains a line break, so written unescaped it
    // would split its record and give five lines.
    ASSERT_EQ(firstTable.size(), 4);
    EXPECT_EQ(firstTable[2], R"("Настройки","Тбл","Вид","")");
    EXPECT_EQ(firstTable[3], R"("Настройки","Тбл","Вид","-")");
    // Windows-1251 on disk.
    EXPECT_TRUE(f.bytes(fieldPath).contains(encodeWindows1251(QStringLiteral("Москва")).bytes));

    // A second save without changes adds nothing and changes neither file, so it makes no backup of either: a
    // backup holds the version before the last save that changed its file.
    const QByteArray fieldBytes = f.bytes(fieldPath);
    const QByteArray tableBytes = f.bytes(tablePath);
    const SettingsFilesWrite second = f.save();
    EXPECT_EQ(second.fieldLists.linesAdded + second.tableLists.linesAdded, 0);
    EXPECT_EQ(f.bytes(fieldPath), fieldBytes);
    EXPECT_EQ(f.bytes(tablePath), tableBytes);
    EXPECT_EQ(f.bytes(backupPathFor(fieldPath)), "<missing>");
    EXPECT_EQ(f.bytes(backupPathFor(tablePath)), "<missing>");

    // An item taken out of the list stays in the file; a new one is added at the end.
    f.lists.combos[0] = {"Москва"};
    f.lists.texts[0] = "Омск";
    f.save();
    const QStringList third = f.lines(fieldPath);
    // The header and the three old lines stay in place and in order, although Тверь and Казань are
    // no longer in the combo or its text.
    EXPECT_EQ(third.mid(0, 4), firstField);
    EXPECT_EQ(third.mid(4), QStringList({R"("Настройки","Город","Омск")"}));
    EXPECT_EQ(f.bytes(backupPathFor(fieldPath)), fieldBytes) << "the version before the change is the backup";
    EXPECT_TRUE(f.status.texts().isEmpty());
}

TEST(SettingsWindowFiles, AListFileWithoutItsHeaderIsBegunAnewAndKeptInItsCopy) {
    FilesFixture f;
    const QString fieldPath = settingsFieldListPath(f.home.path());
    // An item line stands where the header is expected, which is what makes the file count as
    // damaged.
    ASSERT_TRUE(writeTextFile(fieldPath, {R"("Настройки","Город","Старое")", QString(), "x"}).ok);
    const QByteArray damaged = f.bytes(fieldPath);

    const SettingsFilesWrite written = f.save();
    EXPECT_TRUE(written.fieldLists.restarted);
    EXPECT_EQ(f.bytes(backupPathFor(fieldPath)), damaged);
    const QStringList lines = f.lines(fieldPath);
    // The header plus the same three values a first save writes; the old lines survive only in the
    // backup.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith(kHeader));
    EXPECT_FALSE(lines.join('\n').contains("Старое"));
    // One message although two list files are saved: the table list file did not exist yet, and an
    // absent file is not reported as damaged.
    ASSERT_EQ(f.status.texts().size(), 1);
    EXPECT_TRUE(f.status.last().startsWith(kBadListFileStatus));
    EXPECT_TRUE(f.status.last().contains("listMvrd_bak.txt"));
}

TEST(SettingsWindowFiles, EmptyLinesOfAStoredListDoNotHideWhatIsAdded) {
    FilesFixture f;
    const QString fieldPath = settingsFieldListPath(f.home.path());
    ASSERT_TRUE(writeTextFile(fieldPath, {kHeader, R"("Настройки","Город","Старое")", QString()}).ok);
    f.save();
    const ListFileRead read = readListFile(fieldPath, 2);
    QStringList items;
    for (const ListItemLine& line : read.items) items << line.item;
    // The stored item keeps its place at the front and the three added ones follow, so the empty
    // line ends neither the reading nor the list.
    EXPECT_EQ(items, QStringList({"Старое", "Москва", "Тверь", "Казань"}));
}

// Grid column n of table "Тбл" is template row n - 1 (built-in 30, 20, 40).
TEST(SettingsWindowFiles, WidthsAreStoredOnlyWhenTheyMovedFarEnough) {
    struct Case {
        const char* name;
        QList<int> columns;  // twips of grid columns 1..3 on a 1000-twip grid
        QStringList expected;
    };
    const QList<Case> cases = {
        {"three points off", {330, 170, 370}, {}},
        {"four points off", {340, 160, 400}, {R"("Настройки","Тбл","Вид","34")", R"("Настройки","Тбл","Код","16")"}},
        {"a whole grid", {1000, 200, 400}, {}},
    };
    // A new fixture for each case, so no widths file is left over from the case before.
    for (const Case& c : cases) {
        FilesFixture f;
        GridWidths grid;
        // With 1000 twips a column's percentage is its width divided by 10. 330, 170 and 370 give
        // 33, 17 and 37, each 3 off the built-in width, and nothing is stored; 340 and 160 give 34
        // and 16, 4 off, and both are. A column of 1000 is 100 percent and is not stored, however
        // far that is from 30.
        grid.width = 1000;
        // The 100 in front is grid column 0, which has no template row; without it each width
        // would be compared with the wrong column.
        grid.columnWidths = QList<int>{100} + c.columns;
        f.lists.grids[elementNumber(1, 2)] = grid;
        ASSERT_TRUE(f.save().tableSettings.ok) << c.name;
        EXPECT_EQ(f.lines(settingsTableSettingsPath(f.home.path())), c.expected) << c.name;
    }
}

// The expected "4" and "30" are the built-in size and width, so seeing them means the stored line
// was not applied. Unlike in the list files, an empty line here ends the reading.
TEST(SettingsWindowFiles, StoredSizesAndWidthsComeBackAtTheNextOpening) {
    struct Case {
        const char* name;
        QStringList file;
        QString size;
        QString width;
    };
    const QList<Case> cases = {
        {"size and width", {R"("Размер","Тбл","7")", R"("Настройки","Тбл","Вид","45")"}, "7", "45"},
        {"an empty line ends the reading", {R"("Размер","Тбл","7")", QString(), R"("Настройки","Тбл","Вид","45")"},
         "7", "30"},
        {"a table key in another letter case", {R"("Настройки","ТБЛ","Вид","45")"}, "4", "30"},
    };
    for (const Case& c : cases) {
        TempHome home;
        ASSERT_TRUE(writeTextFile(settingsTableSettingsPath(home.path()), c.file).ok);
        // Building the template is what reads the stored sizes and widths, so the file must exist
        // by now.
        const SettingsTemplate t = BuildSettingsTemplate(listTemplate(), home.path());
        EXPECT_EQ(t.definition.sFieldSizes.value(2), c.size) << c.name;
        EXPECT_EQ(t.definition.sColumnWidths.value(0), c.width) << c.name;
    }
}

// A key whose control is no combo box gives an empty list, the same as an empty combo.
QStringList comboItems(const SettingsWindow& window, const QString& key) {
    QStringList items;
    if (const auto* combo = qobject_cast<const QComboBox*>(
            window.pages().control(window.elementOfKey(key), kElementMain)))
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

// Takes the template's column row, not the grid column: row 0 is Вид. A row without a value list
// gives an empty result.
QStringList columnItems(const SettingsWindow& window, int columnRow) {
    QStringList items;
    if (const QComboBox* list = window.pages().valueListCombo(columnRow))
        for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    return items;
}

// The real window: what its files hold is listed; what one opening stores,
// the next one lists, an item with commas, quotes and a line break unchanged.
TEST(SettingsWindowFiles, TheWindowListsWhatItsFilesHold) {
    SettingsWindowFixture f;
    // The second line begins with another key than Настройки, so its item must not show up in the
    // combo.
    ASSERT_TRUE(writeTextFile(settingsFieldListPath(f.home.path()),
                              {kHeader, R"("Настройки","Город","Тверь")", R"("Другой","Город","Чужое")"})
                    .ok);
    // The padded item is listed trimmed, and the line for Нет is passed over because the template
    // has no such table.
    ASSERT_TRUE(writeTextFile(settingsTableListPath(f.home.path()),
                              {kHeader, R"("Настройки","Тбл","Вид","  Сосна ")", R"("Настройки","Нет","Вид","x")"})
                    .ok);
    const QString item = QStringLiteral("a, \"b\"\r\nc");
    {
        // This window is destroyed at the end of the block, before the second one opens, so the
        // second can know the added items only from the files.
        auto window = f.open(SettingsWindowOpening::forSettings("План", false, false), listTemplate());
        EXPECT_EQ(comboItems(*window, "Город"), QStringList({"Тверь"}));
        EXPECT_EQ(columnItems(*window, 0), QStringList({"Сосна"}));
        auto* combo = qobject_cast<QComboBox*>(window->pages().control(window->elementOfKey("Город"), kElementMain));
        ASSERT_TRUE(combo);
        combo->addItem(item);
        window->pages().valueListCombo(0)->addItem(item);
        saveSettingsWindowFiles(window->settingsTemplate(), window->pages(), f.home.path());
    }
    auto window = f.open(SettingsWindowOpening::forSettings("План", false, false), listTemplate());
    // The text the field showed (the fixture's loaded value) is a typed value too.
    EXPECT_EQ(comboItems(*window, "Город"), QStringList({"Тверь", item, "Город value"}));
    // Сосна appears once, although the file spells it with spaces and the first window saved it
    // from a combo that showed it without.
    EXPECT_EQ(columnItems(*window, 0), QStringList({"Сосна", item}));
}

TEST(SettingsWindowFiles, AWindowOpenedOnAFileWithoutHeaderListsNothingAndSaysSo) {
    SettingsWindowFixture f;
    ASSERT_TRUE(writeTextFile(settingsFieldListPath(f.home.path()), {R"("Настройки","Город","Тверь")"}).ok);
    auto window = f.open(SettingsWindowOpening::forSettings("План", false, false), listTemplate());
    EXPECT_TRUE(comboItems(*window, "Город").isEmpty());
    // Opening shows the bare text; when a save restarts the file, the same text is followed by the
    // name of the backup.
    EXPECT_EQ(window->statusBar()->currentMessage(), kBadListFileStatus);
}

// Unless the main window keeps column widths, the window's grids show the
// built-in widths, also over a width stored in iniMvrd.txt; column 0 a tenth.
TEST(SettingsWindowFiles, GridsShowTheBuiltinWidthsUnlessWidthsAreKept) {
    SettingsWindowFixture f;
    ASSERT_TRUE(writeTextFile(settingsTableSettingsPath(f.home.path()), {R"("Настройки","Тбл","Вид","45")"}).ok);
    auto window = f.open(SettingsWindowOpening::forSettings("План", false, false), listTemplate());
    // The grid gets its real width only once the layout has run, so the events are processed
    // before anything is measured.
    window->resize(900, 700);
    QApplication::processEvents();
    const GridView* view = window->pages().gridView(window->elementOfKey("Тбл"));
    ASSERT_TRUE(view && view->gridModel());
    const double width = view->pixelsToTwips(view->width());
    // With a width of 0 the comparisons below would hold for columns of no width at all.
    ASSERT_GT(width, 0);
    // The shares fill the grid: a tenth for column 0, then 30, 20 and 40 percent. The tolerance of
    // 1 twip takes up rounding.
    EXPECT_NEAR(view->gridModel()->colWidth(1), 0.30 * width, 1);
    EXPECT_NEAR(view->gridModel()->colWidth(3), 0.40 * width, 1);
    EXPECT_NEAR(view->gridModel()->colWidth(0), 0.10 * width, 1);
    // The window's template holds the built-in 30 as well, whereas one built directly from the
    // same folder would take the stored 45.
    EXPECT_EQ(window->settingsTemplate().definition.sColumnWidths.value(0), "30");
    window->grab().save(artifactPath("settings_window_widths.png"));
}

}  // namespace
}  // namespace veredan::testing
