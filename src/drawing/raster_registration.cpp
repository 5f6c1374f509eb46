/*
 * Checks two clicked points and derives from them the world rectangle the picture covers, with a
 * separate linear scale for each axis and no rotation. World X goes with pixel rows and world Y
 * with pixel columns throughout. ComputeRasterExtent divides by the pixel differences without
 * testing them, so the points must first have passed CheckRegistrationPoints.
 */
#include "drawing/raster_registration.h"

#include <cmath>

namespace veredan {

namespace {

int sign(double value) { return value > 0 ? 1 : (value < 0 ? -1 : 0); }

// The row is handed over before the column, the reverse of their order in RegistrationPoint.
RasterRegistrationPoint stored(const RegistrationPoint& point) {
    return {point.worldX, point.worldY, point.pixelY, point.pixelX};
}

}  // namespace

RegistrationRefusal CheckRegistrationPoints(const RegistrationPoint& first, const RegistrationPoint& second,
                                            double pixelHeight, double pixelWidth) {
    const double rows = second.pixelY - first.pixelY;
    const double columns = second.pixelX - first.pixelX;
    // Tested first so that a shared row or column gets its own message instead of "too close". It
    // also rules out a zero divisor in ComputeRasterExtent when the picture size is 0 and the 5 %
    // tests below let everything through.
    if (rows == 0 || columns == 0) return RegistrationRefusal::OnOneLine;
    if (std::abs(rows) < 0.05 * pixelHeight) return RegistrationRefusal::TooCloseVertically;
    if (std::abs(columns) < 0.05 * pixelWidth) return RegistrationRefusal::TooCloseHorizontally;
    const double north = second.worldX - first.worldX;
    const double east = second.worldY - first.worldY;
    // Rows and columns are nonzero by now, so a repeated world coordinate has sign 0 and fails
    // here too.
    if (sign(north) != sign(rows) || sign(east) != sign(columns)) return RegistrationRefusal::Disagreeing;
    return RegistrationRefusal::None;
}

QString RegistrationRefusalText(RegistrationRefusal refusal) {
    switch (refusal) {
        case RegistrationRefusal::None: return {};
        case RegistrationRefusal::OnOneLine:
            return QStringLiteral("Регистрация растра не выполнена, т.к. эти две точки находятся на одной прямой. "
                                  "Выполните регистрацию растра заново.");
        case RegistrationRefusal::TooCloseVertically:
            return QStringLiteral("Регистрация растра не выполнена, т.к. эти две точки находятся слишком близко друг "
                                  "к другу по вертикали (менее 5% от высоты растра). Выполните регистрацию растра "
                                  "заново.");
        case RegistrationRefusal::TooCloseHorizontally:
            return QStringLiteral("Регистрация растра не выполнена, т.к. эти две точки находятся слишком близко друг "
                                  "к другу по горизонтали (менее 5% от ширины растра). Выполните регистрацию растра "
                                  "заново.");
        case RegistrationRefusal::Disagreeing:
            return QStringLiteral("Регистрация растра не выполнена, т.к. введенные координаты не соответствуют "
                                  "положению точек на растре (координата X должна расти вверх, координата Y - "
                                  "вправо). Выполните регистрацию растра заново.");
    }
    return {};
}

void ComputeRasterExtent(RasterRecord& raster, const RegistrationPoint& first, const RegistrationPoint& second) {
    // With first at row 200, X 5000 and second at row 700, X 5250, a is 250 / 500 = 0.5. Row 0
    // then lies at minX = 5000 - 0.5 * 200 = 4900, and a height of 1000 puts maxX at 5400. Y works
    // the same way with columns and width.
    const double a = std::abs((second.worldX - first.worldX) / (second.pixelY - first.pixelY));
    const double b = std::abs((second.worldY - first.worldY) / (second.pixelX - first.pixelX));
    raster.minX = first.worldX - a * first.pixelY;
    raster.maxX = a * raster.pictureHeight + raster.minX;
    raster.minY = first.worldY - b * first.pixelX;
    raster.maxY = b * raster.pictureWidth + raster.minY;
    raster.point1 = stored(first);
    raster.point2 = stored(second);
    raster.registered = true;
}

std::optional<double> ReadTypedCoordinate(const QString& answer) {
    QString text = answer.trimmed();
    // "12,5" reads as 12.5, but "1,234.5" turns into "1.234.5" and is refused, so grouped digits
    // are not accepted.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace veredan
