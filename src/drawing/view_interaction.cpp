#include "drawing/view_interaction.h"

#include <algorithm>
#include <cmath>

#include "common/numbers.h"
#include "common/plane_geometry.h"

namespace veredan {

double HitTolerance(double pictureWorldWidth, double picturePixelWidth, double screenPixelWidth) {
    if (!(picturePixelWidth > 0) || !(screenPixelWidth > 0)) return 0.0;
    return std::abs(pictureWorldWidth) * screenPixelWidth / (picturePixelWidth * 280.0);
}

ViewSelection HitTestDrawing(const std::vector<PointRecord>& points, std::span<const StyledLine> lines, double x,
                             double y, double t) {
    ViewSelection hit;
    const int count = static_cast<int>(points.size());
    for (int i = 0; i < count; ++i) {
        const PointRecord& p = points[static_cast<std::size_t>(i)];
        if (std::abs(x - p.y) < t && std::abs(y - p.x) < t) {
            hit.point = i;
            return hit;
        }
    }
    PointRecord click;
    click.x = y;
    click.y = x;
    for (std::size_t j = 0; j < lines.size(); ++j) {
        const WorldSegment& s = lines[j].segment;
        if (ComputePointToSegmentDistance(s.start.x, s.start.y, s.end.x, s.end.y, click) < t) {
            hit.segment = count + static_cast<int>(j);
            return hit;
        }
    }
    for (int i = 0; i < count; ++i) {
        const int partner = points[static_cast<std::size_t>(i)].linkIndex;
        if (partner < 0 || partner >= count) continue;
        const PointRecord& a = points[static_cast<std::size_t>(i)];
        const PointRecord& b = points[static_cast<std::size_t>(partner)];
        if (ComputePointToSegmentDistance(a.x, a.y, b.x, b.y, click) < t) {
            hit.segment = i;
            return hit;
        }
    }
    return hit;
}

int PanBarValue(int value, int minimum, int maximum, double from, double to, double span, bool horizontal) {
    if (!(span > 0)) return value;
    const double steps = (to - from) / span * ((maximum - minimum) / 2.0);
    const double wanted = horizontal ? value - steps : value + steps;
    if (!std::isfinite(wanted)) return wanted > 0 ? maximum : minimum;
    const double clamped = std::clamp(RoundHalfEven(wanted, 0), double(minimum), double(maximum));
    return static_cast<int>(clamped);
}

ViewSelection NextPanelSelection(ViewSelection current, const std::vector<PointRecord>& points,
                                 std::size_t lineCount) {
    const int count = static_cast<int>(points.size());
    const int lines = static_cast<int>(lineCount);
    if (count == 0 && lines == 0) return current;
    if (current.point >= 0 && count > 0) return {(current.point + 1) % count, -1};
    if (current.point < 0 && current.segment < 0) {
        if (count > 0) return {0, -1};
        return {-1, 0};
    }
    if (current.segment >= count && lines > 0) return {-1, count + (current.segment - count + 1) % lines};
    if (current.segment >= 0 && current.segment < count) {
        for (int step = 1; step <= count; ++step) {
            const int i = (current.segment + step) % count;
            const int partner = points[static_cast<std::size_t>(i)].linkIndex;
            if (partner >= 0 && partner < count) return {-1, i};
        }
    }
    return current;
}

QString PointerPanelText(const QString& axis, double value, bool rasterMode) {
    return axis + QStringLiteral(" = ") + NumberToText(RoundHalfEven(value, 2)) +
           (rasterMode ? QStringLiteral(" пиксел") : QStringLiteral(" м"));
}

}  // namespace veredan
