// What the user types right after a command that writes rows or moves a
// grid's current cell, in the real window: a cell of a table (the drawing's
// points and lines tables, a table of another page) is clicked, its editor
// placed, the command runs, then one character is typed or pasted where the
// keys go. No other control of the window takes the keys meanwhile; after the
// command the editor stands over the current cell of the same table, shows
// what that cell holds and has the keys, and only the cell under it changes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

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
#include "support/watching_prompts.h"

namespace veredan::testing {
namespace {

const QString kPoints = QStringLiteral("ЧТочки");
const QString kLines = QStringLiteral("ЧЛинии");

// Two contours, designations 2 and 1, as typed before the command.
const QStringList kTwoContours = {"2|a|10|10", "2|b|20|20", "1|c|30|30", "1|d|40|40"};
// Two connections, with their styles and notes.
const QStringList kTwoLines = {"н1|н2|сплошная|черный||a", "н2|н3|пунктирная|красный||b"};
const QStringList kTwoBuildings = {"1|10|20|30|a", "2|40|50|60|b"};

struct Cell {
    QString table;
    int row = 0;
    int col = 0;
    bool operator<(const Cell& other) const {
        return std::tie(table, row, col) < std::tie(other.table, other.row, other.col);
    }
};

enum class Input { TypedLetter, PastedLetter };

bool isOverlayEditor(const QWidget* widget) {
    const QString name = widget->objectName();
    return name == QLatin1String("txtEdit") || name == QLatin1String("ICm1") || name == QLatin1String("CmU2") ||
           name == QLatin1String("CmT");
}

// A new plan's window on the page of the table the keys are in; that table
// and the drawing's tables are read cell by cell before and after the key.
class TypingAfterCommand : public ::testing::Test {
public:
    TypingAfterCommand() {
        editor.activate();
        QApplication::setActiveWindow(editor.window.get());
        // A question runs its own event loop: what the window has posted is
        // delivered while the command waits for the answer.
        prompts.beforeMessage = [](const QString&) { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); };
    }

