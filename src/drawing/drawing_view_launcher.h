#pragma once

#include "drawing/drawing_lists.h"

namespace veredan {

// Opens the drawing window modally over the collected lists: in viewing mode
// it draws the points, lines and registered raster of lViewSection/lViewCopy
// and lets the user change styles, editing the records in place and setting
// their `changed` flags; in raster mode it registers the copy's raster.
class DrawingViewLauncher {
public:
    virtual ~DrawingViewLauncher() = default;
    // Answers whether the user changed any style in the window.
    virtual bool show(DrawingLists& lists, bool rasterMode) = 0;
};

}  // namespace veredan
