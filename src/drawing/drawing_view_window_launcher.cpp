/*
 * Runs the drawing window over the collected lists and brings its results back. The separate lines
 * go in as StyledLine copies and return through TakeChangedLines, matched by index. Both show and
 * registerRaster go through run and differ in the mode, the services and which result they answer;
 * if the load is refused, both answer false.
 */
#include "drawing/drawing_view_window_launcher.h"

#include "common/plane_geometry.h"

namespace veredan {

std::vector<StyledLine> StyledLinesOf(const std::vector<LineRecord>& lines) {
    std::vector<StyledLine> styled;
    styled.reserve(lines.size());
    for (const LineRecord& line : lines) {
        styled.push_back({{{line.x1, line.y1}, {line.x2, line.y2}}, line.lineStyle, line.lineColor, line.showLength});
    }
    return styled;
}

void TakeChangedLines(const frmView& view, std::vector<LineRecord>& lines) {
    const std::vector<StyledLine>& styled = view.lines();
    for (std::size_t j = 0; j < lines.size() && j < styled.size(); ++j) {
        if (!view.lineChanged(j)) continue;
        LineRecord& line = lines[j];
        line.lineStyle = styled[j].style;
        line.lineColor = styled[j].color;
        line.showLength = styled[j].showLength;
        // The length is kept only while it is shown; otherwise it is reset to 0.
        line.length = line.showLength ? ComputeLineLength(line) : 0.0;
        line.changed = true;
    }
}

bool DrawingViewWindowLauncher::run(DrawingLists& lists, bool rasterMode, DrawingViewServices services, bool& changed,
                                    bool& registered) {
    const int kind = lists.lViewSection;
    // A kind outside the table counts as having no drawing, which leaves the view's style combos
    // disabled.
    services.graphicSection = kind >= 0 && kind < m_graphicKinds.size() && m_graphicKinds[kind];
    frmView view(lists.pointRecords, StyledLinesOf(lists.lineRecords), lists.lViewSection, lists.lViewCopy, rasterMode,
                 services, m_parent);
    if (!view.load()) return false;
    view.exec();
    TakeChangedLines(view, lists.lineRecords);
    changed = view.viewChanged();
    registered = view.rasterRegistered();
    return true;
}

bool DrawingViewWindowLauncher::show(DrawingLists& lists, bool rasterMode) {
    bool changed = false;
    bool registered = false;
    run(lists, rasterMode, m_services, changed, registered);
    return changed;
}

bool DrawingViewWindowLauncher::registerRaster(DrawingLists& lists, const QString& path) {
    // The path is set in a copy, so a later show does not see it.
    DrawingViewServices services = m_services;
    services.registrationPath = path;
    bool changed = false;
    bool registered = false;
    run(lists, true, services, changed, registered);
    return registered;
}

}  // namespace veredan
