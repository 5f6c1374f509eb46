// What a cell editor shows is what is saved, in the real window: a value
// typed, pasted or picked from the list into a cell editor of «Чертеж» (the
// text box, each style picker, the point-reference list) and the user goes
// straight on (Ctrl+S, closing the window, Insert, «Открыть» another plan).
// The saved plan holds the value the editor showed, or the user was asked.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>

#include <functional>
#include <tuple>

#include "common/cell_escaping.h"
#include "drawing/point_table_fixture.h"
#include "editor_fixture.h"
#include "modal_forms.h"
#include "document/document_state.h"
#include "platform/grid_update.h"
#include "platform/settings_store.h"
#include "platform/text_file.h"
#include "support/case_names.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

const QString kPointsTableKey = QStringLiteral("ЧТочки");
const QString kLinesTableKey = QStringLiteral("ЧЛинии");
const QString kSaveFirstPlanQuestion = QStringLiteral("Сохранить изменения в плане \"План 1\"?");

// Two points with coordinates: the point-reference list offers both.
const QStringList kTwoPoints = {"ЗУ1|н1|10|10", "ЗУ1|н2|20|20"};

enum class Entry { Typed, Pasted, FromTheList };

// One editor and how its value gets in.
struct EditorKind {
    const char* name;
    QString table;
    QString column;
    Entry entry;
    // The value the editor is given (for a picker's list: its entry's index
    // as the text "#n") and the value the saved plan holds.
    QString given;
    QString saved;
};

class ShownValueSaved : public ::testing::Test {
public:
    ShownValueSaved() {
        editor.activate();
        QApplication::setActiveWindow(editor.window.get());
        editor.selectTab(QStringLiteral("Чертеж"));
        {
            // Written as the program writes (an import): the plan is not modified yet.
            const GridUpdateGuard written(editor.document->pages().state().bGridUpdating);
            fillRows(*editor.grid(kPointsTableKey), kTwoPoints);
        }
        EXPECT_FALSE(editor.window->isModified());
    }

    QString planFile(const QString& name) const { return home.file(kPlansFolder) + "/" + name + ".vrd"; }
    QWidget* keys() const { return editor.window->focusWidget(); }
    // The list the keys are in (a picker or the point-reference list), if any.
    QComboBox* keysList() const {
        QWidget* focus = keys();
        if (auto* list = qobject_cast<QComboBox*>(focus)) return list;
        return focus ? qobject_cast<QComboBox*>(focus->parentWidget()) : nullptr;
    }
    // The line the keys type into: the text box, or a list's own line.
    QLineEdit* keysLine() const {
        if (QComboBox* list = keysList()) return list->lineEdit();
        return qobject_cast<QLineEdit*>(keys());
    }
    void pressWhereKeysGo(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QWidget* focus = keys();
        ASSERT_NE(focus, nullptr);
        Editor::press(focus, key, modifiers, text);
    }

    // Places the column's editor over row 1 and gives it the value as the user does.
    void enter(const EditorKind& kind) {
        GridView& view = *editor.view(kind.table);
        Editor::clickCell(view, 1, editor.column(kind.table, kind.column));
        QWidget* focus = keys();
        ASSERT_TRUE(focus && focus->isVisible()) << "the click places an editor with the keys";
        QComboBox* combo = keysList();
        switch (kind.entry) {
        case Entry::Typed:
            for (const QChar c : kind.given) pressWhereKeysGo(0, Qt::NoModifier, QString(c));
            break;
        case Entry::Pasted:
            QApplication::clipboard()->setText(kind.given);
            pressWhereKeysGo(Qt::Key_V, Qt::ControlModifier);
            break;
        case Entry::FromTheList: {
            ASSERT_NE(combo, nullptr) << "the editor is a list";
            const int index = combo->findText(kind.given);
            ASSERT_GE(index, 0) << kind.given.toStdString();
            combo->setCurrentIndex(index);
            emit combo->activated(index);
            break;
        }
        }
        const QLineEdit* line = keysLine();
        ASSERT_TRUE(line && line->isVisible());
        EXPECT_EQ(line->text(), kind.given) << "the editor shows the value";
        EXPECT_TRUE(editor.window->isModified()) << "the value marks the plan at once";
        EXPECT_TRUE(editor.title().contains(QLatin1Char('*')));
    }

