/*
 * Opens the drawing window on two ring-shaped parcels, two styled lines and a gradient raster,
 * then saves the window and the rendered drawing as PNG files to be looked at. The painted picture
 * goes to a temporary file and its path into the document's raster record; the view is opened with
 * the same 4 and 1 that pick that record. The test checks that loading and saving succeed and that
 * the title is right, and compares no pixels.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "common/style_tables.h"
#include "document/document_state.h"
#include "drawing/drawing_view.h"
#include "platform/settings_store.h"
#include "support/scripted_prompts.h"

namespace veredan {
namespace {

// Two parcels whose points carry every symbol and every line style, a few
// separate lines with lengths, over a registered picture made here.
std::vector<PointRecord> twoParcels() {
    const QStringList symbols = pointSymbolMatchingNames();
    const QStringList styles{"сплошная", "пунктирная", "двойная",       "дв.пунктир",     "длин.пунктир", "шир.пунктир",
                             "пунктир 1 т.", "пунктир 2 т.", "стрелка влево", "стрелка вправо", "0,5",     "нет"};
    const QStringList colors{"черный", "красный", "голубой", "зеленый", "т.зеленый", "желтый"};
    std::vector<PointRecord> points;
    const auto ring = [&](const QString& parcel, double cx, double cy, int count, int offset) {
        // Runs one step past count, so the last point repeats the first and closes the contour:
        // with count 9, i = 9 gives k = 0 and a second н1.
        for (int i = 0; i <= count; ++i) {
            const int k = i % count;
            const double angle = 2 * 3.14159265358979 * k / count;
            PointRecord p;
            p.parcelName = parcel;
            p.pointName = QStringLiteral("н%1").arg(k + 1 + offset);
            p.x = cx + 40 * std::cos(angle);
            p.y = cy + 60 * std::sin(angle);
            // The offset carries the lists on where the first ring stopped: offset 9 starts the
            // second ring at styles[9], and the 17 distinct points reach all 12 styles. The modulo
            // wraps a list that runs out.
            p.symbol = symbols[(k + offset) % symbols.size()];
            p.pointColor = colors[(k + offset) % colors.size()];
            p.lineStyle = styles[(k + offset) % styles.size()];
            p.lineColor = colors[(k + offset + 1) % colors.size()];
            p.italic = k % 3 == 0;
            p.underline = k % 4 == 0;
            points.push_back(p);
        }
    };
    ring(QStringLiteral("50:01:0001:10"), 0, 0, 9, 0);
    ring(QStringLiteral("50:01:0001:11"), 0, 150, 8, 9);
    points[2].symbol += QStringLiteral(" 12");  // a radius circle
    return points;
}

TEST(DrawingViewScreenshot, TwoParcelsAllSymbolsAndStylesOverARaster) {
    QTemporaryDir dir;
    QImage picture(400, 200, QImage::Format_RGB32);
    {
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, 400, 200);
        gradient.setColorAt(0, QColor(235, 245, 255));
        gradient.setColorAt(1, QColor(255, 245, 220));
        painter.fillRect(picture.rect(), gradient);
        painter.setPen(QColor(180, 180, 200));
        for (int x = 0; x < 400; x += 25) painter.drawLine(x, 0, x, 200);
    }
    const QString path = dir.filePath("map.png");
    ASSERT_TRUE(picture.save(path));

    testing::ScriptedPrompts prompts;
    MemorySettingsStore settings;
    DocumentState document;
    RasterRecord& raster = *document.raster(4, 1);
    // The ranges -70 to 70 and -90 to 250 leave a margin round both rings, which span -40 to 40 in
    // x and -60 to 210 in y.
    raster = {200, 400, -70, 70, -90, 250, {}, {}, path, true};
    std::vector<PointRecord> points = twoParcels();
    std::vector<StyledLine> lines{{{{-60, -80}, {-60, 240}}, "стрелка вправо", "красный", true},
                                  {{{60, 75}, {-60, 75}}, "2", "т.зеленый", true}};
    DrawingViewServices services;
    services.settings = &settings;
    services.prompts = &prompts;
    services.document = &document;
    services.tabCaption = QStringLiteral("Чертеж");
    frmView view(points, lines, 4, 1, false, services);
    ASSERT_TRUE(view.load());
    view.resize(900, 620);
    view.toolbarAction("keyABC")->setChecked(true);
    view.show();
    // Layout and paint events are still queued after show; handling them here lets the window
    // settle before it is grabbed.
    QApplication::processEvents();
    // QImage::save creates no folders, so the target has to exist first.
    QDir().mkpath(VEREDAN_ARTIFACTS_DIR);
    const QImage shot = view.grab().toImage();
    EXPECT_TRUE(shot.save(QStringLiteral(VEREDAN_ARTIFACTS_DIR "/drawing_view_window.png")));
    const QImage drawing = view.renderPicture();
    EXPECT_TRUE(drawing.save(QStringLiteral(VEREDAN_ARTIFACTS_DIR "/drawing_view_picture.png")));
    EXPECT_EQ(view.windowTitle(), "Чертеж - Просмотр чертежа");
    view.reject();
}

}  // namespace
}  // namespace veredan
