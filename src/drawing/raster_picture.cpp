/*
 * Turns a path into a decoded image or a numbered failure. A PDF has its first page rendered,
 * anything else goes through QImageReader, and both routes keep the same order: learn the full
 * size, refuse it above claimedPixels, reduce it with decodeSize, then decode. The full size
 * travels in pixelSize even when the image is smaller.
 */
#include "drawing/raster_picture.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPdfDocument>

#include <cmath>

namespace veredan {

namespace {

// The image stays null and pixelSize invalid, so a caller has to test ok() before using either.
RasterPicture failure(int number, const QString& text) {
    RasterPicture picture;
    picture.errorNumber = number;
    picture.errorText = text;
    return picture;
}

// The size to decode a picture of `size` at: itself, or reduced to fit the
// pixel bound with its shape kept.
QSize decodeSize(QSize size, std::int64_t decodedPixels) {
    // Widened before multiplying: 65536 x 65536 would overflow a 32-bit int.
    const std::int64_t pixels = static_cast<std::int64_t>(size.width()) * size.height();
    if (pixels <= decodedPixels) return size;
    // The factor applies to both sides, hence the square root. With a bound of 40,000,000, a 20000
    // x 8000 picture gives sqrt(0.25) = 0.5 and is decoded at 10000 x 4000. The floor of 1 below
    // keeps a very thin picture from getting a side of zero.
    const double factor = std::sqrt(static_cast<double>(decodedPixels) / static_cast<double>(pixels));
    return QSize(std::max(1, static_cast<int>(size.width() * factor)), std::max(1, static_cast<int>(size.height() * factor)));
}

// Goes by the first bytes, not the extension, so a PDF named .jpg is still rendered. A file that
// cannot be opened counts as no PDF and is left for the image reader to report.
bool isPdf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return file.read(5) == "%PDF-";
}

RasterPicture loadPdfFirstPage(const QString& path, const RasterPictureLimits& limits) {
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1) {
        return failure(kRasterInvalidPicture, QStringLiteral("Не удалось прочитать документ PDF."));
    }
    // Page sizes come in points, 72 to the inch. At 200 dots per inch a page of 595 x 842 points
    // becomes 1653 x 2339 pixels, fractions rounded up.
    const QSizeF points = document.pagePointSize(0);
    const double scale = limits.pdfDotsPerInch / 72.0;
    const QSize full(static_cast<int>(std::ceil(points.width() * scale)), static_cast<int>(std::ceil(points.height() * scale)));
    if (full.isEmpty()) return failure(kRasterInvalidPicture, QStringLiteral("Пустая страница PDF."));
    const std::int64_t pixels = static_cast<std::int64_t>(full.width()) * full.height();
    if (pixels > limits.claimedPixels) return failure(kRasterTooLarge, QStringLiteral("Страница PDF слишком велика."));
    RasterPicture picture;
    picture.pixelSize = full;
    picture.image = document.render(0, decodeSize(full, limits.decodedPixels));
    if (picture.image.isNull()) return failure(kRasterInvalidPicture, QStringLiteral("Не удалось отрисовать страницу PDF."));
    return picture;
}

}  // namespace

RasterPicture LoadRasterPicture(const QString& path, const RasterPictureLimits& limits) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        return failure(kRasterFileNotFound, QStringLiteral("Файл не найден: ") + path);
    }
    if (!info.isFile()) {
        return failure(kRasterFileNotFound, QStringLiteral("Это не файл рисунка: ") + path);
    }
    // isPdf opens the file, so it has to come after the regular-file test.
    if (isPdf(path)) return loadPdfFirstPage(path, limits);

    // This limit is static in Qt and applies to every image reader in the process, not just the
    // one below.
    QImageReader::setAllocationLimit(limits.allocationMegabytes);
    QImageReader reader(path);
    // Orientation metadata is ignored; a quarter turn would otherwise swap the image's sides
    // against the size taken from the reader.
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        return failure(kRasterInvalidPicture, QStringLiteral("Неверный формат рисунка."));
    }
    const std::int64_t pixels = static_cast<std::int64_t>(size.width()) * size.height();
    if (pixels > limits.claimedPixels) {
        return failure(kRasterTooLarge, QStringLiteral("Рисунок слишком велик (%1 x %2 точек).").arg(size.width()).arg(size.height()));
    }
    const QSize wanted = decodeSize(size, limits.decodedPixels);
    // Has to be set before read(), which then delivers the reduced image directly.
    if (wanted != size) reader.setScaledSize(wanted);
    RasterPicture picture;
    picture.pixelSize = size;
    if (!reader.read(&picture.image) || picture.image.isNull()) {
        return failure(kRasterInvalidPicture, QStringLiteral("Неверный формат рисунка: ") + reader.errorString());
    }
    return picture;
}

}  // namespace veredan
