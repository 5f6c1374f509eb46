// The drawing window as a user works in it: inserting and registering a
// raster from the menu, selecting and restyling a point, and adding lines
// with F9 on the lines table.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <functional>
#include <vector>

#include "drawing/drawing_command.h"
#include "drawing/drawing_view.h"
#include "drawing/point_table_fixture.h"
#include "editor_fixture.h"
#include "platform/grid_model.h"
#include "platform/grid_view.h"
#include "platform/settings_store.h"
#include "support/scripted_prompts.h"
#include "support/watching_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// Sends a press and then a release straight to the widget. sendEvent returns only after the target
// has handled the event, so when this function returns the click is complete and the next step may
// rely on its effect.
void mouseClick(QWidget* target, QPointF at) {
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // Qt reports in buttons() what is still held after the event: the left button during the
        // press, nothing once it is released.
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
}

// A key press alone is sent, with no release. The tests use it as the last step on a drawing
// window, because the call that opened the window returns only after its modal loop ends.
void pressEscape(QWidget* target) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &escape);
}

// Runs `work` on the first modal window of type T once it is up.
template <typename T>
class ModalWatcher {
public:
    // Must be constructed before the call that opens the window. That call blocks in the window's
    // own event loop, and the timer fires inside that loop. The work therefore has to close the
    // window itself, or the opening call never returns.
    explicit ModalWatcher(std::function<void(T&)> work) : m_work(std::move(work)) {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // With no modal window the cast gives null, and a modal window of another type does
            // too. In both cases the timer goes on polling.
            auto* window = dynamic_cast<T*>(QApplication::activeModalWidget());
            if (!window || !window->isVisible()) return;
            // Stopped before the work runs: the work may call processEvents, and a timer still
            // running would start the same work again from inside itself.
            m_timer.stop();
            // Set before the work, so it tells that the window came up, not that the work ran to
            // its end.
            seen = true;
            m_work(*window);
        });
        m_timer.start();
    }
    bool seen = false;

private:
    std::function<void(T&)> m_work;
    QTimer m_timer;
};

// The context hands out pointers to the fixture's settings and prompts. Every Editor is a local of
// a test body, so it is destroyed before the members it points to.
class DrawingInteractionWindow : public ::testing::Test {
protected:
    AppContext context() { return AppContext{home.path(), &settings, &prompts}; }
    QString status(Editor& editor) const { return editor.window->statusBar()->currentMessage(); }
    TempHome home;
    MemorySettingsStore settings;
    WatchingPrompts prompts;
};

