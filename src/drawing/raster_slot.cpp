/*
 * Clears a copy's raster record and tests whether a record's extent can be drawn.
 */
#include "drawing/raster_slot.h"

#include <cmath>

#include "document/document_state.h"

namespace veredan {

void ResetRasterSlot(DocumentState& state, int kind, int copy) {
    RasterRecord* raster = state.raster(kind, copy);
    if (!raster) return;
    RasterRecord empty;
    // The assignment below replaces the whole record, so the size must be carried over first.
    empty.pictureHeight = raster->pictureHeight;
    empty.pictureWidth = raster->pictureWidth;
    *raster = empty;
}

bool HasUsableRasterExtent(const RasterRecord& raster) {
    const double values[] = {raster.minX, raster.maxX, raster.minY, raster.maxY};
    for (double value : values) {
        // An extent from minus to plus infinity would pass the comparisons below.
        if (!std::isfinite(value)) return false;
    }
    return raster.minX < raster.maxX && raster.minY < raster.maxY;
}

}  // namespace veredan
