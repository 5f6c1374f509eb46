#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

namespace veredan {

// Reading a raster picture that someone else's plan names: only a regular
// file is opened (a FIFO or a device would hang or never end), its size is
// read before anything is decoded, and decoding is bounded. A picture larger
// than the decode bound is decoded reduced; its own pixel size is kept for
// the registration arithmetic. A picture beyond the hard bound is refused.
struct RasterPictureLimits {
    // Pixels decoded at most; a larger picture is read reduced to fit.
    std::int64_t decodedPixels = 40'000'000;
    // Pixels a picture may claim at all; beyond this it is refused unread.
    std::int64_t claimedPixels = 2'000'000'000;
    // Bound on any one allocation of the image reader, megabytes.
    int allocationMegabytes = 256;
    // Resolution a PDF's first page is rendered at.
    double pdfDotsPerInch = 200.0;
};

struct RasterPicture {
    QImage image;          // possibly reduced
    QSize pixelSize;       // the picture's own size
    int errorNumber = 0;   // 0 when the picture was read
    QString errorText;
    bool ok() const { return errorNumber == 0; }
};

// Error numbers in the messages: the file is missing or no regular file, the
// picture cannot be decoded, the picture is too large to read.
inline constexpr int kRasterFileNotFound = 53;
inline constexpr int kRasterInvalidPicture = 481;
inline constexpr int kRasterTooLarge = 7;

RasterPicture LoadRasterPicture(const QString& path, const RasterPictureLimits& limits = {});

}  // namespace veredan
