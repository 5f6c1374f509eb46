#pragma once

#include <QList>

#include "drawing/drawing_view.h"
#include "drawing/drawing_view_launcher.h"
#include "drawing/raster_insertion.h"

namespace veredan {

// Opens frmView over the collected lists: the window is shown only when its
// load succeeds. Styles changed in the window are in the lists afterwards,
// their records flagged changed.
class DrawingViewWindowLauncher final : public DrawingViewLauncher, public RasterRegistrationLauncher {
public:
    // graphicKinds: per section kind, whether the kind has a drawing.
    DrawingViewWindowLauncher(DrawingViewServices services, QList<bool> graphicKinds, QWidget* parent)
        : m_services(std::move(services)), m_graphicKinds(std::move(graphicKinds)), m_parent(parent) {}
    bool show(DrawingLists& lists, bool rasterMode) override;
    bool registerRaster(DrawingLists& lists, const QString& path) override;

private:
    // Runs the window; answers false when its load refused.
    bool run(DrawingLists& lists, bool rasterMode, DrawingViewServices services, bool& changed, bool& registered);

    DrawingViewServices m_services;
    QList<bool> m_graphicKinds;
    QWidget* m_parent;
};

// The separate lines as the view draws them.
std::vector<StyledLine> StyledLinesOf(const std::vector<LineRecord>& lines);

// Copies the style, colour and length mark of every line the window changed
// back into its record and flags the record changed.
void TakeChangedLines(const frmView& view, std::vector<LineRecord>& lines);

}  // namespace veredan
