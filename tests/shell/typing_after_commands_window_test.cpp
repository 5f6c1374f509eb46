// What the user types right after a command that writes rows or moves a
// grid's current cell, in the real window: a cell of the drawing's points
// table is clicked (its editor placed), the command runs, then one character
// is typed or pasted where the keys go. Only the cell under an editor shown
// may change; with no editor shown, no cell changes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>

#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include "drawing/point_table_fixture.h"
#include "editor_fixture.h"
#include "modal_forms.h"
#include "platform/grid_model.h"
#include "platform/grid_view.h"
#include "platform/settings_store.h"
#include "support/case_names.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

const QString kPoints = QStringLiteral("ЧТочки");
const QString kLines = QStringLiteral("ЧЛинии");

// Two contours, designations 2 and 1, as typed before the command.
const QStringList kTwoContours = {"2|a|10|10", "2|b|20|20", "1|c|30|30", "1|d|40|40"};

struct Cell {
    QString table;
    int row = 0;
    int col = 0;
    bool operator<(const Cell& other) const {
        return std::tie(table, row, col) < std::tie(other.table, other.row, other.col);
    }
};

enum class Input { TypedLetter, PastedLetter };

// A new plan's window on «Чертеж»; the drawing's tables are read cell by
// cell before and after the key.
class TypingAfterCommand : public ::testing::Test {
public:
    TypingAfterCommand() {
        editor.activate();
        QApplication::setActiveWindow(editor.window.get());
        editor.selectTab(QStringLiteral("Чертеж"));
    }

    QString fileOf(const QString& name, const QByteArray& bytes) {
        const QString path = home.file(name);
        writeBytes(path, bytes);
        return path;
    }

    // The key, or Ctrl+V, where the window sends keys: its focused control, active or not.
    void pressWhereKeysGo(int key, Qt::KeyboardModifiers modifiers, const QString& text = QString()) {
        QWidget* focus = editor.window->focusWidget();
        Editor::press(focus ? focus : editor.window.get(), key, modifiers, text);
    }

    // Every cell of the drawing's tables.
    std::map<Cell, QString> cells() const {
        std::map<Cell, QString> texts;
        for (const QString& table : {kPoints, kLines}) {
            const GridModel* grid = editor.grid(table);
            for (int r = 0; grid && r < grid->rows(); ++r)
                for (int c = 0; c < grid->cols(); ++c) texts[Cell{table, r, c}] = grid->textMatrix(r, c);
        }
        return texts;
    }

    // The overlay editor shown over a table, and the cell it stands over.
    std::optional<std::pair<QWidget*, Cell>> shownEditor() const {
        for (QWidget* widget : editor.document->pages().fieldFrame()->findChildren<QWidget*>()) {
            const QString name = widget->objectName();
            const bool overlay = name == QLatin1String("txtEdit") || name == QLatin1String("ICm1") ||
                                 name == QLatin1String("CmU2") || name == QLatin1String("CmT");
            if (!overlay || !widget->isVisible()) continue;
            for (const QString& table : {kPoints, kLines}) {
                const GridView* view = editor.view(table);
                if (!view || !view->isVisible()) continue;
                const QPoint at = view->viewport()->mapFromGlobal(widget->mapToGlobal(widget->rect().center()));
                const QModelIndex index = view->indexAt(at);
                if (!view->viewport()->rect().contains(at) || !index.isValid()) continue;
                const GridModel& grid = *view->gridModel();
                return std::make_pair(widget, Cell{table, grid.gridRow(index), grid.gridCol(index)});
            }
            ADD_FAILURE() << name.toStdString() << " is shown over no cell of the tables";
        }
        return std::nullopt;
    }

    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
    Editor editor{AppContext{home.path(), &settings, &prompts}};
};

