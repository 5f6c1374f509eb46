#include "drawing/drawing_view_window_launcher.h"

namespace veredan {

std::vector<StyledLine> StyledLinesOf(const std::vector<LineRecord>& lines) {
    std::vector<StyledLine> styled;
    styled.reserve(lines.size());
    for (const LineRecord& line : lines) {
        styled.push_back({{{line.x1, line.y1}, {line.x2, line.y2}}, line.lineStyle, line.lineColor, line.showLength});
    }
    return styled;
}

bool DrawingViewWindowLauncher::show(DrawingLists& lists, bool rasterMode) {
    DrawingViewServices services = m_services;
    const int kind = lists.lViewSection;
    services.graphicSection = kind >= 0 && kind < m_graphicKinds.size() && m_graphicKinds[kind];
    frmView view(lists.pointRecords, StyledLinesOf(lists.lineRecords), lists.lViewSection, lists.lViewCopy, rasterMode,
                 services, m_parent);
    if (!view.load()) return false;
    view.exec();
    return view.viewChanged();
}

}  // namespace veredan
