/*
 * Converts a raster record between the document's form, with nested points, and the file's flat
 * form. The two functions mirror each other and keep no state, so a field added to one must be
 * added to the other, or its value is lost between loading and saving.
 */
#include "shell/raster_mapping.h"

namespace veredan {

RasterRecord toRasterRecord(const DocumentFileRaster& raster) {
    RasterRecord record;
    record.pictureHeight = raster.pictureHeight;
    record.pictureWidth = raster.pictureWidth;
    record.minX = raster.extentMinX;
    record.maxX = raster.extentMaxX;
    record.minY = raster.extentMinY;
    record.maxY = raster.extentMaxY;
    // The order inside the braces matters: plan X, plan Y, then picture Y before picture X.
    // Swapped numbers would still compile and would misplace the raster.
    record.point1 = {raster.point1PlanX, raster.point1PlanY, raster.point1PictureY, raster.point1PictureX};
    record.point2 = {raster.point2PlanX, raster.point2PlanY, raster.point2PictureY, raster.point2PictureX};
    record.filePath = raster.path;
    record.registered = raster.registered;
    return record;
}

// Here the points are assigned by name, which shows the member order the braces above rely on.
DocumentFileRaster toDocumentFileRaster(const RasterRecord& record) {
    DocumentFileRaster raster;
    raster.pictureHeight = record.pictureHeight;
    raster.pictureWidth = record.pictureWidth;
    raster.extentMinX = record.minX;
    raster.extentMaxX = record.maxX;
    raster.extentMinY = record.minY;
    raster.extentMaxY = record.maxY;
    raster.point1PlanX = record.point1.planX;
    raster.point1PlanY = record.point1.planY;
    raster.point1PictureY = record.point1.pictureY;
    raster.point1PictureX = record.point1.pictureX;
    raster.point2PlanX = record.point2.planX;
    raster.point2PlanY = record.point2.planY;
    raster.point2PictureY = record.point2.pictureY;
    raster.point2PictureX = record.point2.pictureX;
    raster.path = record.filePath;
    raster.registered = record.registered;
    return raster;
}

}  // namespace veredan