// The clicks and the typed coordinates give a scale of 1. Between the clicks lie 800 pixels across
// and 600 down, against 800 units of Y (2000 to 2800) and 600 of X (5000 to 5600). The clicked
// points sit 100 pixels inside the picture's edges, so the expected bounds lie 100 units further
// out: X 4900 to 5700, Y 1900 to 2900.
TEST_F(DrawingInteractionWindow, InsertedRasterIsRegisteredByTwoClicks) {
    Editor editor(context());
    editor.activate();
    editor.selectTab(QStringLiteral("Чертеж"));
    QImage picture(1000, 800, QImage::Format_RGB32);
    picture.fill(QColor(240, 244, 250));
    {
        // The inner scope destroys the painter, which ends painting on the image before it is
        // saved. The lines run every 100 pixels, so both points clicked later, (100, 100) and
        // (900, 700), fall on crossings.
        QPainter painter(&picture);
        painter.setPen(QPen(QColor(120, 140, 200), 3));
        for (int x = 0; x <= 1000; x += 100) painter.drawLine(x, 0, x, 800);
        for (int y = 0; y <= 800; y += 100) painter.drawLine(0, y, 1000, y);
    }
    const QString path = home.file(QStringLiteral("plan.png"));
    ASSERT_TRUE(picture.save(path));
    QDir().mkpath(VEREDAN_ARTIFACTS_DIR);

    prompts.script.thenFiles({path});
    // Answers are queued up front because the whole registration runs inside the dispatch below. X
    // comes before Y for each click: 5000 and 2000 for the first, 5600 and 2800 for the second.
    prompts.script.then(QString("5000")).then(QString("2000")).then(QString("5600")).then(QString("2800"));
    prompts.script.then(Answer::Yes);
    QImage withCrosses;
    QString caption;
    ModalWatcher<frmView> watcher([&](frmView& view) {
        view.resize(900, 700);
        QApplication::processEvents();
        caption = view.windowTitle();
        // The window is grabbed at the moment the closing question is asked, when both points have
        // been placed and the registration is not yet finished.
        prompts.beforeMessage = [&](const QString& text) {
            if (text.startsWith("Завершить регистрацию растра")) withCrosses = view.grab().toImage();
        };
        // Drawn after the resize and before the clicks are mapped, so the positions belong to the
        // picture at its new size.
        view.renderPicture();
        mouseClick(view.picture(), view.widgetPositionOf(100, 100));
        mouseClick(view.picture(), view.widgetPositionOf(900, 700));
        // The callback holds a reference to this view, so it is removed before the window closes
        // and cannot run for a later message.
        prompts.beforeMessage = nullptr;
        EXPECT_EQ(view.statusText(3), "Готово.");
        pressEscape(&view);
    });
    editor.window->menuCommands().dispatch(QStringLiteral("InsPic"));
    ASSERT_TRUE(watcher.seen) << "the drawing window opened for registration";
    EXPECT_EQ(caption, "Чертеж - Вставка растра");
    EXPECT_TRUE(prompts.script.allAnswered());
    EXPECT_EQ(status(editor), "Готово.");
    const SelectedSectionCopy selected = SelectedCopyOf(editor.document->pages());
    const RasterRecord& raster = *editor.document->state().raster(selected.sectionIndex, selected.copy);
    EXPECT_TRUE(raster.registered);
    EXPECT_EQ(raster.filePath, path);
    EXPECT_NEAR(raster.minX, 4900, 1e-6);
    EXPECT_NEAR(raster.maxX, 5700, 1e-6);
    EXPECT_NEAR(raster.minY, 1900, 1e-6);
    EXPECT_NEAR(raster.maxY, 2900, 1e-6);
    EXPECT_TRUE(editor.window->isModified());
    // Stays null if the closing question never came up, since only that message triggers the grab.
    ASSERT_FALSE(withCrosses.isNull());
    withCrosses.save(QStringLiteral(VEREDAN_ARTIFACTS_DIR "/registration.png"));
    // Counts pixels of exactly (255, 0, 0) over the whole grab. The test picture is painted in
    // pale and mid blues, so it adds none of its own.
    int red = 0;
    for (int y = 0; y < withCrosses.height(); ++y)
        for (int x = 0; x < withCrosses.width(); ++x) red += withCrosses.pixelColor(x, y) == QColor(255, 0, 0) ? 1 : 0;
    EXPECT_GE(red, 8) << "two red crosses";
}

