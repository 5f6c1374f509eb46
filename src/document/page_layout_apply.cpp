#include "document/page_layout_apply.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <climits>

namespace veredan {

namespace {

struct Dpi {
    double x;
    double y;
};

void applyGeometry(QWidget* w, const TwipGeometry& g, Dpi dpi) {
    const QRect old = w->geometry();
    const int left = g.left ? twipsToPixels(*g.left, dpi.x) : old.x();
    const int top = g.top ? twipsToPixels(*g.top, dpi.y) : old.y();
    const int width = g.width ? twipsToPixels(*g.width, dpi.x) : old.width();
    const int height = g.height ? twipsToPixels(*g.height, dpi.y) : old.height();
    w->setGeometry(left, top, std::max(width, 0), std::max(height, 0));
}

void applyLine(QWidget* w, const TwipLine& line, Dpi dpi) {
    const int x1 = twipsToPixels(std::min(line.x1, line.x2), dpi.x);
    const int x2 = twipsToPixels(std::max(line.x1, line.x2), dpi.x);
    const int thickness = std::max(w->height(), 1);
    w->setGeometry(x1, twipsToPixels(line.y, dpi.y) - thickness / 2, x2 - x1, thickness);
}

void setReadOnly(QWidget* w, bool readOnly) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setReadOnly(readOnly);
    else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) text->setReadOnly(readOnly);
    else if (auto* rich = qobject_cast<QTextEdit*>(w)) rich->setReadOnly(readOnly);
    else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->lineEdit()) combo->lineEdit()->setReadOnly(readOnly);
    }
}

}  // namespace

int twipsToPixels(int twips, double logicalDpi) {
    const double pixels = std::round(static_cast<double>(twips) * logicalDpi / 1440.0);
    return static_cast<int>(std::clamp(pixels, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

void applyRegionPlacements(const std::vector<RegionPlacement>& regions, const PageLayoutWidgets& widgets,
                           double dpiX, double dpiY) {
    for (const RegionPlacement& r : regions) {
        QWidget* w = widgets.region(r.region);
        if (!w) continue;
        applyGeometry(w, r.geometry, {dpiX, dpiY});
        if (r.visible) w->setVisible(*r.visible);
    }
}

void applyControlPlacements(const std::vector<ControlPlacement>& controls, const PageLayoutWidgets& widgets,
                            double dpiX, double dpiY) {
    for (const ControlPlacement& c : controls) {
        QWidget* w = widgets.control(c.element, c.role);
        if (!w) continue;
        if (c.placed) {
            if (c.line) applyLine(w, *c.line, {dpiX, dpiY});
            else applyGeometry(w, c.geometry, {dpiX, dpiY});
            if (c.enabled) w->setEnabled(*c.enabled);
            if (c.unlock) setReadOnly(w, false);
            if (c.lock) setReadOnly(w, true);
            if (c.toolTip) w->setToolTip(*c.toolTip);
        }
        w->setVisible(c.visible);
    }
}

void applyPageLayout(const PageLayoutResult& layout, const PageLayoutWidgets& widgets, double dpiX, double dpiY) {
    if (!layout.laidOut) return;
    applyRegionPlacements(layout.regions, widgets, dpiX, dpiY);
    applyControlPlacements(layout.controls, widgets, dpiX, dpiY);
}

}  // namespace veredan