    void show(const QString& section, const QString& table) {
        editor.selectTab(section);
        tables = {table};
        for (const QString& drawing : {kPoints, kLines})
            if (!tables.contains(drawing)) tables << drawing;
        ASSERT_TRUE(editor.scrollToShow({table}));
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

    // Every cell of the tables looked at.
    std::map<Cell, QString> cells() const {
        std::map<Cell, QString> texts;
        for (const QString& table : tables) {
            const GridModel* grid = editor.grid(table);
            for (int r = 0; grid && r < grid->rows(); ++r)
                for (int c = 0; c < grid->cols(); ++c) texts[Cell{table, r, c}] = grid->textMatrix(r, c);
        }
        return texts;
    }

    // The overlay editor shown over a table, and the cell it stands over.
    std::optional<std::pair<QWidget*, Cell>> shownEditor() const {
        for (QWidget* widget : editor.document->pages().fieldFrame()->findChildren<QWidget*>()) {
            if (!isOverlayEditor(widget) || !widget->isVisible()) continue;
            for (const QString& table : tables) {
                const GridView* view = editor.view(table);
                if (!view || !view->isVisible()) continue;
                const QPoint at = view->viewport()->mapFromGlobal(widget->mapToGlobal(widget->rect().center()));
                const QModelIndex index = view->indexAt(at);
                if (!view->viewport()->rect().contains(at) || !index.isValid()) continue;
                const GridModel& grid = *view->gridModel();
                return std::make_pair(widget, Cell{table, grid.gridRow(index), grid.gridCol(index)});
            }
            ADD_FAILURE() << widget->objectName().toStdString() << " is shown over no cell of the tables";
        }
        return std::nullopt;
    }

    TempHome home;
    MemorySettingsStore settings;
    WatchingPrompts prompts;
    Editor editor{AppContext{home.path(), &settings, &prompts}};
    QStringList tables;
};

// One command as the user runs it: the page and table the keys are in, what
// the table holds first, the cell clicked before it, and the command itself
// (given the table).
struct Command {
    const char* name;
    const char* section;
    const char* table;
    QStringList rows;
    int clickRow;
    int clickCol;
    std::function<void(TypingAfterCommand&, const QString&)> run;
    // The command leaves a block selected: a paste asks whether the text goes
    // into every selected cell, and «Нет» pastes nothing.
    bool leavesABlockSelected = false;
};

void PrintTo(const Command& command, std::ostream* os) { *os << command.name; }

class TypingAfterEachCommand : public TypingAfterCommand,
                               public ::testing::WithParamInterface<std::tuple<Command, Input>> {};

TEST_P(TypingAfterEachCommand, TheEditorIsBackOverTheCurrentCellOfItsTableAndOnlyThatCellChanges) {
    const auto& [command, input] = GetParam();
    const QString table = QString::fromUtf8(command.table);
    show(QString::fromUtf8(command.section), table);
    GridView& view = *editor.view(table);
    GridModel& grid = *view.gridModel();
    if (!command.rows.isEmpty()) fillRows(grid, command.rows);
    Editor::clickCell(view, command.clickRow, command.clickCol);
    QWidget* clicked = editor.window->focusWidget();
    ASSERT_TRUE(clicked && isOverlayEditor(clicked) && clicked->isVisible()) << "the click places an editor";

    // Every control of the window but the table and its editors that takes the keys during the command.
    QStringList tookTheKeys;
    const QMetaObject::Connection watch =
        QObject::connect(qApp, &QApplication::focusChanged, [&](QWidget*, QWidget* now) {
            if (now && now->window() == editor.window.get() && now != &view && !isOverlayEditor(now))
                tookTheKeys << now->metaObject()->className() + (QLatin1Char(' ') + now->objectName());
        });
    command.run(*this, table);
    EXPECT_TRUE(prompts.script.allAnswered());
    // The window's event loop runs once before the user's next key.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QObject::disconnect(watch);
    EXPECT_TRUE(tookTheKeys.isEmpty()) << "the keys went to " << tookTheKeys.join(", ").toStdString();

    const std::optional<std::pair<QWidget*, Cell>> shown = shownEditor();
    ASSERT_TRUE(shown) << "no editor is shown after the command";
    const Cell& under = shown->second;
    EXPECT_EQ(under.table, table) << "the editor is back in the table the keys were in";
    EXPECT_EQ(under.row, editor.grid(under.table)->row());
    EXPECT_EQ(under.col, editor.grid(under.table)->col()) << "the editor stands over the current cell";
    EXPECT_EQ(editor.window->focusWidget(), shown->first) << "the shown editor holds the keys";
    if (auto* text = qobject_cast<QLineEdit*>(shown->first)) {
        EXPECT_EQ(text->text(), editor.grid(under.table)->textMatrix(under.row, under.col))
            << "the text editor shows what its cell holds after the command";
    }
    const std::map<Cell, QString> before = cells();

    const QString letter = QStringLiteral("Ж");
    if (input == Input::TypedLetter) {
        pressWhereKeysGo(0, Qt::NoModifier, letter);
    } else {
        QApplication::clipboard()->setText(letter);
        if (command.leavesABlockSelected) prompts.script.then(Answer::No);
        pressWhereKeysGo(Qt::Key_V, Qt::ControlModifier);
    }
    const bool askedForTheBlock = input == Input::PastedLetter && command.leavesABlockSelected;
    if (askedForTheBlock) {
        EXPECT_TRUE(prompts.script.allAnswered());
        EXPECT_EQ(prompts.script.asked().last(), QStringLiteral("Вставить текст во все выделенные ячейки?"));
    }

    std::vector<Cell> changed;
    QStringList described;
    for (const auto& [cell, text] : cells()) {
        const auto was = before.find(cell);
        if (was != before.end() && was->second == text) continue;
        changed.push_back(cell);
        described << QStringLiteral("%1 (%2, %3) «%4»").arg(cell.table).arg(cell.row).arg(cell.col).arg(text);
    }
    for (const Cell& cell : changed) {
        EXPECT_TRUE(!(cell < under) && !(under < cell))
            << "the editor stands over " << under.table.toStdString() << " (" << under.row << ", " << under.col
            << "), yet " << described.join(", ").toStdString();
    }
    if (askedForTheBlock) return;
    if (auto* text = qobject_cast<QLineEdit*>(shown->first)) {
        EXPECT_TRUE(text->text().contains(letter)) << "the keys went to the shown editor";
        EXPECT_EQ(editor.grid(under.table)->textMatrix(under.row, under.col), text->text())
            << "the text editor writes what it shows into its cell";
    } else if (auto* list = qobject_cast<QComboBox*>(shown->first)) {
        EXPECT_TRUE(list->currentText().contains(letter)) << "the keys went to the shown list";
    }
}

// The page scrolled step by step under a placed editor, each step laying the
// page out and taking the editors off: an editor shown again stands over the
// current cell of its table, where that cell can be seen, and holds the keys.
TEST_F(TypingAfterCommand, ThePageScrolledUnderAnEditorNeverShowsItOverAnUnseenCell) {
    const QString table = QStringLiteral("РазмОбКапСтр");
    show(QStringLiteral("Участок"), table);
    GridView& view = *editor.view(table);
    fillRows(*view.gridModel(), kTwoBuildings);
    Editor::clickCell(view, 2, 5);
    ASSERT_TRUE(editor.document->pages().overlayTextEditor()->isVisible());
    QScrollBar& scroll = *editor.document->pages().pageScrollBar();
    int shownAgain = 0;
    for (int value = scroll.value() + 1; value <= scroll.maximum(); ++value) {
        SCOPED_TRACE(value);
        scroll.setValue(value);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        const std::optional<std::pair<QWidget*, Cell>> shown = shownEditor();
        if (!shown) continue;
        ++shownAgain;
        const GridModel& grid = *editor.grid(shown->second.table);
        EXPECT_EQ(shown->second.row, grid.row());
        EXPECT_EQ(shown->second.col, grid.col());
        const GridView& under = *editor.view(shown->second.table);
        const QWidget& cells = *under.viewport();
        EXPECT_TRUE(cells.visibleRegion().contains(cells.mapFrom(&under, under.cellRect(grid.row(), grid.col()).center())))
            << "the editor stands over a cell out of sight";
        EXPECT_EQ(editor.window->focusWidget(), shown->first);
    }
    EXPECT_GT(shownAgain, 0) << "the editor is back once the page is laid out";
}

void importCsvRing(TypingAfterCommand& test, const QString&) {
    const QString csv = test.fileOf(QStringLiteral("Участок.csv"),
                                    "512350;1234560\r\n512350;1234580\r\n512330;1234580\r\n512330;1234560\r\n"
                                    "512350;1234560\r\n");
    test.prompts.script.thenFiles({csv}, 5);
    ShownFormConfirmer confirmer;
    test.editor.window->menuCommands().dispatch(QStringLiteral("ImpToch"));
    EXPECT_GE(test.editor.grid(kPoints)->rows(), 6) << "the ring was written";
}

// A click on the caption of the designation column, answered «Да».
void sortContours(TypingAfterCommand& test, const QString&) {
    test.prompts.script.then(Answer::Yes);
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
void insertRow(TypingAfterCommand& test, const QString& table) {
    const int rows = test.editor.grid(table)->rows();
    test.prompts.script.then(Answer::Yes);
    test.pressWhereKeysGo(Qt::Key_Insert, Qt::NoModifier);
    EXPECT_EQ(test.editor.grid(table)->rows(), rows + 1);
}

// «Удалить строку» over one cell, «Да» for a whole row.
void deleteRow(TypingAfterCommand& test, const QString& table) {
    const int rows = test.editor.grid(table)->rows();
    test.prompts.script.then(Answer::Yes);
    test.editor.window->dispatchToolbarButton(QStringLiteral("RowDel"));
    EXPECT_EQ(test.editor.grid(table)->rows(), rows - 1);
}

// Two rows of two cells from the clipboard, pasted from the cell editor,
// «Да» to widen the selection to the block.
void pasteBlock(TypingAfterCommand& test, const QString& table) {
    const GridModel& grid = *test.editor.grid(table);
    const int row = grid.row();
    const int col = grid.col();
    test.prompts.script.then(Answer::Yes);
    QApplication::clipboard()->setText(QStringLiteral("ы\tй\r\nц\tу"));
    test.pressWhereKeysGo(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid.textMatrix(row + 1, col + 1), QStringLiteral("у")) << "the block was pasted";
}

// A cadastral file of one parcel over the filled table, «Да» to clear the
// table first.
void importCadastralParcel(TypingAfterCommand& test, const QString&) {
    const QString xml = test.fileOf(
        QStringLiteral("Участок.xml"),
        QStringLiteral("<Region_Cadastr><eDocument Version=\"07\"/><Parcels><Parcel CadastralNumber=\"02:55:010101:7\">"
                       "<Entity_Spatial><Spatial_Element>"
                       "<Spelement_Unit Su_Nmb=\"1\"><Ordinate X=\"410323\" Y=\"1300010\"/></Spelement_Unit>"
                       "<Spelement_Unit Su_Nmb=\"2\"><Ordinate X=\"410333\" Y=\"1300010\"/></Spelement_Unit>"
                       "<Spelement_Unit Su_Nmb=\"3\"><Ordinate X=\"410333\" Y=\"1300000\"/></Spelement_Unit>"
                       "</Spatial_Element></Entity_Spatial></Parcel></Parcels></Region_Cadastr>")
            .toUtf8());
    test.prompts.script.thenFiles({xml});
    test.prompts.script.then(Answer::Yes);
    ShownFormConfirmer confirmer;
    test.editor.window->menuCommands().dispatch(QStringLiteral("ImpXML"));
    EXPECT_EQ(test.editor.grid(kPoints)->textMatrix(1, 1), QStringLiteral("02:55:010101:7")) << "the ring was written";
}

const Command kCommands[] = {
    {"a CSV ring imported", "Чертеж", "ЧТочки", {}, 1, 1, importCsvRing},
    {"the contour sort answered yes", "Чертеж", "ЧТочки", kTwoContours, 3, 2, sortContours},
    {"a row inserted", "Чертеж", "ЧТочки", kTwoContours, 2, 2, insertRow},
    {"a row deleted", "Чертеж", "ЧТочки", kTwoContours, 2, 2, deleteRow},
    {"a block pasted", "Чертеж", "ЧТочки", kTwoContours, 1, 2, pasteBlock, true},
    {"a cadastral parcel imported over the cleared table", "Чертеж", "ЧТочки", kTwoContours, 2, 2,
     importCadastralParcel},
    {"a connection inserted from its note", "Чертеж", "ЧЛинии", kTwoLines, 1, 6, insertRow},
    {"a connection inserted from its line style", "Чертеж", "ЧЛинии", kTwoLines, 2, 3, insertRow},
    {"a connection deleted", "Чертеж", "ЧЛинии", kTwoLines, 2, 6, deleteRow},
    {"a block pasted into the connections", "Чертеж", "ЧЛинии", kTwoLines, 1, 1, pasteBlock, true},
    {"a building row inserted", "Участок", "РазмОбКапСтр", kTwoBuildings, 1, 5, insertRow},
    {"a building row deleted", "Участок", "РазмОбКапСтр", kTwoBuildings, 2, 5, deleteRow},
    {"a block pasted into the buildings", "Участок", "РазмОбКапСтр", kTwoBuildings, 1, 2, pasteBlock, true},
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
