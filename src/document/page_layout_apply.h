#pragma once

#include <vector>

#include "document/page_layout.h"

class QWidget;

namespace veredan {

// Converts twips to pixels at a logical DPI (1440 twips to the inch), rounded to the nearest pixel.
int twipsToPixels(int twips, double logicalDpi);

// Finds the widgets a layout moves. Answers nullptr for a region or control
// that does not exist; the apply step then skips it.
class PageLayoutWidgets {
public:
    virtual ~PageLayoutWidgets() = default;
    virtual QWidget* region(PageRegion region) const = 0;
    virtual QWidget* control(int element, PageControlRole role) const = 0;
};

// Applies computed placements to widgets, converting twips to pixels: geometry
// (what is not given is kept), a separator's line (centred on its height, the
// widget keeping its own thickness), enabled state, editability, tool tip and
// visibility, in this order.
void applyRegionPlacements(const std::vector<RegionPlacement>& regions, const PageLayoutWidgets& widgets,
                           double dpiX, double dpiY);
void applyControlPlacements(const std::vector<ControlPlacement>& controls, const PageLayoutWidgets& widgets,
                            double dpiX, double dpiY);

// Both of the above for one layout result; nothing happens for a layout that did not run.
void applyPageLayout(const PageLayoutResult& layout, const PageLayoutWidgets& widgets, double dpiX, double dpiY);

}  // namespace veredan
