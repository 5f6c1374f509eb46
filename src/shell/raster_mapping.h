#pragma once

#include "common/drawing_records.h"
#include "shell/files/document_interfaces.h"

namespace veredan {

// The raster of a section copy as the document keeps it and as the document
// file's raster line holds it: the same fourteen numbers, path and mark.
RasterRecord toRasterRecord(const DocumentFileRaster& raster);
DocumentFileRaster toDocumentFileRaster(const RasterRecord& raster);

}  // namespace veredan
