// "Импорт координат из MapInfo" and "Импорт изображения из MapInfo" in the
// real window: MapInfo never runs beside the editor, so both say it is not
// open and leave the plan as it was.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "document/document_pages.h"
#include "editor_fixture.h"
#include "platform/grid_model.h"
#include "platform/settings_store.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// Takes a snapshot of the whole grid, fixed rows included, as one string a row with the cells
// joined by "|": a row of three cells "1", "", "5" gives "1||5". Two snapshots then compare as
// plain lists, and a failure prints the rows that differ.
QStringList tableRows(const GridModel& grid) {
    QStringList rows;
    for (int r = 0; r < grid.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.cols(); ++c) cells << grid.textMatrix(r, c);
        rows << cells.join('|');
    }
    return rows;
}

TEST(MapInfoMenu, BothItemsSayMapInfoIsNotOpenAndChangeNothing) {
    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
    Editor editor(AppContext{home.path(), &settings, &prompts});
    editor.activate();
    editor.document->pages().selectTab(editor.tabOf(QStringLiteral("Чертеж")));
    QWidget* table = editor.control(QStringLiteral("ЧТочки"));
    ASSERT_NE(table, nullptr);
    // The command is dispatched by its key, not clicked, so the test itself puts the focus in the
    // points table first. The assertion below ends the test early if the focus went elsewhere.
    QApplication::setActiveWindow(editor.window.get());
    table->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(editor.window->focusWidget(), table);
    GridModel* grid = editor.grid(QStringLiteral("ЧТочки"));
    ASSERT_NE(grid, nullptr);
    const QStringList pointsBefore = tableRows(*grid);
    const int pictureElement = editor.document->definition().НомерЗакладки(QStringLiteral("КРЧертежЧертеж"));
    ASSERT_GE(pictureElement, 0);
    const std::optional<QString> pictureBefore = editor.document->pages().fieldText(pictureElement);
    // Without a value here, the comparison at the end could pass on two empty optionals.
    ASSERT_TRUE(pictureBefore.has_value());
    const QDir rasters(home.file(QStringLiteral("Растры")));
    // A folder that does not exist lists as empty, so the later comparison holds whether or not
    // the folder is there, and fails if the picture command leaves a file in it.
    const QStringList rastersBefore = rasters.entryList(QDir::Files);

    // The coordinates: the question, the insertion options confirmed with OK, then the refusal.
    answer(prompts, Answer::Yes);
    // Both answers are queued before the command, which asks for them while it runs. The options
    // form between the two questions is not a prompt: the timer below confirms it.
    answer(prompts, Answer::Ok);
    QStringList forms;
    QTimer timer;
    // Runs inside the form's own event loop while the dispatch is still waiting. A tick that finds
    // no modal window, or one without an "OKButton", does nothing and leaves it to the next tick.
    QObject::connect(&timer, &QTimer::timeout, [&forms] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        auto* ok = modal->findChild<QPushButton*>(QStringLiteral("OKButton"));
        if (!ok) return;
        forms.append(modal->windowTitle());
        ok->click();
    });
    // Must start before the dispatch, which does not return until the form is closed.
    timer.start(20);
    editor.window->menuCommands().dispatch(QStringLiteral("ImpMI"));
    timer.stop();
    EXPECT_EQ(forms, QStringList{QStringLiteral("Параметры вставки")});
    // The prompts gather over both commands: the coordinates take places 0 and 1, the picture 2
    // and 3.
    ASSERT_EQ(prompts.asked().size(), 2);
    EXPECT_EQ(prompts.asked()[1], QStringLiteral("Программа MapInfo не открыта. Откройте программу, выделите нужную "
                                                 "область и повторите попытку."));
    EXPECT_EQ(editor.window->statusBar()->currentMessage(), QStringLiteral("Импорт не выполнен."));

    // The picture: the question, then the refusal.
    answer(prompts, Answer::Yes);
    answer(prompts, Answer::Ok);
    editor.window->menuCommands().dispatch(QStringLiteral("ImpPicMI"));
    ASSERT_EQ(prompts.asked().size(), 4);
    EXPECT_TRUE(prompts.asked()[2].startsWith(QStringLiteral("Импортировать изображение окна карты из MapInfo?")));
    EXPECT_EQ(prompts.asked()[3], QStringLiteral("Программа MapInfo не открыта. Откройте программу, активируйте окно "
                                                 "карты, установите масштаб, выберите нужный фрагмент карты, придайте "
                                                 "окну необходимые размеры и повторите попытку."));
    EXPECT_EQ(editor.window->statusBar()->currentMessage(),
              QStringLiteral("Ошибка вставки изображения окна карты из MapInfo."));
    EXPECT_TRUE(editor.window->grab().save(artifactPath(QStringLiteral("map_info_not_open.png"))));

    // From here on both commands are checked together: the table, the picture field and the folder
    // of rasters must match the snapshots taken before the first one.
    EXPECT_TRUE(prompts.allAnswered());
    EXPECT_EQ(tableRows(*grid), pointsBefore);
    EXPECT_EQ(editor.document->pages().fieldText(pictureElement), pictureBefore);
    EXPECT_EQ(rasters.entryList(QDir::Files), rastersBefore);
    // The flag and the title are checked separately, so a change mark left in the title fails the
    // test even when the flag is clear.
    EXPECT_FALSE(editor.window->isModified());
    EXPECT_FALSE(editor.title().contains(QStringLiteral("* - "))) << editor.title().toStdString();
}

}  // namespace
}  // namespace veredan::testing
