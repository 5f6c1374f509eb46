// A word typed or pasted into a style cell's picker in the real window, then
// the cell left: what the drawing reads as a style of the picker's kind (a
// name, a radius, a width, a colour number, nothing at all) is kept; any other
// word leaves the cell as it was, and the status line says so. The three
// pickers follow the one rule.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QStatusBar>

#include <tuple>
#include <vector>

#include "common/style_pictures.h"
#include "common/style_tables.h"
#include "drawing/point_table_fixture.h"
#include "editor_fixture.h"
#include "platform/grid_update.h"
#include "platform/settings_store.h"
#include "support/case_names.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

enum class WordInput { Typed, Pasted };

struct Word {
    const char* text;
    bool kept;
};

// One style column of the points table, what its cells hold first, and the
// words tried on it.
struct PickerWords {
    const char* name;
    const char* columnKey;
    const char* before;
    const char* refusal;  // how the status line begins when a word is refused
    std::vector<Word> words;
};

void PrintTo(const PickerWords& picker, std::ostream* os) { *os << picker.name; }

const PickerWords kPickers[] = {
    {"point symbol", "ППТипТочки", "точка", "Тип точки \"",
     {{"квадрат 3 мм", true}, {"2,5", true}, {"255", true}, {"ЗУ1", false}, {"Берёза", false}, {"", true}}},
    {"line style", "ППТипЛинии", "пунктирная", "Тип линии \"",
     {{"двойная", true}, {"0,5", true}, {"255", true}, {"ЗУ1", false}, {"Берёза", false}, {"", true}}},
    {"point colour", "ППЦветТочки", "красный", "Цвет \"",
     {{"голубой", true}, {"2,5", false}, {"255", true}, {"ЗУ1", false}, {"Берёза", false}, {"", true}}},
    {"line colour", "ППЦветЛинии", "красный", "Цвет \"",
     {{"Т.ЗЕЛЁНЫЙ", true}, {"2,5", false}, {"65280", true}, {"ЗУ1", false}, {"Берёза", false}, {"", true}}},
};

class StylePickerWords : public ::testing::TestWithParam<std::tuple<PickerWords, WordInput>> {
protected:
    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
};

// The back colour a colour cell is painted with: black as 1, which reads as a colour.
QColor paintedColour(QString text) {
    const ColorValue value = ColorFromName(text);
    return toQColor(value == kBlack ? 1 : value);
}

TEST_P(StylePickerWords, AWordThatIsNoStyleLeavesTheCellAndIsTold) {
    const auto& [picker, input] = GetParam();
    Editor editor(AppContext{home.path(), &settings, &prompts});
    editor.activateOn(QStringLiteral("Чертеж"));
    const QString table = QStringLiteral("ЧТочки");
    GridView& view = *editor.view(table);
    GridModel& grid = *view.gridModel();
    const int col = editor.column(table, QString::fromUtf8(picker.columnKey));
    const int noteCol = editor.column(table, QStringLiteral("ПППримечание"));
    ASSERT_GT(col, 0);
    const QString before = QString::fromUtf8(picker.before);
    const bool colour = picker.refusal == std::string_view("Цвет \"");
    QStatusBar& status = *editor.window->statusBar();

    for (const Word& word : picker.words) {
        const QString text = QString::fromUtf8(word.text);
        if (input == WordInput::Pasted && text.isEmpty()) continue;  // nothing to paste
        SCOPED_TRACE(word.text);
        {
            // As a plan read from a file holds the cell.
            const GridUpdateGuard guard(editor.document->state().bGridUpdating);
            grid.setTextMatrix(1, col, before);
            if (colour) grid.setCellBackColor(1, col, paintedColour(before));
        }
        Editor::clickCell(view, 1, col);
        auto* shown = qobject_cast<QComboBox*>(editor.window->focusWidget());
        ASSERT_TRUE(shown && shown->objectName() == QLatin1String("ICm1")) << "the click placed the picker";
        status.clearMessage();
        if (input == WordInput::Pasted) {
            QApplication::clipboard()->setText(text);
            Editor::press(shown, Qt::Key_V, Qt::ControlModifier);
        } else if (text.isEmpty()) {
            Editor::press(shown, Qt::Key_Backspace, Qt::NoModifier);  // the shown value is selected
        } else {
            for (const QChar c : text) Editor::press(shown, 0, Qt::NoModifier, QString(c));
        }
        ASSERT_EQ(shown->currentText(), text) << "the picker shows the word";
        Editor::clickCell(view, 1, noteCol);

        const QString message = status.currentMessage();
        const bool told = message.startsWith(QString::fromUtf8(picker.refusal) + text + QLatin1Char('"')) &&
                          message.endsWith(QStringLiteral("ячейка не изменена."));
        EXPECT_EQ(grid.textMatrix(1, col), word.kept ? text : before);
        EXPECT_EQ(told, !word.kept) << message.toStdString();
        if (colour) {
            EXPECT_EQ(grid.cellBackColor(1, col), paintedColour(grid.textMatrix(1, col)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pickers, StylePickerWords, ::testing::Combine(::testing::ValuesIn(kPickers), ::testing::Values(WordInput::Typed, WordInput::Pasted)),
    [](const auto& info) {
        return CaseName(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == WordInput::Typed ? "Typed" : "Pasted");
    });

}  // namespace
}  // namespace veredan::testing
