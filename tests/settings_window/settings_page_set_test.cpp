#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QStatusBar>

#include "common/style_pictures.h"
#include "platform/text_file.h"
#include "settings_editing_fixture.h"
#include "settings_window/settings_default_tables.h"
#include "settings_window/settings_window_files.h"

namespace veredan::testing {
namespace {

// A text field and a table of three columns; "Тбл" is marked, so its
// structured column (kind 20) is coloured.
SettingsTemplateTexts tableTemplate() {
    return TemplateTexts{}
        .field("Имя", "Текст")
        .field("Тбл", "Таблица", "4", {}, {}, "1")
        .column("Тбл", "Вид", "0", "30")
        .column("Тбл", "Код", "20", "20")
        .column("Тбл", "Имя", "0", "40")
        .texts;
}

QByteArray fixtureBytes(const char* name) {
    QFile file(QStringLiteral(VEREDAN_FIXTURES_DIR "/settings_window/") + QString::fromUtf8(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Fills the table with unnumbered rows, as a reader of stored values would.
class TableStorage final : public SettingsWindowStorage {
public:
    void loadValues(const SettingsTemplate&, const SettingsWindowOpening&, DocumentPages& pages) override {
        GridModel* grid = pages.grid(elementNumber(1, pages.definition().НомерЗакладки("Тбл")));
        if (!grid) return;
        grid->setRows(4);
        for (int r = 1; r < 4; ++r) grid->setTextMatrix(r, 1, QString("строка %1").arg(r));
    }
    bool saveValues(const SettingsTemplate&, const SettingsWindowOpening&, const DocumentPages&) override { return true; }
};

// "New" and clearing every field both make a fresh page set: the field typed
// into is empty again and the table holds the rows tablM.txt gives it, by
// its exact key, numbered. Only clearing marks the window changed.
TEST(SettingsPageSet, AFreshPageSetTakesItsTableRowsFromTheDefaultTablesFile) {
    struct Case {
        const char* name;
        const char* key;      // toolbar button
        QList<Answer> answers;  // to the clearing question
        QString title;
    };
    const QList<Case> cases = {
        {"New", "New", {}, "Настройки"},
        {"Clear, confirmed", "Clear", {Answer::Yes}, "Настройки *"},
    };
    for (const Case& c : cases) {
        EditingWindow w(tableTemplate());
        const QByteArray bytes = fixtureBytes("tablM.txt");
        ASSERT_FALSE(bytes.isEmpty());
        writeBytes(settingsDefaultTablesPath(w.f.home.path()), bytes);
        w.line("Имя")->setText("набрано");
        w.window->setModified(false);
        w.f.prompts.answers = c.answers;

        w.window->Toolbar1_ButtonClick(c.key);
        EXPECT_EQ(w.line("Имя")->text(), "") << c.name;
        ASSERT_TRUE(w.grid("Тбл")) << c.name;
        EXPECT_EQ(gridRowTexts(*w.grid("Тбл")), QStringList({"1|Сосна|12|", "2|Ель|7,5|"})) << c.name;
        EXPECT_EQ(w.grid("Тбл")->cellBackColor(2, 2), toQColor(kStructuredCellColour)) << c.name;
        EXPECT_EQ(w.title(), c.title) << c.name;
        EXPECT_EQ(w.pages().tabStrip()->count(), 1) << c.name;
        w.window->grab().save(artifactPath(QStringLiteral("settings_window_fresh_%1.png").arg(c.key)));
    }
}

// Loading numbers every grid's rows and colours its structured cells,
// whatever the storage wrote.
TEST(SettingsPageSet, LoadingNumbersTheGridsTheStorageFilled) {
    SettingsWindowFixture f;
    TableStorage storage;
    SettingsWindowServices services = f.services(tableTemplate());
    services.storage = &storage;
    SettingsWindow window(SettingsWindowOpening::forSettings("План", false, false), services);
    GridModel* grid = window.pages().grid(window.elementOfKey("Тбл"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(gridRowTexts(*grid), QStringList({"1|строка 1||", "2|строка 2||", "3|строка 3||"}));
    for (int r = 1; r < 4; ++r) EXPECT_EQ(grid->cellBackColor(r, 2), toQColor(kStructuredCellColour)) << r;
    EXPECT_EQ(window.windowTitle(), "Настройки");
}

// The main window's "keep the column widths" decides whether the widths
// stored in iniMvrd.txt stay or the built-in ones come back; a state that
// cannot be read counts as not kept.
TEST(SettingsPageSet, StoredColumnWidthsStayOnlyWhenTheMainWindowKeepsThem) {
    struct Case {
        const char* name;
        std::optional<bool> keep;
        double share;  // of column 1 in the grid's width
        const char* percent;
    };
    const QList<Case> cases = {
        {"kept", true, 0.45, "45"},
        {"not kept", false, 0.30, "30"},
        {"unknown", std::nullopt, 0.30, "30"},
    };
    for (const Case& c : cases) {
        SettingsWindowFixture f;
        ASSERT_TRUE(writeTextFile(settingsTableSettingsPath(f.home.path()), {R"("Настройки","Тбл","Вид","45")"}).ok);
        SettingsWindowServices services = f.services(tableTemplate());
        services.keepColumnWidths = c.keep;
        SettingsWindow window(SettingsWindowOpening::forSettings("План", false, false), services);
        window.resize(900, 700);
        window.show();
        QApplication::processEvents();
        const GridView* view = window.pages().gridView(window.elementOfKey("Тбл"));
        ASSERT_TRUE(view && view->gridModel()) << c.name;
        const double width = view->pixelsToTwips(view->width());
        ASSERT_GT(width, 0) << c.name;
        EXPECT_NEAR(view->gridModel()->colWidth(1), c.share * width, 1) << c.name;
        EXPECT_EQ(window.settingsTemplate().definition.sColumnWidths.value(0), c.percent) << c.name;
    }
}

// Reloading asks first when values changed: Cancel keeps what was typed, No
// drops it, Yes saves it first; an unchanged window reloads without asking.
TEST(SettingsPageSet, ReloadingAsksToSaveWhatChanged) {
    struct Case {
        const char* name;
        bool typed;
        Answer answer;
        bool saveSucceeds;
        int loads;
        int saves;
        QString shown;
        QString title;
    };
    const QList<Case> cases = {
        {"unchanged", false, Answer::Cancel, true, 2, 0, "Имя value", "Настройки"},
        {"cancel", true, Answer::Cancel, true, 1, 0, "набрано", "Настройки *"},
        {"no", true, Answer::No, true, 2, 0, "Имя value", "Настройки"},
        {"yes", true, Answer::Yes, true, 2, 1, "Имя value", "Настройки"},
        {"yes, the save fails", true, Answer::Yes, false, 1, 1, "набрано", "Настройки *"},
    };
    for (const Case& c : cases) {
        EditingWindow w(tableTemplate());
        if (c.typed) {
            w.line("Имя")->setFocus();
            w.line("Имя")->selectAll();
            EditingWindow::type("набрано");
        }
        ASSERT_EQ(w.title(), c.typed ? "Настройки *" : "Настройки") << c.name;
        w.f.prompts.answer = c.answer;
        w.f.storage.saveSucceeds = c.saveSucceeds;
        w.window->ReloadValues();
        EXPECT_EQ(w.f.storage.loads, c.loads) << c.name;
        EXPECT_EQ(w.f.storage.saves.size(), c.saves) << c.name;
        EXPECT_EQ(w.line("Имя")->text(), c.shown) << c.name;
        EXPECT_EQ(w.title(), c.title) << c.name;
        EXPECT_EQ(w.f.prompts.asked.size(), c.typed ? 1 : 0) << c.name;
    }
}

// The list editor of a classifier column holds its classifier's entries;
// printed-only classifiers stay empty, and a column key met before takes the
// classifier of its first column, as the cell lookups do.
TEST(SettingsPageSet, ClassifierColumnsListTheirClassifiers) {
    const SettingsTemplateTexts texts = TemplateTexts{}
                                            .field("Тбл", "Таблица", "4")
                                            .column("Тбл", "Вид", "10", "30", "dVid")
                                            .column("Тбл", "Печать", "10", "30", "NotXML_dVid")
                                            .column("Тбл", "Своё", "10", "30")
                                            .field("Тбл2", "Таблица", "4")
                                            .column("Тбл2", "Вид", "10", "50", "dOther")
                                            .entry("dVid", "1", "Сосна")
                                            .entry("dVid", "2", "Ель")
                                            .entry("dOther", "9", "Чужое")
                                            .texts;
    EditingWindow w(texts);
    auto items = [&w](int columnRow) {
        QStringList list;
        if (const QComboBox* combo = w.pages().valueListCombo(columnRow))
            for (int i = 0; i < combo->count(); ++i) list << combo->itemText(i);
        return list;
    };
    EXPECT_EQ(items(0), QStringList({"Сосна", "Ель"}));
    EXPECT_TRUE(items(1).isEmpty());
    EXPECT_TRUE(items(2).isEmpty());
    EXPECT_EQ(items(3), QStringList({"Сосна", "Ель"}));
}

}  // namespace
}  // namespace veredan::testing
