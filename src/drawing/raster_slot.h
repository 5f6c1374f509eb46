#pragma once

#include "common/drawing_records.h"

namespace veredan {

class DocumentState;

// Empties the raster of a section copy: no path, no registration points, not
// registered, extent 0. The picture's pixel size stays. A kind or copy
// outside the table changes nothing.
void ResetRasterSlot(DocumentState& state, int kind, int copy);

// A registered record whose extent can be drawn: every extent value finite,
// minimum below maximum on both axes. A record read from someone else's plan
// may break this; the view then treats its raster as one it cannot open.
bool HasUsableRasterExtent(const RasterRecord& raster);

}  // namespace veredan