TEST_F(DrawingInteractionWindow, AClickedPointTakesANewColourIntoTheTable) {
    Editor editor(context());
    editor.activate();
    editor.selectTab(QStringLiteral("Чертеж"));
    GridModel* points = editor.grid(QStringLiteral("ЧТочки"));
    ASSERT_NE(points, nullptr);
    // The fifth row repeats the first and closes the ring. The fields start at grid column 1,
    // which puts the name in column 2 and the point's colour in column 6.
    fillRows(*points, {"50:01:1|н1|100|200|окружн.|черный|сплошная|черный",
                       "50:01:1|н2|100|260|окружн.|черный|сплошная|черный",
                       "50:01:1|н3|160|260|окружн.|черный|сплошная|черный",
                       "50:01:1|н4|160|200|окружн.|черный|сплошная|черный",
                       "50:01:1|н1|100|200|окружн.|черный|сплошная|черный"});
    QDir().mkpath(VEREDAN_ARTIFACTS_DIR);
    prompts.script.then(Answer::Yes);  // keep the changes in the tables
    ModalWatcher<frmView> watcher([&](frmView& view) {
        view.resize(900, 700);
        view.toolbarAction(QStringLiteral("keyABC"))->setChecked(true);
        QApplication::processEvents();
        view.renderPicture();
        // The horizontal argument is the table's Y and the vertical one its X: н3 has x 160 and y
        // 260, so the call takes (260, 160).
        mouseClick(view.picture(), view.widgetPositionOf(260, 160));  // н3
        // The index counts from zero: 2 is the third row, н3.
        EXPECT_EQ(view.selection(), (ViewSelection{2, -1}));
        QComboBox* colour = view.styleCombo(1);
        const int red = colour->findText(QStringLiteral("красный"));
        colour->setCurrentIndex(red);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
        // signal is emitted by hand to stand for that choice.
        emit colour->activated(red);
        QApplication::processEvents();
        view.grab().save(QStringLiteral(VEREDAN_ARTIFACTS_DIR "/selection.png"));
        EXPECT_EQ(view.windowTitle(), "Чертеж* - Просмотр чертежа");
        pressEscape(&view);
    });
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    // Returns only after the watcher's Escape has closed the drawing, so the checks below see the
    // tables after the write-back.
    QApplication::sendEvent(editor.document->pages().tabStrip(), &f5);
    ASSERT_TRUE(watcher.seen);
    EXPECT_TRUE(prompts.script.allAnswered());
    ASSERT_FALSE(prompts.script.messages().empty());
    EXPECT_EQ(prompts.script.messages().back().text,
              "В графическом окне были внесены изменения. Сохранить эти изменения в таблицах?");
    // Only н3 turns red. Both н1 rows, the start and the end of the ring, keep their colour.
    EXPECT_EQ(rowsOf(*points, {2, 6}), (QStringList{"н1|черный", "н2|черный", "н3|красный", "н4|черный", "н1|черный"}));
    EXPECT_TRUE(editor.window->isModified());
}

// The keys were in the note's editor when the drawing opened; the write-back
// addresses the restyled point's row last and leaves every editor hidden:
// what is typed next reaches no cell.
TEST_F(DrawingInteractionWindow, AfterTheWriteBackNoEditorIsShownAndTheKeysStayWithTheTable) {
    Editor editor(context());
    editor.activateOn(QStringLiteral("Чертеж"));
    GridView& view = *editor.view(QStringLiteral("ЧТочки"));
    GridModel& points = *view.gridModel();
    fillRows(points, {"50:01:1|н1|100|200|окружн.|черный|сплошная|черный",
                      "50:01:1|н2|100|260|окружн.|черный|сплошная|черный",
                      "50:01:1|н3|160|260|окружн.|черный|сплошная|черный"});
    // The rows above fill eight fields, so this column lies beyond them.
    const int note = 11;
    Editor::clickCell(view, 1, note);
    QLineEdit& text = *editor.document->pages().overlayTextEditor();
    ASSERT_EQ(editor.window->focusWidget(), &text) << "the click placed the note's editor";
    prompts.script.then(Answer::Yes);  // keep the changes in the tables
    ModalWatcher<frmView> watcher([&](frmView& drawing) {
        drawing.resize(900, 700);
        QApplication::processEvents();
        drawing.renderPicture();
        mouseClick(drawing.picture(), drawing.widgetPositionOf(260, 160));  // н3
        QComboBox* colour = drawing.styleCombo(1);
        const int red = colour->findText(QStringLiteral("красный"));
        colour->setCurrentIndex(red);
        emit colour->activated(red);
        pressEscape(&drawing);
    });
    // F5 goes to the note's editor, not to the tab strip, so the drawing opens while the editor
    // holds the focus.
    Editor::press(&text, Qt::Key_F5, Qt::NoModifier);
    ASSERT_TRUE(watcher.seen);
    EXPECT_TRUE(prompts.script.allAnswered());
    // Grid row 3 is н3, index 2 in the drawing, because the grid counts its data rows from 1.
    // Without this write the checks below would prove nothing.
    ASSERT_EQ(points.textMatrix(3, 6), QStringLiteral("красный")) << "the write-back wrote the point's row";
    // The window's event loop runs once before the user's next key.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);

    QStringList shown;
    // The search takes in nested children. isVisible is also false when a parent is hidden, so
    // what counts is what the user could see.
    for (QWidget* widget : editor.document->pages().fieldFrame()->findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        const bool overlay = name == QLatin1String("txtEdit") || name == QLatin1String("ICm1") ||
                             name == QLatin1String("CmU2") || name == QLatin1String("CmT");
        if (overlay && widget->isVisible()) shown << name;
    }
    EXPECT_TRUE(shown.isEmpty()) << "shown after the write-back: " << shown.join(", ").toStdString();
    EXPECT_EQ(editor.window->focusWidget(), &view) << "the keys stay with the table";
    const std::vector<int> columns = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // Taken after the write-back, so the new colour is not a difference. The columns include the
    // note's, where the editor stood.
    const QString before = rowsOf(points, columns).join(QLatin1Char('\n'));
    // The key code is 0 and the letter travels as the event's text, as for a character with no key
    // code of its own.
    Editor::press(editor.window->focusWidget(), 0, Qt::NoModifier, QStringLiteral("Ж"));
    EXPECT_EQ(rowsOf(points, columns).join(QLatin1Char('\n')), before) << "a key typed reaches no cell";
}