// One command as the user runs it: what the points table holds first, the
// cell clicked before it, and the command itself.
struct Command {
    const char* name;
    QStringList rows;
    int clickRow;
    int clickCol;
    std::function<void(TypingAfterCommand&)> run;
    // The command leaves a block selected: a paste asks whether the text goes
    // into every selected cell, and «Нет» pastes nothing.
    bool leavesABlockSelected = false;
};

class TypingAfterEachCommand : public TypingAfterCommand,
                               public ::testing::WithParamInterface<std::tuple<Command, Input>> {};

TEST_P(TypingAfterEachCommand, OnlyTheCellUnderAShownEditorChanges) {
    const auto& [command, input] = GetParam();
    GridView& view = *editor.view(kPoints);
    GridModel& grid = *view.gridModel();
    if (!command.rows.isEmpty()) fillRows(grid, command.rows);
    Editor::clickCell(view, command.clickRow, command.clickCol);
    QLineEdit& cellEditor = *editor.document->pages().overlayTextEditor();
    ASSERT_TRUE(cellEditor.isVisible()) << "the click places the text editor";

    command.run(*this);
    EXPECT_TRUE(prompts.allAnswered());
    // The window's event loop runs once before the user's next key.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    const std::map<Cell, QString> before = cells();
    const std::optional<std::pair<QWidget*, Cell>> shown = shownEditor();

    const QString letter = QStringLiteral("Ж");
    if (input == Input::TypedLetter) {
        pressWhereKeysGo(0, Qt::NoModifier, letter);
    } else {
        QApplication::clipboard()->setText(letter);
        if (command.leavesABlockSelected) prompts.then(Answer::No);
        pressWhereKeysGo(Qt::Key_V, Qt::ControlModifier);
    }
    const bool askedForTheBlock = input == Input::PastedLetter && command.leavesABlockSelected;
    if (askedForTheBlock) {
        EXPECT_TRUE(prompts.allAnswered());
        EXPECT_EQ(prompts.asked().last(), QStringLiteral("Вставить текст во все выделенные ячейки?"));
    }

    std::vector<Cell> changed;
    QStringList described;
    for (const auto& [cell, text] : cells()) {
        const auto was = before.find(cell);
        if (was != before.end() && was->second == text) continue;
        changed.push_back(cell);
        described << QStringLiteral("%1 (%2, %3) «%4»").arg(cell.table).arg(cell.row).arg(cell.col).arg(text);
    }
    if (!shown) {
        EXPECT_TRUE(changed.empty()) << "no editor is shown, yet " << described.join(", ").toStdString();
        return;
    }
    const Cell& under = shown->second;
    for (const Cell& cell : changed) {
        EXPECT_TRUE(!(cell < under) && !(under < cell))
            << "the editor stands over " << under.table.toStdString() << " (" << under.row << ", " << under.col
            << "), yet " << described.join(", ").toStdString();
    }
    if (shown->first == &cellEditor) {
        if (!askedForTheBlock) {
            EXPECT_TRUE(cellEditor.text().contains(letter)) << "the keys went to the shown editor";
        }
        EXPECT_EQ(editor.grid(under.table)->textMatrix(under.row, under.col), cellEditor.text())
            << "the text editor writes what it shows into its cell";
    }
}

void importCsvRing(TypingAfterCommand& test) {
    const QString csv = test.fileOf(QStringLiteral("Участок.csv"),
                                    "512350;1234560\r\n512350;1234580\r\n512330;1234580\r\n512330;1234560\r\n"
                                    "512350;1234560\r\n");
    test.prompts.thenFiles({csv}, 5);
    ShownFormConfirmer confirmer;
    test.editor.window->menuCommands().dispatch(QStringLiteral("ImpToch"));
    EXPECT_GE(test.editor.grid(kPoints)->rows(), 6) << "the ring was written";
}

