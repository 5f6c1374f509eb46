/*
 * Checks the arithmetic and the guards behind registering a raster from two points, each pairing a
 * picture position with plan coordinates. CheckRegistrationPoints judges a pair,
 * ComputeRasterExtent stretches it to the picture's edges, and ReadTypedCoordinate turns typed
 * text into a number. Plan X runs along the picture's height and plan Y along its width, so the
 * axes are crossed.
 */
#include <gtest/gtest.h>

#include "drawing/raster_registration.h"

namespace veredan {
namespace {

// The picture position comes first, across and then up, and plan X and Y follow.
RegistrationPoint pt(double px, double py, double wx, double wy) { return {px, py, wx, wy}; }

TEST(RasterRegistration, TwoPointsGiveTheExtent) {
    // A 1000 x 800 picture, points at pixels (100, 100) and (900, 700) from the bottom left.
    RasterRecord raster;
    raster.pictureWidth = 1000;
    raster.pictureHeight = 800;
    raster.filePath = QStringLiteral("/maps/plan.png");
    // X grows 600 over 700 - 100 = 600 rows, 1 per row, so minX = 5000 - 100 = 4900 and maxX =
    // 4900 + 800 = 5700. Y grows 800 over 800 columns, so minY = 2000 - 100 = 1900 and maxY = 1900
    // + 1000 = 2900.
    ComputeRasterExtent(raster, pt(100, 100, 5000, 2000), pt(900, 700, 5600, 2800));
    EXPECT_DOUBLE_EQ(raster.minX, 4900);
    EXPECT_DOUBLE_EQ(raster.maxX, 5700);
    EXPECT_DOUBLE_EQ(raster.minY, 1900);
    EXPECT_DOUBLE_EQ(raster.maxY, 2900);
    EXPECT_TRUE(raster.registered);
    EXPECT_EQ(raster.filePath, "/maps/plan.png");
    EXPECT_DOUBLE_EQ(raster.point2.planX, 5600);
    EXPECT_DOUBLE_EQ(raster.point2.pictureY, 700);
    EXPECT_DOUBLE_EQ(raster.point1.pictureX, 100);
}

TEST(RasterRegistration, ChecksRefuseWhatCannotBeRegistered) {
    struct Case {
        const char* what;
        RegistrationPoint first, second;
        // Disagreeing means that a typed value does not grow along with the clicks: X goes from
        // 5600 to 5000 while the row rises from 100 to 700. Equal values count too, as they give
        // no scale. Swapping the two points whole keeps the directions matched and passes.
        RegistrationRefusal expected;
    };
    // Picture 1000 wide, 800 high: 5 % is 50 columns and 40 rows.
    const Case cases[] = {
        {"a good pair", pt(100, 100, 5000, 2000), pt(900, 700, 5600, 2800), RegistrationRefusal::None},
        {"the same pixel row", pt(100, 100, 5000, 2000), pt(900, 100, 5600, 2800), RegistrationRefusal::OnOneLine},
        {"the same pixel column", pt(100, 100, 5000, 2000), pt(100, 700, 5600, 2800), RegistrationRefusal::OnOneLine},
        {"39 rows apart", pt(100, 100, 5000, 2000), pt(900, 139, 5600, 2800), RegistrationRefusal::TooCloseVertically},
        {"40 rows apart pass", pt(100, 100, 5000, 2000), pt(900, 140, 5600, 2800), RegistrationRefusal::None},
        {"49 columns apart", pt(100, 100, 5000, 2000), pt(149, 700, 5600, 2800),
         RegistrationRefusal::TooCloseHorizontally},
        {"50 columns apart pass", pt(100, 100, 5000, 2000), pt(150, 700, 5600, 2800), RegistrationRefusal::None},
        {"X typed swapped", pt(100, 100, 5600, 2000), pt(900, 700, 5000, 2800), RegistrationRefusal::Disagreeing},
        {"Y typed swapped", pt(100, 100, 5000, 2800), pt(900, 700, 5600, 2000), RegistrationRefusal::Disagreeing},
        {"both swapped along with the clicks", pt(900, 700, 5600, 2800), pt(100, 100, 5000, 2000),
         RegistrationRefusal::None},
        {"equal X typed", pt(100, 100, 5000, 2000), pt(900, 700, 5000, 2800), RegistrationRefusal::Disagreeing},
        {"equal Y typed", pt(100, 100, 5000, 2000), pt(900, 700, 5600, 2000), RegistrationRefusal::Disagreeing},
    };
    // Height comes before width in this call. A shared row or column is reported as OnOneLine and
    // not as too close, although the distance is 0. A distance of exactly 5 % passes.
    for (const Case& c : cases) EXPECT_EQ(CheckRegistrationPoints(c.first, c.second, 800, 1000), c.expected) << c.what;
}

TEST(RasterRegistration, RefusalTextsNameTheReasonAndAskToStartAgain) {
    EXPECT_EQ(RegistrationRefusalText(RegistrationRefusal::None), "");
    EXPECT_EQ(RegistrationRefusalText(RegistrationRefusal::OnOneLine),
              "Регистрация растра не выполнена, т.к. эти две точки находятся на одной прямой. Выполните регистрацию "
              "растра заново.");
    EXPECT_EQ(RegistrationRefusalText(RegistrationRefusal::TooCloseVertically),
              "Регистрация растра не выполнена, т.к. эти две точки находятся слишком близко друг к другу по вертикали "
              "(менее 5% от высоты растра). Выполните регистрацию растра заново.");
    EXPECT_TRUE(RegistrationRefusalText(RegistrationRefusal::TooCloseHorizontally).contains("по горизонтали"));
    const QString disagreeing = RegistrationRefusalText(RegistrationRefusal::Disagreeing);
    EXPECT_TRUE(disagreeing.startsWith("Регистрация растра не выполнена, т.к. "));
    EXPECT_TRUE(disagreeing.endsWith("Выполните регистрацию растра заново."));
}

TEST(RasterRegistration, TypedCoordinatesMustBeNumbers) {
    struct Case {
        const char* typed;
        std::optional<double> value;
    };
    // Comma and point both serve as the decimal sign, and outer spaces are ignored. The whole text
    // must be one finite number: 12abc has a tail, 1,2,3 has two separators, and 1e400 exceeds the
    // range of a double.
    const Case cases[] = {
        {"5000,5", 5000.5}, {" 5000.5 ", 5000.5}, {"-12", -12.0}, {"2e3", 2000.0},
        {"", std::nullopt}, {"  ", std::nullopt}, {"abc", std::nullopt}, {"12abc", std::nullopt},
        {"1,2,3", std::nullopt}, {"1e400", std::nullopt}, {"nan", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadTypedCoordinate(QString::fromUtf8(c.typed)), c.value) << c.typed;
}

}  // namespace
}  // namespace veredan