// Marking the first point joins it to the two others: three points give н1 to н2 and н1 to н3, but
// no line from н2 to н3.
TEST_F(DrawingInteractionWindow, F9OnTheLinesTableAddsConnections) {
    Editor editor(context());
    editor.activate();
    editor.selectTab(QStringLiteral("Чертеж"));
    GridModel* points = editor.grid(QStringLiteral("ЧТочки"));
    ASSERT_NE(points, nullptr);
    fillRows(*points, {"50:01:1|н1|100|200", "50:01:1|н2|100|260", "50:01:1|н3|160|260"});
    prompts.script.then(Answer::Ok);  // "Добавлено соединений: 2."
    ModalWatcher<QDialog> watcher([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Добавить дополнительные соединения");
        dialog.findChild<QPushButton*>(QStringLiteral("Отметить_1"))->click();
        QDir().mkpath(VEREDAN_ARTIFACTS_DIR);
        dialog.grab().save(QStringLiteral(VEREDAN_ARTIFACTS_DIR "/connections.png"));
        dialog.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
        // Cancel comes after OK has added the lines and closes the dialog; the rows checked below
        // show that it does not take them back.
        dialog.findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
    });
    // QApplication::focusWidget gives null while no window of the application is active, so the
    // window is activated before the focus is set and read.
    QApplication::setActiveWindow(editor.window.get());
    editor.view(QStringLiteral("ЧЛинии"))->setFocus(Qt::OtherFocusReason);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    Editor::press(focused, Qt::Key_F9, Qt::NoModifier);
    ASSERT_TRUE(watcher.seen) << "F9 opened the connections dialog";
    EXPECT_TRUE(prompts.script.allAnswered());
    EXPECT_EQ(prompts.script.messages().back().text, "Добавлено соединений: 2.");
    GridModel* lines = editor.grid(QStringLiteral("ЧЛинии"));
    EXPECT_EQ(rowsOf(*lines, {0, 1, 2}), (QStringList{"1|50:01:1 | н1|50:01:1 | н2", "2|50:01:1 | н1|50:01:1 | н3"}));
    EXPECT_TRUE(editor.window->isModified());
    EXPECT_TRUE(editor.title().contains('*')) << editor.title().toStdString();
}

}  // namespace
}  // namespace veredan::testing
