#pragma once

#include <QList>

#include "drawing/drawing_view.h"
#include "drawing/drawing_view_launcher.h"

namespace veredan {

// Opens frmView over the collected lists: the window is shown only when its
// load succeeds.
class DrawingViewWindowLauncher final : public DrawingViewLauncher {
public:
    // graphicKinds: per section kind, whether the kind has a drawing.
    DrawingViewWindowLauncher(DrawingViewServices services, QList<bool> graphicKinds, QWidget* parent)
        : m_services(std::move(services)), m_graphicKinds(std::move(graphicKinds)), m_parent(parent) {}
    bool show(DrawingLists& lists, bool rasterMode) override;

private:
    DrawingViewServices m_services;
    QList<bool> m_graphicKinds;
    QWidget* m_parent;
};

// The separate lines as the view draws them.
std::vector<StyledLine> StyledLinesOf(const std::vector<LineRecord>& lines);

}  // namespace veredan
