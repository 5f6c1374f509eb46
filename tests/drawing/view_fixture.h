/*
 * Builds a drawing view that runs without a user or stored settings: a test fills the records,
 * calls open and then inspects the view and the fixture's counters. The fixture owns what the
 * services point to, so it has to outlive each view it opens and must stay at one address. PNG
 * files and raster records are prepared apart from each other and joined by the path given to
 * registerRaster.
 */
#pragma once

// A drawing view over records made in the test, with scripted prompts.

#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "document/document_state.h"
#include "drawing/drawing_view.h"
#include "platform/remembered_folders.h"
#include "platform/settings_store.h"
#include "support/scripted_prompts.h"

namespace veredan::testing {

// The name is x as text, so point(12.5, 3) is called "12.5"; QString::number keeps six significant
// digits, so larger x values can share a name.
inline PointRecord point(double x, double y, const char* symbol = "окружн.", const char* parcel = "A") {
    PointRecord p;
    p.x = x;
    p.y = y;
    p.symbol = QString::fromUtf8(symbol);
    p.parcelName = QString::fromUtf8(parcel);
    p.pointName = QString::number(x);
    p.lineStyle = QStringLiteral("сплошная");
    return p;
}

struct ViewFixture {
    ScriptedPrompts prompts;
    MemorySettingsStore settings;
    DocumentState document;
    RememberedFolders remembered;
    std::vector<PointRecord> points;
    std::vector<StyledLine> lines;
    bool graphicSection = true;
    QString registrationPath;
    int modifiedMarks = 0;
    static constexpr int kSection = 4;
    static constexpr int kCopy = 2;

    // graphicSection and registrationPath are read while this runs, so set them before the call.
    std::unique_ptr<frmView> open(bool rasterMode = false) {
        DrawingViewServices services;
        services.settings = &settings;
        services.prompts = &prompts;
        services.document = &document;
        services.tabCaption = QStringLiteral("Чертеж");
        // Captures this: marks made through the view are counted in the fixture, even after open
        // has returned.
        services.markModified = [this] { ++modifiedMarks; };
        services.graphicSection = graphicSection;
        services.remembered = &remembered;
        services.registrationPath = registrationPath;
        auto view = std::make_unique<frmView>(points, lines, kSection, kCopy, rasterMode, services);
        view->resize(640, 480);
        return view;
    }
    RasterRecord& raster() { return *document.raster(kSection, kCopy); }
    // The extent is 50 in X by 100 in Y, and X is north, so an image twice as wide as high fits
    // undistorted: 200 x 100 pixels give 0.5 m a pixel both ways.
    void registerRaster(const QString& path) {
        raster().filePath = path;
        raster().registered = true;
        raster().minX = 0;
        raster().maxX = 50;
        raster().minY = 0;
        raster().maxY = 100;
    }
};

// The file goes when dir is destroyed, so dir has to outlive the use of the returned path.
inline QString writePng(const QTemporaryDir& dir, QSize size, QColor color,
                        const QString& name = QStringLiteral("raster.png")) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    const QString path = dir.filePath(name);
    image.save(path, "PNG");
    return path;
}

}  // namespace veredan::testing
