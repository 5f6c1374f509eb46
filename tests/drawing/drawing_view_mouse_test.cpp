// The drawing view under the mouse and its style controls, driven through
// the picture's mouse events, the combos and the toolbar.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

#include "drawing/drawing_view_window_launcher.h"
#include "view_fixture.h"

namespace veredan {
namespace {

using testing::point;
using testing::ScriptedPrompts;
using testing::ViewFixture;
using testing::writePng;

// A move reports no button of its own. The held argument is the state after the event, so a drag
// passes LeftButton on its moves and a release passes NoButton. sendEvent delivers at once, so
// callers can check the view on the next line.
void mouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButtons held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void click(frmView& view, QPointF at) {
    mouse(view.picture(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(view.picture(), QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// Shows the view and paints it once, so picture coordinates are known.
void showPainted(frmView& view) {
    // The order matters: the pending events lay the window out at its shown size, and only then is
    // the picture rendered for it.
    view.show();
    QApplication::processEvents();
    view.renderPicture();
}

// Two parcels of a drawing and one separate line between them.
ViewFixture drawingFixture() {
    ViewFixture f;
    // The last point repeats the first and closes the contour. Contour segments share the index of
    // a point record, 0 to 3, and separate lines are numbered after them, so the one line here is
    // segment 4. Adding a point would shift the 4 and 5 used in the tests below.
    f.points = {point(0, 0), point(0, 100), point(100, 100), point(0, 0)};
    f.points[1].pointColor = QStringLiteral("красный");
    f.points[2].pointColor = QStringLiteral("255");
    f.lines = {{{{50, 0}, {50, 100}}, QStringLiteral("пунктирная"), QStringLiteral("синий"), false}};
    return f;
}

TEST(DrawingViewMouse, AClickSelectsWhatLiesUnderItAndShowsThePointer) {
    ViewFixture f = drawingFixture();
    auto view = f.open();
    ASSERT_TRUE(view->load());
    showPainted(*view);

    // widgetPositionOf takes the horizontal plan Y first and the vertical X second, the reverse of
    // point(x, y). So (100, 0) hits points[1], which was made with x 0 and y 100.
    click(*view, view->widgetPositionOf(100, 0));
    // A selection is a point index and a segment index, with -1 for none.
    EXPECT_EQ(view->selection(), (ViewSelection{1, -1}));
    EXPECT_EQ(view->styleCombo(1)->currentText(), "красный");
    EXPECT_TRUE(view->styleCombo(0)->isEnabled());
    EXPECT_FALSE(view->styleCombo(2)->isEnabled()) << "a point has no line style";

    click(*view, view->widgetPositionOf(30, 50));  // on the separate line, off every point
    EXPECT_EQ(view->selection(), (ViewSelection{-1, 4}));
    EXPECT_EQ(view->styleCombo(2)->currentText(), "пунктирная");
    EXPECT_TRUE(view->toolbarAction("keyMetr")->isEnabled());

    click(*view, view->widgetPositionOf(60, 20));  // empty ground
    EXPECT_EQ(view->selection(), (ViewSelection{-1, -1}));
    EXPECT_EQ(view->statusText(3), "Готово.");
    EXPECT_FALSE(view->styleCombo(1)->isEnabled());

    mouse(view->picture(), QEvent::MouseMove, view->widgetPositionOf(25, 75), Qt::NoButton);
    EXPECT_EQ(view->statusText(1), "X = 75 м");
    EXPECT_EQ(view->statusText(2), "Y = 25 м");
    EXPECT_FALSE(view->viewChanged()) << "selecting changes nothing";
}

TEST(DrawingViewMouse, DraggingPansAndKeepsTheGrabbedPlaceUnderThePointer) {
    ViewFixture f = drawingFixture();
    auto view = f.open();
    ASSERT_TRUE(view->load());
    showPainted(*view);
    const QPointF grabbed = view->widgetPositionOf(50, 20);
    const QPointF quarterRight = grabbed + QPointF(view->picture()->width() / 4.0, 0);
    mouse(view->picture(), QEvent::MouseButtonPress, grabbed, Qt::LeftButton);
    mouse(view->picture(), QEvent::MouseMove, grabbed + QPointF(30, 0), Qt::LeftButton);
    mouse(view->picture(), QEvent::MouseMove, quarterRight, Qt::LeftButton);
    mouse(view->picture(), QEvent::MouseButtonRelease, quarterRight, Qt::NoButton);
    // A full picture width is worth 1000 bar units, so a quarter gives 250, negative because the
    // picture is pulled to the right. The 30 pixel move on the way adds nothing: the result
    // depends on the distance from press to release.
    EXPECT_EQ(view->horizontalBar()->value(), -250);
    EXPECT_EQ(view->verticalBar()->value(), 0);
    // Asked before the repaint, so the conversion must already follow the new bar values. Asking
    // again after renderPicture catches a drawing that places things differently from the drag.
    const QPointF now = view->widgetPositionOf(50, 20);
    EXPECT_NEAR(now.x(), quarterRight.x(), 1.0) << "the grabbed place stays under the pointer";
    view->renderPicture();
    EXPECT_NEAR(view->widgetPositionOf(50, 20).x(), quarterRight.x(), 1.0) << "and the next drawing agrees";

    // Far past the range: the pan stops at its end.
    const QPointF start = view->widgetPositionOf(50, 20);
    mouse(view->picture(), QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (int step = 1; step <= 6; ++step) {
        mouse(view->picture(), QEvent::MouseMove, start + QPointF(step * 400.0, -step * 400.0), Qt::LeftButton);
    }
    mouse(view->picture(), QEvent::MouseButtonRelease, start + QPointF(2400, -2400), Qt::NoButton);
    // Screen y grows downwards, so the negative steps drag upwards. Dragging right lowers the
    // horizontal bar and dragging up raises the vertical one, each to its end at 1000 from the
    // middle.
    EXPECT_EQ(view->horizontalBar()->value(), -1000);
    EXPECT_EQ(view->verticalBar()->value(), 1000);
    EXPECT_EQ(view->selection(), (ViewSelection{-1, -1})) << "the press selected nothing; the drag changed nothing";
}

TEST(DrawingViewMouse, TheThirdPanelStepsTheSelection) {
    ViewFixture f;
    for (int i = 0; i < 5; ++i) f.points.push_back(point(i * 10, 0));
    auto view = f.open();
    ASSERT_TRUE(view->load());
    showPainted(*view);
    // Point 4 is the last of five, so the next step has to wrap round to 0.
    view->setSelection({4, -1});
    view->SB2_PanelClick(3);
    EXPECT_EQ(view->selection(), (ViewSelection{0, -1}));
    view->SB2_PanelClick(2);
    EXPECT_EQ(view->selection(), (ViewSelection{0, -1})) << "only the third panel steps";
    view->SB2_PanelClick(3);
    EXPECT_EQ(view->selection(), (ViewSelection{1, -1}));
}

// --- registration -----------------------------------------------------------

struct RegistrationRun {
    // Members are destroyed in reverse order, and that order is needed: the view goes first, then
    // the fixture it was opened from, and last the temporary directory, which deletes the picture
    // file with it.
    QTemporaryDir dir;
    ViewFixture f;
    std::unique_ptr<frmView> view;

    RegistrationRun() {
        // The file is written and its path stored before the view is opened. The size 1000 by 800
        // is what the expected extents below are worked out from.
        f.registrationPath = writePng(dir, {1000, 800}, QColor(200, 220, 240), QStringLiteral("plan.png"));
        view = f.open(true);
    }
    // Loading is kept out of the constructor so that a test can first put an older raster into the
    // fixture. Failure is returned because gtest's ASSERT macros need a function returning void;
    // callers wrap the call in ASSERT_TRUE.
    bool start() {
        if (!view->load()) return false;
        showPainted(*view);
        return true;
    }
    // A click at a picture pixel counted from the bottom-left.
    void clickPixel(double column, double row) { click(*view, view->widgetPositionOf(column, row)); }
};

TEST(RasterRegistrationView, TwoClicksWithTheirCoordinatesRegisterTheRaster) {
    RegistrationRun run;
    ASSERT_TRUE(run.start());
    // Replies are queued before the click because the questions are asked while the click is being
    // handled. Each point takes X and then Y, and the second point is followed by a confirmation.
    run.f.prompts.then(QString("5000")).then(QString("2000"));
    run.clickPixel(100, 100);
    EXPECT_EQ(run.view->registrationPointCount(), 1);
    // A hand that shakes a little while clicking still takes the point.
    const QPointF second = run.view->widgetPositionOf(900, 700);
    run.f.prompts.then(QString("5600")).then(QString("2800")).then(Answer::Yes);
    // One pixel of movement between press and release must still count as a click and not as the
    // start of a pan.
    mouse(run.view->picture(), QEvent::MouseButtonPress, second, Qt::LeftButton);
    mouse(run.view->picture(), QEvent::MouseMove, second + QPointF(1, 1), Qt::LeftButton);
    mouse(run.view->picture(), QEvent::MouseButtonRelease, second + QPointF(1, 1), Qt::NoButton);

    EXPECT_TRUE(run.f.prompts.allAnswered());
    EXPECT_TRUE(run.view->rasterRegistered());
    const RasterRecord& raster = run.f.raster();
    EXPECT_TRUE(raster.registered);
    EXPECT_EQ(raster.filePath, run.f.registrationPath);
    EXPECT_EQ(raster.pictureWidth, 1000);
    EXPECT_EQ(raster.pictureHeight, 800);
    // Rows 100 to 700 cover X 5000 to 5600, so a pixel is one metre and the bottom edge lies at
    // 5000 - 100 = 4900, the top at 4900 + 800 = 5700. Columns give Y from 2000 - 100 = 1900 to
    // 1900 + 1000 = 2900. The tolerance of 5 allows for the shaken second click.
    EXPECT_NEAR(raster.minX, 4900, 5.0);
    EXPECT_NEAR(raster.maxX, 5700, 5.0);
    EXPECT_NEAR(raster.minY, 1900, 5.0);
    EXPECT_NEAR(raster.maxY, 2900, 5.0);
    // The whole registration marks the document as modified once, not once for each point.
    EXPECT_EQ(run.f.modifiedMarks, 1);
    EXPECT_EQ(run.view->statusText(3), "Готово.");
    EXPECT_TRUE(run.view->toolbarAction("keyClose")->isEnabled());
    EXPECT_TRUE(run.view->isVisible()) << "the view stays open as a drawing";
}

TEST(RasterRegistrationView, ExactPixelsGiveTheExactExtent) {
    RegistrationRun run;
    ASSERT_TRUE(run.start());
    run.f.prompts.then(QString("5000,5")).then(QString("2000")).then(QString("5600,5")).then(QString("2800"));
    run.f.prompts.then(Answer::Yes);
    run.clickPixel(100, 100);
    run.clickPixel(900, 700);
    const RasterRecord& raster = run.f.raster();
    ASSERT_TRUE(raster.registered);
    // Without the shake the extent is exact. The half metre typed with a decimal comma moves both
    // X edges alike, 5000.5 - 100 = 4900.5, and leaves Y alone.
    EXPECT_NEAR(raster.minX, 4900.5, 1e-6);
    EXPECT_NEAR(raster.maxX, 5700.5, 1e-6);
    EXPECT_NEAR(raster.minY, 1900, 1e-6);
    EXPECT_NEAR(raster.maxY, 2900, 1e-6);
    EXPECT_DOUBLE_EQ(raster.point1.planX, 5000.5);
}

TEST(RasterRegistrationView, AnswersThatDoNotRegisterLeaveTheRecord) {
    const QString swapped = QStringLiteral(
        "Регистрация растра не выполнена, т.к. введенные координаты не соответствуют положению точек на растре "
        "(координата X должна расти вверх, координата Y - вправо). Выполните регистрацию растра заново.");
    struct Case {
        const char* what;
        std::vector<ScriptedPrompts::Reply> replies;
        int pointsLeft;
        bool open;
        QString warning;
    };
    using R = testing::ScriptedPrompts::Reply;
    // No discards both points and lets the user begin again, while Cancel closes the view with
    // both still held. Swapped X puts 5600 at row 100 and 5000 at row 700, so X would fall
    // upwards; it is refused after the Yes, and the extra Ok answers the warning. Cancelling a
    // coordinate drops only the point being entered, so the first click stays.
    const Case cases[] = {
        {"No: start again", {R(QString("5000")), R(QString("2000")), R(QString("5600")), R(QString("2800")), R(Answer::No)},
         0, true, {}},
        {"Cancel: the view closes", {R(QString("5000")), R(QString("2000")), R(QString("5600")), R(QString("2800")),
                                     R(Answer::Cancel)}, 2, false, {}},
        {"swapped X: refused", {R(QString("5600")), R(QString("2000")), R(QString("5000")), R(QString("2800")),
                                R(Answer::Yes), R(Answer::Ok)}, 0, true, swapped},
        {"cancelled X drops the second point", {R(QString("5000")), R(QString("2000")), R(ScriptedPrompts::Cancelled{})},
         1, true, {}},
        {"cancelled Y drops it too", {R(QString("5000")), R(QString("2000")), R(QString("5600")),
                                      R(ScriptedPrompts::Cancelled{})}, 1, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegistrationRun run;
        // The old record has a path and an extent that these clicks could not produce, so any
        // overwriting shows up in the checks below.
        RasterRecord old;
        old.filePath = QStringLiteral("old.png");
        old.registered = true;
        old.minX = 1;
        old.maxX = 2;
        old.minY = 1;
        old.maxY = 2;
        run.f.raster() = old;
        ASSERT_TRUE(run.start());
        for (const auto& reply : c.replies) run.f.prompts.then(reply);
        run.clickPixel(100, 100);
        run.clickPixel(900, 700);
        // A reply left in the queue would mean that the dialogue ended earlier than the row
        // describes.
        EXPECT_TRUE(run.f.prompts.allAnswered());
        EXPECT_EQ(run.view->registrationPointCount(), c.pointsLeft);
        EXPECT_EQ(run.view->isVisible(), c.open);
        EXPECT_EQ(run.f.raster().filePath, "old.png") << "the old raster stays";
        EXPECT_EQ(run.f.raster().maxX, 2);
        // The view's own flag stays false although the old record says registered: it tells
        // whether this view has completed a registration.
        EXPECT_FALSE(run.view->rasterRegistered());
        EXPECT_EQ(run.f.modifiedMarks, 0);
        if (!c.warning.isEmpty()) {
            ASSERT_FALSE(run.f.prompts.messages().empty());
            EXPECT_EQ(run.f.prompts.messages().back().text, c.warning);
            EXPECT_EQ(run.f.prompts.messages().back().icon, MessageIcon::Exclamation);
        }
    }
}

TEST(RasterRegistrationView, ANonNumberIsAskedAgain) {
    RegistrationRun run;
    ASSERT_TRUE(run.start());
    // An empty answer counts as a non-number and is asked again, unlike a cancelled question,
    // which drops the point. That makes three questions for X before the first one for Y.
    run.f.prompts.then(QString("пять")).then(QString("")).then(QString("5000")).then(QString("2000"));
    run.clickPixel(100, 100);
    EXPECT_EQ(run.view->registrationPointCount(), 1);
    const QStringList asked = run.f.prompts.asked();
    EXPECT_EQ(asked.count("Введите координату X точки:"), 3);
    EXPECT_EQ(asked.count("Введите координату Y точки:"), 1);
}

TEST(RasterRegistrationView, PointerShowsPixels) {
    RegistrationRun run;
    ASSERT_TRUE(run.start());
    // Before registration the pointer is shown in raster pixels with the axes named as on the
    // plan: X is the row counted from the bottom, Y the column.
    mouse(run.view->picture(), QEvent::MouseMove, run.view->widgetPositionOf(250, 400), Qt::NoButton);
    EXPECT_EQ(run.view->statusText(1), "X = 400 пиксел");
    EXPECT_EQ(run.view->statusText(2), "Y = 250 пиксел");
}

TEST(RasterRegistrationView, DeletingWhereNoRasterIsRefused) {
    ViewFixture f = drawingFixture();
    auto view = f.open();
    ASSERT_TRUE(view->load());
    f.prompts.then(Answer::Ok);
    // Enabled by hand so that the trigger reaches the handler whatever state loading left the
    // button in; the refusal tested here is the handler's own.
    view->toolbarAction("keyClose")->setEnabled(true);
    view->toolbarAction("keyClose")->trigger();
    ASSERT_EQ(f.prompts.messages().size(), 1u);
    EXPECT_EQ(f.prompts.messages()[0].text,
              "В этот раздел растр не был вставлен, поэтому функция удаления растра не выполнима.");
    EXPECT_EQ(f.modifiedMarks, 0);
}

// --- style controls ---------------------------------------------------------

void choose(QComboBox* combo, int index) {
    // Qt emits activated only when a user picks an entry, not when the index is set from code, so
    // the signal is sent by hand to imitate a real choice.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// The last entry of each style combo is the one that asks for a value of the user's own: a radius,
// a palette colour or a line width.
int last(QComboBox* combo) { return combo->count() - 1; }

TEST(DrawingViewStyles, ControlsShowTheSelectionWithoutChangingIt) {
    ViewFixture f = drawingFixture();
    auto view = f.open();
    ASSERT_TRUE(view->load());
    // The colour 255 is shown through the last entry, with the number as its text. Selecting it
    // must not count as choosing that entry, or the palette would open and the record change.
    view->setSelection({2, -1});  // colour 255
    EXPECT_EQ(view->styleCombo(1)->currentIndex(), last(view->styleCombo(1)));
    EXPECT_EQ(view->styleCombo(1)->currentText(), "255");
    view->setSelection({1, -1});
    EXPECT_EQ(view->styleCombo(1)->currentText(), "красный");
    EXPECT_FALSE(view->viewChanged());
    EXPECT_FALSE(f.points[1].changed);
    EXPECT_EQ(f.points[2].pointColor, "255");
}

TEST(DrawingViewStyles, PaletteAndWidthAnswers) {
    struct Case {
        const char* what;
        int combo;
        ViewSelection selection;
        ScriptedPrompts::Reply reply;
        QString expected;        // the selected record's colour or style afterwards
        QString rememberedWidth;
        bool changed;
    };
    using Cancelled = ScriptedPrompts::Cancelled;
    // Combo 1 is the colour and combo 2 the line style. A palette answer is stored as decimal
    // text, a width exactly as typed, comma included. Cancelled and blank answers leave both the
    // record and the remembered width alone; an accepted width replaces the remembered one.
    const Case cases[] = {
        {"palette cancelled", 1, {1, -1}, Cancelled{}, "красный", "1,5", false},
        {"palette colour", 1, {1, -1}, 255, "255", "1,5", true},
        {"palette on the separate line", 1, {-1, 4}, 65280, "65280", "1,5", true},
        {"width 0,5", 2, {-1, 4}, QString("0,5"), "0,5", "0,5", true},
        {"width cancelled", 2, {-1, 4}, Cancelled{}, "пунктирная", "1,5", false},
        {"width blank", 2, {-1, 4}, QString("  "), "пунктирная", "1,5", false},
        {"width for a contour segment", 2, {-1, 0}, QString("0,3"), "0,3", "0,3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewFixture f = drawingFixture();
        // Differs from every width typed in the table, so a change of the remembered width cannot
        // go unnoticed.
        f.remembered.sTxtLineW = QStringLiteral("1,5");
        auto view = f.open();
        ASSERT_TRUE(view->load());
        view->setSelection(c.selection);
        f.prompts.then(c.reply);
        QComboBox* combo = view->styleCombo(c.combo);
        choose(combo, last(combo));
        EXPECT_TRUE(f.prompts.allAnswered());
        QString value;
        // The value lives in one of three places: a point's colour in its record, a separate
        // line's colour or style in the view's own lines, and a contour segment's style in the
        // point record with the same index.
        if (c.selection.point >= 0) value = f.points[c.selection.point].pointColor;
        else if (c.selection.segment >= 4) value = c.combo == 1 ? view->lines()[0].color : view->lines()[0].style;
        else value = f.points[c.selection.segment].lineStyle;
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(combo->currentText(), c.expected) << "the combo shows the value, never the last entry";
        EXPECT_EQ(f.remembered.sTxtLineW, c.rememberedWidth);
        EXPECT_EQ(view->viewChanged(), c.changed);
        EXPECT_EQ(view->windowTitle(), c.changed ? "Чертеж* - Просмотр чертежа" : "Чертеж - Просмотр чертежа");
        // The index not in use is -1, so std::max picks the valid one: {1, -1} gives record 1 and
        // {-1, 0} gives record 0.
        const bool flagged = c.selection.segment >= 4 ? view->lineChanged(0)
                                                      : f.points[std::max(c.selection.point, c.selection.segment)].changed;
        EXPECT_EQ(flagged, c.changed);
    }
}

TEST(DrawingViewStyles, TypedTextsAndToolbarFlags) {
    ViewFixture f = drawingFixture();
    auto view = f.open();
    ASSERT_TRUE(view->load());
    view->setSelection({-1, 4});
    // Editing the text is enough to apply it, with no Enter needed, which is why an unusable text
    // has to be ignored at this stage.
    view->styleCombo(2)->setEditText("-1");
    EXPECT_EQ(view->lines()[0].style, "пунктирная") << "-1 reads as 0 and is ignored";
    EXPECT_FALSE(view->viewChanged());
    view->styleCombo(2)->setEditText("2");
    EXPECT_EQ(view->lines()[0].style, "2");

    view->toolbarAction("keyMetr")->trigger();
    EXPECT_TRUE(view->lines()[0].showLength);
    EXPECT_TRUE(view->lineChanged(0));
    EXPECT_EQ(view->windowTitle(), "Чертеж* - Просмотр чертежа");

    view->setSelection({1, -1});
    view->toolbarAction("keyItalic")->trigger();
    view->toolbarAction("keyUnder")->trigger();
    EXPECT_TRUE(f.points[1].italic);
    EXPECT_TRUE(f.points[1].underline);
    choose(view->styleCombo(0), view->styleCombo(0)->findText("точка"));
    EXPECT_EQ(f.points[1].symbol, "точка");
    EXPECT_TRUE(f.points[1].changed);
    // The change mark belongs to the selected record alone; neighbours on the same contour stay
    // unmarked.
    EXPECT_FALSE(f.points[0].changed);

    // The last symbol entry asks for a radius and stores the bare number as the symbol text.
    f.prompts.then(QString("2,5"));
    choose(view->styleCombo(0), last(view->styleCombo(0)));
    EXPECT_EQ(f.prompts.asked().last(), "Введите радиус окружности в метрах:");
    EXPECT_EQ(f.points[1].symbol, "2,5");
}

TEST(DrawingViewStyles, ALineWidthTypedIntoTheComboIsText) {
    ViewFixture f = drawingFixture();
    auto view = f.open();
    ASSERT_TRUE(view->load());
    view->setSelection({-1, 4});
    QLineEdit* text = view->styleCombo(2)->lineEdit();
    text->clear();
    for (const QString& typed : {QString("1"), QString("+"), QString("-"), QString("5")}) {
        // The key code is 0, so only the text tells the line edit what to insert. The characters
        // go in one by one, as from a keyboard, because plus and minus are the ones the view could
        // take for zooming.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
        QApplication::sendEvent(text, &press);
    }
    EXPECT_EQ(text->text(), "1+-5");
    EXPECT_FLOAT_EQ(view->zoom(), 1.0f) << "no zoom key was taken from the typing";
    EXPECT_EQ(view->lines()[0].style, "1+-5");
}

TEST(DrawingViewStyles, ChangedSeparateLinesGoBackIntoTheirRecords) {
    ViewFixture f = drawingFixture();
    f.lines.push_back({{{0, 0}, {30, 40}}, QStringLiteral("сплошная"), QStringLiteral("черный"), false});
    // The records stand in the same order as the fixture's lines, since changes are carried back
    // by index.
    std::vector<LineRecord> records(2);
    records[0].lineStyle = QStringLiteral("пунктирная");
    records[1] = {QStringLiteral("ЧЛинии"), 2, false, 0, 0, 30, 40, {}, QStringLiteral("сплошная"),
                  QStringLiteral("черный"), false, 0, 0, 0, 0};
    auto view = f.open();
    ASSERT_TRUE(view->load());
    // Four points come first in the numbering, so segment 5 is the second separate line, index 1.
    view->setSelection({-1, 5});
    view->styleCombo(2)->setEditText("0,8");
    view->toolbarAction("keyMetr")->trigger();
    TakeChangedLines(*view, records);
    EXPECT_FALSE(records[0].changed) << "an untouched line stays as it was";
    EXPECT_EQ(records[0].lineStyle, "пунктирная");
    EXPECT_TRUE(records[1].changed);
    EXPECT_EQ(records[1].lineStyle, "0,8");
    EXPECT_TRUE(records[1].showLength);
    // The length is filled in from the end points, sqrt(30 * 30 + 40 * 40) = 50; the record was
    // built without that value.
    EXPECT_DOUBLE_EQ(records[1].length, 50.0);
}

TEST(DrawingViewStyles, ASectionWithoutADrawingKeepsTheCombosDisabled) {
    ViewFixture f = drawingFixture();
    // Set before the view is opened, so that it loads as a section without a drawing.
    f.graphicSection = false;
    auto view = f.open();
    ASSERT_TRUE(view->load());
    // One selection of each kind: a point, a separate line and a contour segment. In a section
    // with a drawing the point would enable the symbol combo.
    for (ViewSelection selection : {ViewSelection{1, -1}, ViewSelection{-1, 4}, ViewSelection{-1, 0}}) {
        view->setSelection(selection);
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(view->styleCombo(i)->isEnabled()) << i;
    }
}

}  // namespace
}  // namespace veredan
