// The drawing window as a user opens it: tab "Чертеж", F5.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTabBar>
#include <QTimer>

#include <cmath>
#include <memory>

#include "common/style_tables.h"
#include "document/element_numbers.h"
#include "drawing/drawing_command.h"
#include "drawing/drawing_view.h"
#include "drawing/point_table_fixture.h"
#include "platform/grid_model.h"
#include "platform/settings_store.h"
#include "shell/main_window.h"
#include "editor_fixture.h"
#include "shell/open_document.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// Rows of two parcels: parcel|name|x|y|symbol|colour|style|line colour|italic|underline.
QStringList twoParcelRows() {
    const QStringList symbols = pointSymbolMatchingNames();
    const QStringList styles{"сплошная",     "пунктирная",   "двойная",       "дв.пунктир",     "длин.пунктир",
                             "шир.пунктир",  "пунктир 1 т.", "пунктир 2 т.",  "стрелка влево",  "стрелка вправо", "1"};
    const QStringList colors{"черный", "красный", "голубой", "зеленый", "т.зеленый", "желтый"};
    QStringList rows;
    // Places the points on an ellipse reaching 40 units in x and 60 in y from the centre. The loop
    // runs to count inclusive and k wraps to 0, so the last row repeats the first and closes the
    // ring: count 8 gives nine rows, н1 to н8 and н1 again.
    const auto ring = [&](const QString& parcel, double cx, double cy, int count, int offset) {
        for (int i = 0; i <= count; ++i) {
            const int k = i % count;
            const double angle = 2 * 3.14159265358979 * k / count;
            // For example, k = 0 with offset 8 gives н9 at x 1040.00, y 2150.00, with colour 8 % 6
            // = 2, голубой, and line colour 9 % 6 = 3, зеленый. The line colour is one step ahead,
            // so it always differs from the point's.
            rows << QStringList{parcel, QStringLiteral("н%1").arg(k + 1 + offset),
                                QString::number(cx + 40 * std::cos(angle), 'f', 2),
                                QString::number(cy + 60 * std::sin(angle), 'f', 2), symbols[(k + offset) % symbols.size()],
                                colors[(k + offset) % colors.size()], styles[(k + offset) % styles.size()],
                                colors[(k + offset + 1) % colors.size()], k % 3 == 0 ? "+" : "", k % 4 == 0 ? "+" : ""}
                        .join('|');
        }
    };
    ring(QStringLiteral("50:01:0001:10"), 1000, 2000, 8, 0);
    // Offset 8 carries on the numbering and the style cycle after the first ring: the 15 distinct
    // points pass through all eleven line styles and all six colours. The centres are 150 apart in
    // y and each ring reaches at most 60, so the two do not overlap.
    ring(QStringLiteral("50:01:0001:11"), 1000, 2150, 7, 8);
    return rows;
}

// No answers are scripted here, because the test expects the drawing to open and close without a
// single message.
class DrawingViewWindow : public ::testing::Test {
protected:
    AppContext context() { return AppContext{home.path(), &settings, &prompts}; }
    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
};

TEST_F(DrawingViewWindow, F5OnTheDrawingTabShowsTheDrawingOverItsRaster) {
    Editor editor(context());
    editor.activate();
    editor.selectTab(QStringLiteral("Чертеж"));
    GridModel* points = editor.grid(QStringLiteral("ЧТочки"));
    ASSERT_NE(points, nullptr);
    fillRows(*points, twoParcelRows());

    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(QColor(235, 245, 255));
    {
        QPainter painter(&picture);
        painter.setPen(QColor(170, 180, 210));
        for (int x = 0; x < 400; x += 25) painter.drawLine(x, 0, x, 200);
    }
    const QString rasterPath = home.file(QStringLiteral("map.png"));
    // The file has to be on disk before F5, since the record below refers to the raster by its
    // path.
    ASSERT_TRUE(picture.save(rasterPath));
    const SelectedSectionCopy selected = SelectedCopyOf(editor.document->pages());
    RasterRecord* raster = editor.document->state().raster(selected.sectionIndex, selected.copy);
    // The record filled in next starts with the picture's height and width, 200 and 400. Its
    // ranges, 930 to 1070 and 1910 to 2230, enclose both rings, which stay within 960 to 1040 and
    // 1940 to 2210.
    ASSERT_NE(raster, nullptr);
    *raster = {200, 400, 930, 1070, 1910, 2230, {}, {}, rasterPath, true};

    QDir().mkpath(VEREDAN_ARTIFACTS_DIR);
    QString caption;
    bool saw = false;
    // The window is modal: a timer looks at it once it is up, then closes it.
    QTimer watcher;
    watcher.setInterval(10);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* view = dynamic_cast<frmView*>(QApplication::activeModalWidget());
        if (!view || !view->isVisible()) return;
        // Stopped first, because processEvents below would otherwise let the timer enter this
        // handler again.
        watcher.stop();
        saw = true;
        caption = view->windowTitle();
        view->resize(1000, 700);
        // Grabbed before keyABC is switched on; the second picture, taken after it, can be
        // compared with this one.
        view->grab().save(QStringLiteral(VEREDAN_ARTIFACTS_DIR "/drawing_view_raster.png"));
        view->toolbarAction(QStringLiteral("keyABC"))->setChecked(true);
        QApplication::processEvents();
        view->grab().save(QStringLiteral(VEREDAN_ARTIFACTS_DIR "/drawing_view.png"));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(view, &escape);
    });
    // Started before F5 is sent: sendEvent does not return until the window closes, and it is this
    // handler's Escape that closes it.
    watcher.start();
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(editor.document->pages().tabStrip(), &f5);
    EXPECT_TRUE(saw) << "F5 opened the drawing window";
    EXPECT_EQ(caption, "Чертеж - Просмотр чертежа");
    // Checked once the window has closed; the settings live in memory and start anew with each
    // fixture, so the entry comes from this run.
    EXPECT_TRUE(settings.contains("Settings", "ViewWidth"));
    EXPECT_TRUE(prompts.messages().empty()) << "nothing changed, nothing offered for write-back";
}

}  // namespace
}  // namespace veredan::testing
