/*
 * Follows extra connections between points from the points table to the lines table. Rows with
 * both coordinates become entries that can be ticked, and AppendConnections turns the ticked
 * entries into rows running from one start point. The dialog puts pages, bulk ticking and style
 * choices on top of these two steps. Prompts are scripted, so an answer has to be queued before
 * the click or call that asks for it.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>

#include "common/style_pictures.h"
#include "drawing/connections_dialog.h"
#include "drawing/point_table_fixture.h"
#include "platform/grid_model.h"
#include "platform/grid_operations.h"
#include "platform/grid_update.h"
#include "platform/remembered_folders.h"
#include "support/scripted_prompts.h"

namespace veredan::testing {
namespace {

// A points table: plot|point|X|Y per row, row numbers in column 0.
std::unique_ptr<GridModel> pointsTable(const QStringList& rows) {
    // Two rows are the heading and one empty row, the smallest table used here; column 0 is left
    // for the row number.
    auto grid = std::make_unique<GridModel>(2, 11);
    fillRows(*grid, rows);
    RenumberGridRows(*grid, 2);
    return grid;
}

std::unique_ptr<GridModel> linesTable(const QStringList& rows = {}) {
    auto grid = std::make_unique<GridModel>(2, 7);
    if (!rows.isEmpty()) fillRows(*grid, rows);
    return grid;
}

TEST(ConnectionEntries, RowsWithBothCoordinatesInRowOrder) {
    // Four of the six rows qualify. Row 3 has a dash for X and row 4 has no Y, so both drop out.
    // Row 2 has no point name and is called by its row number, row 5 lacks the plot, and row 6 is
    // trimmed.
    const auto points = pointsTable({"50:1|н1|10|20", "50:1||11|21", "50:1|н3|-|22", "50:1|н4|13|", "|5|14|24",
                                     " 50:1 | н6 | 15 | 25 "});
    QStringList texts;
    for (const ConnectionEntry& entry : ConnectionEntriesOf(*points)) {
        texts << entry.text;
        EXPECT_FALSE(entry.ticked);
    }
    EXPECT_EQ(texts, (QStringList{"50:1 | н1", "Строка 2", "| 5", "50:1 | н6"}));
    EXPECT_TRUE(ConnectionEntriesOf(*pointsTable({})).empty());
}

TEST(AppendConnections, OneRowPerTickedEndButNeverToTheStart) {
    struct Case {
        const char* what;
        QStringList existing;
        std::vector<ConnectionEntry> entries;
        bool clearFirst;
        QStringList rows;  // columns 1..6 afterwards
        int count;
    };
    // The start is "a | 1", so its own tick yields nothing and the third entry is not ticked: one
    // row results, to "a | 2".
    const std::vector<ConnectionEntry> three{{"a | 1", true}, {"a | 2", true}, {"a | 3", false}};
    const Case cases[] = {
        {"fills the empty last row first", {}, three, false, {"a | 1|a | 2|сплошная|черный|+|к"}, 1},
        {"appends after a filled row", {"x|y|||"}, three, false, {"x|y||||", "a | 1|a | 2|сплошная|черный|+|к"}, 1},
        {"a last row of dashes counts as empty", {"x|y", "-|-"}, three, false,
         {"x|y||||", "a | 1|a | 2|сплошная|черный|+|к"}, 1},
        {"cleared once before the first new row", {"x|y", "p|q"}, {{"a | 2", true}, {"a | 3", true}}, true,
         {"a | 1|a | 2|сплошная|черный|+|к", "a | 1|a | 3|сплошная|черный|+|к"}, 2},
        {"nothing ticked leaves the table", {"x|y"}, {{"a | 2", false}}, true, {"x|y||||"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto lines = linesTable(c.existing);
        int clears = 0;
        std::vector<int> decorated;
        const int count = AppendConnections(
            *lines, "a | 1", c.entries, {"сплошная", "черный", true, "к"}, c.clearFirst,
            [&] {
                ++clears;
                // Leaves the heading and one blank row, which the first new connection then fills
                // instead of adding a row below it.
                lines->setRows(2);
                for (int col = 0; col < 7; ++col) lines->setTextMatrix(1, col, QString());
            },
            [&](int row) { decorated.push_back(row); });
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(rowsOf(*lines, {1, 2, 3, 4, 5, 6}), c.rows);
        // Clearing waits until there is something to add. In the last case clearFirst is set but
        // nothing is ticked, so the old row survives.
        EXPECT_EQ(clears, c.clearFirst && c.count > 0 ? 1 : 0);
        // The decorating callback runs once per row written, so it must not be run for the skipped
        // start.
        EXPECT_EQ(static_cast<int>(decorated.size()), c.count);
    }
}

// Owns what the dialog's context points to. The dialog is declared last and so destroyed first,
// while the grids, prompts and flag still exist. The callbacks capture this, so a run must stay
// where it was built.
struct DialogRun {
    std::unique_ptr<GridModel> points;
    std::unique_ptr<GridModel> lines = linesTable();
    ScriptedPrompts prompts;
    StyleImageLists pictures;
    GridUpdateFlag updating;
    RememberedFolders remembered;
    int afterAdding = 0;
    std::unique_ptr<frmAddLine> dialog;

    explicit DialogRun(int pointCount) {
        QStringList rows;
        // Point 3, for example, becomes "П|3|30|60", so its entry reads "П | 3".
        for (int i = 1; i <= pointCount; ++i) rows << QStringLiteral("П|%1|%2|%3").arg(i).arg(i * 10).arg(i * 20);
        points = pointsTable(rows);
        ConnectionsContext context;
        context.points = points.get();
        context.lines = lines.get();
        context.prompts = &prompts;
        context.pictures = &pictures;
        context.gridUpdating = &updating;
        context.defaultLineStyle = QStringLiteral("пунктирная");
        context.defaultLineColor = QStringLiteral("красный");
        context.remembered = &remembered;
        context.clearLines = [this] { lines->setRows(2); };
        context.afterAdding = [this] { ++afterAdding; };
        dialog = std::make_unique<frmAddLine>(context);
    }
    template <typename T>
    T* child(const char* name) const {
        // Widgets are found by object name, so renaming one in the dialog makes this return null.
        return dialog->findChild<T*>(QString::fromUtf8(name));
    }
    QCheckBox* box(int i) const { return child<QCheckBox>(QStringLiteral("Ch1_%1").arg(i).toUtf8().constData()); }
    int visibleBoxes() const {
        int n = 0;
        // The dialog is never shown, so isVisible would be false for each box; isVisibleTo tells
        // whether the box would appear along with the dialog.
        for (int i = 0; i < 10; ++i) n += box(i)->isVisibleTo(dialog.get()) ? 1 : 0;
        return n;
    }
};

TEST(ConnectionsDialog, RefusesWithoutPoints) {
    DialogRun run(0);
    run.prompts.then(Answer::Ok);
    EXPECT_FALSE(run.dialog->load());
    ASSERT_EQ(run.prompts.messages().size(), 1u);
    EXPECT_EQ(run.prompts.messages()[0].text,
              "Невозможно добавить дополнительные соединения, так как не заполнен каталог координат точек в выбранном "
              "разделе!");
}

TEST(ConnectionsDialog, PagesOfTenKeepTheirTicks) {
    DialogRun run(23);
    ASSERT_TRUE(run.dialog->load());
    auto* back = run.child<QPushButton>("Cmd1_0");
    auto* next = run.child<QPushButton>("Cmd1_1");
    EXPECT_FALSE(back->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    // The 23 entries fill pages of 10, 10 and 3. Pages count from 0, so the first box of page 2 is
    // entry 20, the point named 21.
    EXPECT_EQ(run.visibleBoxes(), 10);
    run.box(2)->click();  // entry 2
    next->click();
    next->click();
    EXPECT_EQ(run.dialog->page(), 2);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_EQ(run.visibleBoxes(), 3);
    EXPECT_EQ(run.box(0)->text(), "П | 21");
    // The button is disabled by now and Qt ignores a click on it, so the page number must stay.
    next->click();
    EXPECT_EQ(run.dialog->page(), 2) << "no page after the last";
    back->click();
    back->click();
    EXPECT_TRUE(run.box(2)->isChecked()) << "the tick survived paging";
    EXPECT_TRUE(run.dialog->entries()[2].ticked);

    // Bulk ticking reaches the entries of the other pages as well as the ten boxes in view.
    run.child<QPushButton>("Отметить_1")->click();
    for (const ConnectionEntry& entry : run.dialog->entries()) EXPECT_TRUE(entry.ticked);
    run.child<QPushButton>("Отметить_0")->click();
    for (const ConnectionEntry& entry : run.dialog->entries()) EXPECT_FALSE(entry.ticked);
    EXPECT_FALSE(run.box(2)->isChecked());
}

TEST(ConnectionsDialog, AddingWritesTheRowsAndReports) {
    DialogRun run(4);
    ASSERT_TRUE(run.dialog->load());
    EXPECT_EQ(run.child<QComboBox>("ICm1_2")->currentText(), "пунктирная");
    EXPECT_EQ(run.child<QComboBox>("ICm1_3")->currentText(), "красный");

    // Nothing ticked.
    run.prompts.then(Answer::Ok);
    run.child<QPushButton>("OKButton")->click();
    EXPECT_EQ(run.prompts.messages().back().text, "Не выбрана ни одна конечная точка!");
    // A refused click must leave the single empty row as it was.
    EXPECT_EQ(run.lines->rows(), 2);

    // The start among the ticks adds nothing from the point to itself.
    run.child<QPushButton>("Отметить_1")->click();
    // This box becomes the "+" in column 5 of each new row, and the note goes to column 6.
    run.child<QCheckBox>("chkDlina")->setChecked(true);
    run.child<QLineEdit>("txtNote")->setText("забор");
    run.prompts.then(Answer::Ok);
    run.child<QPushButton>("OKButton")->click();
    EXPECT_EQ(run.prompts.messages().back().text, "Добавлено соединений: 3.");
    EXPECT_EQ(run.prompts.messages().back().icon, MessageIcon::Information);
    // Four ticks less the start make three rows, numbered anew in column 0, with the styles
    // preselected from the context.
    EXPECT_EQ(rowsOf(*run.lines, {0, 1, 2, 3, 4, 5, 6}),
              (QStringList{"1|П | 1|П | 2|пунктирная|красный|+|забор", "2|П | 1|П | 3|пунктирная|красный|+|забор",
                           "3|П | 1|П | 4|пунктирная|красный|+|забор"}));
    // The grid's current cell moves to the last row added.
    EXPECT_EQ(run.lines->row(), 3);
    EXPECT_EQ(run.lines->col(), 1);
    EXPECT_EQ(run.afterAdding, 1);
    // The flag must be down again after adding, or the grid would go on counting as being updated.
    EXPECT_FALSE(run.updating.isRaised());
}

TEST(ConnectionsDialog, CancelledWidthOrColourKeepsTheValue) {
    DialogRun run(2);
    run.remembered.sTxtLineW = QStringLiteral("0,7");
    ASSERT_TRUE(run.dialog->load());
    auto* type = run.child<QComboBox>("ICm1_2");
    auto* colour = run.child<QComboBox>("ICm1_3");
    // Two cancellations, used up in order: the width first, then the colour.
    run.prompts.then(ScriptedPrompts::Cancelled{}).then(ScriptedPrompts::Cancelled{});
    type->setCurrentIndex(type->count() - 1);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand. The last item of either combo is the one that asks for a value
    // of one's own.
    emit type->activated(type->count() - 1);
    colour->setCurrentIndex(colour->count() - 1);
    emit colour->activated(colour->count() - 1);
    EXPECT_EQ(type->currentText(), "пунктирная");
    EXPECT_EQ(colour->currentText(), "красный");
    EXPECT_EQ(run.remembered.sTxtLineW, "0,7");

    // The width comes back as text and the colour as a number, which the combo shows in decimal.
    // Just the width is remembered for later.
    run.prompts.then(QString("1,2")).then(255);
    type->setCurrentIndex(type->count() - 1);
    emit type->activated(type->count() - 1);
    colour->setCurrentIndex(colour->count() - 1);
    emit colour->activated(colour->count() - 1);
    EXPECT_EQ(type->currentText(), "1,2");
    EXPECT_EQ(colour->currentText(), "255");
    EXPECT_EQ(run.remembered.sTxtLineW, "1,2");
    run.child<QPushButton>("Отметить_1")->click();
    run.prompts.then(Answer::Ok);
    run.child<QPushButton>("OKButton")->click();
    // With two points and the start among them, one row is added, and it carries the entered width
    // and colour.
    EXPECT_EQ(rowsOf(*run.lines, {3, 4}), QStringList{"1,2|255"});
}

}  // namespace
}  // namespace veredan::testing