// A click on the caption of the designation column, answered «Да».
void sortContours(TypingAfterCommand& test) {
    test.prompts.then(Answer::Yes);
    QHeaderView* header = test.editor.view(kPoints)->horizontalHeader();
    const QPoint atCaption(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, atCaption, header->viewport()->mapToGlobal(atCaption),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, atCaption, header->viewport()->mapToGlobal(atCaption),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &release);
    EXPECT_EQ(test.editor.grid(kPoints)->textMatrix(1, 1), QStringLiteral("1")) << "the contours were sorted";
}

// Insert over one cell, «Да» for a whole row.
void insertRow(TypingAfterCommand& test) {
    test.prompts.then(Answer::Yes);
    test.pressWhereKeysGo(Qt::Key_Insert, Qt::NoModifier);
    EXPECT_EQ(test.editor.grid(kPoints)->rows(), kTwoContours.size() + 2);
}

// «Удалить строку» over one cell, «Да» for a whole row.
void deleteRow(TypingAfterCommand& test) {
    test.prompts.then(Answer::Yes);
    test.editor.window->dispatchToolbarButton(QStringLiteral("RowDel"));
    EXPECT_EQ(test.editor.grid(kPoints)->rows(), kTwoContours.size());
}

// Two rows of two cells from the clipboard, pasted from the cell editor,
// «Да» to widen the selection to the block.
void pasteBlock(TypingAfterCommand& test) {
    test.prompts.then(Answer::Yes);
    QApplication::clipboard()->setText(QStringLiteral("ы\tй\r\nц\tу"));
    test.pressWhereKeysGo(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(test.editor.grid(kPoints)->textMatrix(2, 3), QStringLiteral("у")) << "the block was pasted";
}

// A cadastral file of one parcel over the filled table, «Да» to clear the
// table first.
void importCadastralParcel(TypingAfterCommand& test) {
    const QString xml = test.fileOf(
        QStringLiteral("Участок.xml"),
        QStringLiteral("<Region_Cadastr><eDocument Version=\"07\"/><Parcels><Parcel CadastralNumber=\"02:55:010101:7\">"
                       "<Entity_Spatial><Spatial_Element>"
                       "<Spelement_Unit Su_Nmb=\"1\"><Ordinate X=\"410323\" Y=\"1300010\"/></Spelement_Unit>"
                       "<Spelement_Unit Su_Nmb=\"2\"><Ordinate X=\"410333\" Y=\"1300010\"/></Spelement_Unit>"
                       "<Spelement_Unit Su_Nmb=\"3\"><Ordinate X=\"410333\" Y=\"1300000\"/></Spelement_Unit>"
                       "</Spatial_Element></Entity_Spatial></Parcel></Parcels></Region_Cadastr>")
            .toUtf8());
    test.prompts.thenFiles({xml});
    test.prompts.then(Answer::Yes);
    ShownFormConfirmer confirmer;
    test.editor.window->menuCommands().dispatch(QStringLiteral("ImpXML"));
    EXPECT_EQ(test.editor.grid(kPoints)->textMatrix(1, 1), QStringLiteral("02:55:010101:7")) << "the ring was written";
}

const Command kCommands[] = {
    {"a CSV ring imported", {}, 1, 1, importCsvRing},
    {"the contour sort answered yes", kTwoContours, 3, 2, sortContours},
    {"a row inserted", kTwoContours, 2, 2, insertRow},
    {"a row deleted", kTwoContours, 2, 2, deleteRow},
    {"a block pasted", kTwoContours, 1, 2, pasteBlock, true},
    {"a cadastral parcel imported over the cleared table", kTwoContours, 2, 2, importCadastralParcel},
};

INSTANTIATE_TEST_SUITE_P(
    Commands, TypingAfterEachCommand,
    ::testing::Combine(::testing::ValuesIn(kCommands),
                       ::testing::Values(Input::TypedLetter, Input::PastedLetter)),
    [](const auto& info) {
        const Input input = std::get<1>(info.param);
        return CaseName(std::get<0>(info.param).name) +
               (input == Input::TypedLetter ? "ThenALetterTyped" : "ThenALetterPasted");
    });

}  // namespace
}  // namespace veredan::testing