    // The plan file holds the value in the column of some row of the table.
    static bool holds(const QString& file, const EditorKind& kind) {
        const QString start = JoinQuotedFields({"Чертеж", "1", kind.table}) + ",";
        const QString end = "," + JoinQuotedFields({kind.column, kind.saved});
        for (const QString& line : readTextFile(file).lines)
            if (line.startsWith(start) && line.endsWith(end)) return true;
        return false;
    }

    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
    Editor editor{AppContext{home.path(), &settings, &prompts}};
};

// The way the user goes on once the editor shows the value: it runs the
// window's command and answers whether the plan was saved, or the user asked.
struct GoingOn {
    const char* name;
    std::function<void(ShownValueSaved&, const EditorKind&)> run;
};

void ctrlS(ShownValueSaved& test, const EditorKind& kind) {
    QWidget* typedInto = test.keys();
    test.pressWhereKeysGo(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(ShownValueSaved::holds(test.planFile("План 1"), kind));
    EXPECT_FALSE(test.editor.window->isModified());
    EXPECT_FALSE(test.editor.title().contains(QLatin1Char('*')));
    // The editor stays over its cell with the keys, showing what was saved.
    EXPECT_EQ(test.keys(), typedInto);
    const QLineEdit* line = test.keysLine();
    ASSERT_TRUE(line && line->isVisible());
    EXPECT_EQ(line->text(), kind.saved);
    EXPECT_FALSE(line->hasSelectedText()) << "what is typed next goes on from the value";
}

void closeAnsweredYes(ShownValueSaved& test, const EditorKind& kind) {
    test.prompts.then(Answer::Yes);
    EXPECT_TRUE(test.editor.window->close());
    EXPECT_EQ(test.prompts.asked(), QStringList{kSaveFirstPlanQuestion});
    EXPECT_TRUE(ShownValueSaved::holds(test.planFile("План 1"), kind));
}

void closeAnsweredNo(ShownValueSaved& test, const EditorKind&) {
    test.prompts.then(Answer::No);
    EXPECT_TRUE(test.editor.window->close());
    EXPECT_EQ(test.prompts.asked(), QStringList{kSaveFirstPlanQuestion}) << "closed without a question";
    EXPECT_FALSE(QFile::exists(test.planFile("План 1")));
}

// Insert over the cell, «Да» for a whole row, then Ctrl+S: the value is
// saved with its row, tidied as leaving the cell tidies it.
void insertThenCtrlS(ShownValueSaved& test, const EditorKind& kind) {
    GridModel& grid = *test.editor.grid(kind.table);
    const int rows = grid.rows();
    test.prompts.then(Answer::Yes);
    test.pressWhereKeysGo(Qt::Key_Insert);
    EXPECT_EQ(grid.rows(), rows + 1) << "a row went in";
    test.editor.hotKey(Qt::Key_S);
    EXPECT_FALSE(test.editor.window->isModified());
    EXPECT_TRUE(ShownValueSaved::holds(test.planFile("План 1"), kind));
}

void openAnotherAnsweredYes(ShownValueSaved& test, const EditorKind& kind) {
    const QString other = test.planFile("Другой");
    ASSERT_TRUE(writeTextFile(other, {R"("Раздел","Титульный","1","1","1")", R"("Раздел","Чертеж","1","1","1")"}).ok);
    test.prompts.then(Answer::Yes).thenFiles({other});
    test.editor.window->commands().dispatch(QStringLiteral("Open"));
    EXPECT_TRUE(test.prompts.allAnswered());
    EXPECT_EQ(test.prompts.asked().value(0), kSaveFirstPlanQuestion);
    EXPECT_TRUE(ShownValueSaved::holds(test.planFile("План 1"), kind));
    EXPECT_EQ(test.editor.planName(), QStringLiteral("Другой")) << "the other plan was opened";
}

// Points imported from a CSV file into the table of the keys, then Ctrl+S:
// the import writes the grid after the value is in its cell (the lines table
// takes no points: the import is refused there, and the value stays).
void coordinatesImportedThenCtrlS(ShownValueSaved& test, const EditorKind& kind) {
    const QString csv = test.home.file(QStringLiteral("Участок.csv"));
    writeBytes(csv, "512350;1234560\r\n512350;1234580\r\n512330;1234580\r\n512350;1234560\r\n");
    const bool pointsTable = kind.table == kPointsTableKey;
    const int rows = test.editor.grid(kPointsTableKey)->rows();
    if (pointsTable) test.prompts.thenFiles({csv}, 5);
    else test.prompts.then(Answer::Ok);
    ShownFormConfirmer confirmer;
    test.editor.window->menuCommands().dispatch(QStringLiteral("ImpToch"));
    EXPECT_EQ(test.editor.grid(kPointsTableKey)->rows() > rows, pointsTable) << "the points were written";
    test.editor.hotKey(Qt::Key_S);
    EXPECT_FALSE(test.editor.window->isModified());
    EXPECT_TRUE(ShownValueSaved::holds(test.planFile("План 1"), kind));
}

const GoingOn kGoingOn[] = {
    {"Ctrl+S", ctrlS},
    {"the close answered yes", closeAnsweredYes},
    {"the close answered no", closeAnsweredNo},
    {"Insert then Ctrl+S", insertThenCtrlS},
    {"another plan opened answering yes", openAnotherAnsweredYes},
    {"coordinates imported then Ctrl+S", coordinatesImportedThenCtrlS},
};

const EditorKind kEditors[] = {
    {"a coordinate typed", kPointsTableKey, "ППX", Entry::Typed, "555,5", "555.5"},
    {"a colour typed", kPointsTableKey, "ППЦветТочки", Entry::Typed, "красный", "красный"},
    {"a colour pasted", kPointsTableKey, "ППЦветТочки", Entry::Pasted, "зеленый", "зеленый"},
    {"a colour from the list", kPointsTableKey, "ППЦветЛинии", Entry::FromTheList, "голубой", "голубой"},
    {"a point symbol typed", kPointsTableKey, "ППТипТочки", Entry::Typed, "точка", "точка"},
    {"a point symbol pasted", kPointsTableKey, "ППТипТочки", Entry::Pasted, "станция", "станция"},
    {"a point symbol from the list", kPointsTableKey, "ППТипТочки", Entry::FromTheList, "треуг. вверх", "треуг. вверх"},
    {"a line style typed", kPointsTableKey, "ППТипЛинии", Entry::Typed, "пунктирная", "пунктирная"},
    {"a line style pasted", kLinesTableKey, "ППЛТипЛинии", Entry::Pasted, "двойная", "двойная"},
    {"a line style from the list", kLinesTableKey, "ППЛТипЛинии", Entry::FromTheList, "сплошная", "сплошная"},
    {"a point reference from the list", kLinesTableKey, "ППЛНачало", Entry::FromTheList, "ЗУ1 | н2", "ЗУ1 | н2"},
};

void PrintTo(const EditorKind& kind, std::ostream* os) { *os << kind.name; }
void PrintTo(const GoingOn& goingOn, std::ostream* os) { *os << goingOn.name; }

class ShownValueSavedWhateverComesNext
    : public ShownValueSaved,
      public ::testing::WithParamInterface<std::tuple<EditorKind, GoingOn>> {};

TEST_P(ShownValueSavedWhateverComesNext, IsInTheSavedPlanOrAskedAbout) {
    const auto& [kind, goingOn] = GetParam();
    enter(kind);
    if (HasFatalFailure()) return;
    goingOn.run(*this, kind);
    EXPECT_TRUE(prompts.allAnswered());
}

INSTANTIATE_TEST_SUITE_P(EditorsAndCommands, ShownValueSavedWhateverComesNext,
                         ::testing::Combine(::testing::ValuesIn(kEditors), ::testing::ValuesIn(kGoingOn)),
                         [](const auto& info) {
                             return CaseName(std::get<0>(info.param).name) + "Then" +
                                    CaseName(std::get<1>(info.param).name);
                         });

}  // namespace
}  // namespace veredan::testing
