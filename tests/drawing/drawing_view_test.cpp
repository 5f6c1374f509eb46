/*
 * Drives the drawing window as a user would, through keys, wheel turns and toolbar actions, and
 * checks its zoom, scroll position, texts and prompts. The fixture holds the points, raster
 * record, settings and scripted prompts; the window tests fill these first, then open the view and
 * call load, which may ask something through a prompt. Answers are therefore queued with then
 * before the call that will ask, and the collected messages show afterwards what was asked.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <cmath>

#include "document/document_state.h"
#include "drawing/drawing_view.h"
#include "platform/settings_store.h"
#include "support/scripted_prompts.h"
#include "view_fixture.h"

namespace veredan {
namespace {

using testing::point;
using testing::ViewFixture;
using testing::writePng;


// sendEvent delivers the event before it returns, so the caller can check the result on its next
// line and the event can live on the stack.
void press(QWidget* target, Qt::Key key, const QString& text = {}) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &event);
}

TEST(SinglePointHasScale, RadiusTextsGiveAScale) {
    struct Case {
        const char* symbol;
        bool scale;
    };
    // The words радиус and окружн. alone give no scale, and neither does 0, but радиус with
    // something after it does, even an x that is no number, and in capitals too.
    const Case cases[] = {
        {"радиус 2,5", true}, {"2,5", true},      {"Радиус", false}, {"РАДИУС x", true}, {"точка", false},
        {"окружн.", false},   {"", false},        {"0", false},      {"abc", false},     {"окружн. 3", true},
    };
    for (const Case& c : cases) {
        PointRecord p;
        p.symbol = QString::fromUtf8(c.symbol);
        EXPECT_EQ(SinglePointHasScale(p), c.scale) << c.symbol;
    }
}

TEST(DrawingView, LoadOpensOrRefuses) {
    {
        ViewFixture f;
        f.points = {point(10, 10, "радиус 2,5")};
        auto view = f.open();
        EXPECT_TRUE(view->load());
        EXPECT_EQ(view->windowTitle(), "Чертеж - Просмотр чертежа");
        EXPECT_EQ(view->statusText(3), "Готово.");
        EXPECT_FALSE(view->toolbarAction("keyClose")->isEnabled()) << "no raster to delete";
        EXPECT_TRUE(f.prompts.messages().empty());
    }
    {
        ViewFixture f;
        // A lone point with a plain symbol has no scale to fit the view to, so load refuses after
        // a single message.
        f.points = {point(10, 10, "точка")};
        f.prompts.then(Answer::Ok);
        auto view = f.open();
        EXPECT_FALSE(view->load());
        ASSERT_EQ(f.prompts.messages().size(), 1u);
        EXPECT_TRUE(f.prompts.messages()[0].text.startsWith("Просмотр не может быть выполнен"));
        EXPECT_FALSE(view->isVisible());
    }
}

TEST(DrawingView, RasterOnlyOpensWithItsDeleteButton) {
    QTemporaryDir dir;
    ViewFixture f;
    f.registerRaster(writePng(dir, {20, 10}, Qt::green));
    auto view = f.open();
    ASSERT_TRUE(view->load());
    EXPECT_TRUE(view->toolbarAction("keyClose")->isEnabled());
    const QImage picture = view->renderPicture();
    // With no points the raster alone sets the view, so the middle of the rendered picture must
    // fall on it.
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(Qt::green));

    f.prompts.then(Answer::Yes);
    view->toolbarAction("keyClose")->trigger();
    EXPECT_FALSE(f.raster().registered);
    EXPECT_EQ(f.modifiedMarks, 1);
}

TEST(DrawingView, UnreadableRegisteredRasterAsksToDeleteIt) {
    QTemporaryDir dir;
    struct Case {
        const char* what;
        bool brokenExtent;
        Answer answer;
    };
    for (const Case c : {Case{"missing file, kept", false, Answer::No}, Case{"missing file, deleted", false, Answer::Yes},
                         Case{"inverted extent", true, Answer::Yes}}) {
        ViewFixture f;
        // Two points at different places still make a drawing once the raster is gone, so load can
        // succeed after Yes.
        f.points = {point(0, 0), point(10, 10)};
        // The broken extent comes with a readable file, which keeps the two causes of failure
        // apart.
        if (c.brokenExtent) {
            f.registerRaster(writePng(dir, {20, 10}, Qt::green));
            f.raster().minX = 60;  // above maxX
        } else {
            f.registerRaster(dir.filePath("gone.png"));
        }
        f.prompts.then(c.answer);
        auto view = f.open();
        // Yes removes the record, marks the document modified once and lets load go on; No keeps
        // the record and makes load fail.
        EXPECT_EQ(view->load(), c.answer == Answer::Yes) << c.what;
        ASSERT_EQ(f.prompts.messages().size(), 1u) << c.what;
        EXPECT_TRUE(f.prompts.messages()[0].text.startsWith("Произошла ошибка при открытии растра: ")) << c.what;
        EXPECT_TRUE(f.prompts.messages()[0].text.endsWith(" Удалить растр из раздела?")) << c.what;
        EXPECT_EQ(f.raster().registered, c.answer != Answer::Yes) << c.what;
        EXPECT_EQ(f.modifiedMarks, c.answer == Answer::Yes ? 1 : 0) << c.what;
    }
}

TEST(DrawingView, KeysScrollZoomAndClose) {
    ViewFixture f;
    f.points = {point(0, 0), point(100, 100)};
    auto view = f.open();
    ASSERT_TRUE(view->load());
    // Three presses of Left below move the other bar to -300, so a press is worth 100; eleven
    // would make 1100, and the bar holds at 1000.
    for (int i = 0; i < 11; ++i) press(view.get(), Qt::Key_Down);
    EXPECT_EQ(view->verticalBar()->value(), 1000);
    for (int i = 0; i < 3; ++i) press(view->horizontalBar(), Qt::Key_Left);
    EXPECT_EQ(view->horizontalBar()->value(), -300) << "the window sees keys before its controls";

    press(view.get(), Qt::Key_Equal, "=");
    EXPECT_FLOAT_EQ(view->zoom(), static_cast<float>(1 / 1.5));
    press(view.get(), Qt::Key_Underscore, "_");
    press(view.get(), Qt::Key_Minus, "-");
    // The expected value repeats the steps with their rounding to float: from about 0.667, "_"
    // leads back to about 1 and "-" on to 1.5.
    EXPECT_FLOAT_EQ(view->zoom(), static_cast<float>(static_cast<float>(1 / 1.5) * 1.5) * 1.5f);

    // 1.5 to the power 250 is about 1e44, past the largest float of about 3.4e38, so unchecked
    // steps would end at infinity. The zoom has to stop within one step of that limit.
    for (int i = 0; i < 250; ++i) press(view.get(), Qt::Key_Minus, "-");
    EXPECT_TRUE(std::isfinite(view->zoom()));
    EXPECT_GT(view->zoom(), std::numeric_limits<float>::max() / 1.5f);

    press(view.get(), Qt::Key_Escape);
    EXPECT_FALSE(view->viewChanged());
    for (const char* key : {"ViewLeft", "ViewTop", "ViewWidth", "ViewHeight", "ViewState"}) {
        EXPECT_TRUE(f.settings.contains("Settings", key)) << key;
    }
}

TEST(DrawingView, ZoomInStopsAtAMillimetreAndTheWheelCountsNotches) {
    ViewFixture f;
    f.points = {point(0, 0), point(100, 100)};
    auto view = f.open();
    ASSERT_TRUE(view->load());
    // 400 divisions by 1.5 would come to less than 1e-70, which a float turns into zero, so the
    // zoom has to stop by itself long before the loop ends.
    for (int i = 0; i < 400; ++i) view->Увеличить();
    const float stopped = view->zoom();
    view->Увеличить();
    EXPECT_EQ(view->zoom(), stopped) << "zooming in has stopped";
    // A 100 m drawing shown across about 110 m: a millimetre is a zoom near 1e-5.
    EXPECT_GT(stopped, 1e-6f);
    EXPECT_LT(stopped, 1e-4f);
    const QImage picture = view->renderPicture();
    EXPECT_FALSE(picture.isNull());

    auto view2 = f.open();
    ASSERT_TRUE(view2->load());
    const auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view2.get(), &event);
    };
    // A wheel notch is 120 units: two turns of 40 make 80 and leave the zoom at 1, and the third
    // completes the notch. The view has to keep the remainder between events for this.
    wheel(40);
    wheel(40);
    EXPECT_FLOAT_EQ(view2->zoom(), 1.0f);
    wheel(40);
    EXPECT_FLOAT_EQ(view2->zoom(), static_cast<float>(1 / 1.5));
    // Two whole notches the other way, through 1 to 1.5, with no remainder left from the turns
    // before.
    wheel(-240);
    EXPECT_FLOAT_EQ(view2->zoom(), static_cast<float>(static_cast<float>(1 / 1.5) * 1.5) * 1.5f);
}

TEST(DrawingView, RasterModeReadsThePictureSizeOrRefuses) {
    QTemporaryDir dir;
    {
        ViewFixture f;
        f.raster().filePath = writePng(dir, {30, 20}, Qt::green);
        auto view = f.open(true);
        ASSERT_TRUE(view->load());
        EXPECT_EQ(view->windowTitle(), "Чертеж - Вставка растра");
        // The copy's record changes only when the registration succeeds.
        EXPECT_EQ(f.raster().pictureWidth, 0);
        EXPECT_EQ(f.raster().pictureHeight, 0);
        EXPECT_EQ(view->statusText(3), "Выделите 2 точки на растре и укажите их координаты.");
        EXPECT_FALSE(view->toolbarAction("keyABC")->isEnabled());
    }
    {
        ViewFixture f;
        f.raster().filePath = dir.path();  // a folder, not a picture
        f.prompts.then(Answer::Ok);
        auto view = f.open(true);
        EXPECT_FALSE(view->load());
        ASSERT_EQ(f.prompts.messages().size(), 1u);
        EXPECT_TRUE(f.prompts.messages()[0].text.startsWith("Произошла ошибка при вставке растра."));
    }
}

}  // namespace
}  // namespace veredan
