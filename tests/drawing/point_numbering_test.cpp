/*
 * Checks the naming of imported points: adding the new-point letter, swapping coordinates and
 * numbering whole contours. NumberImportedPoints takes a flat point list with the start index of
 * each contour, renames the points in place and moves lStartNumber on to the next number to give.
 * A ListedPointNumbers plays the document, holding known points with their designations and a next
 * free number. With the one-number option on, a point lying on a known point takes its
 * designation, and numbers already in use are skipped.
 */
#include <gtest/gtest.h>

#include "drawing/document_point_numbers.h"
#include "drawing/point_insertion_options.h"
#include "drawing/point_numbering.h"
#include "drawing/point_table_fixture.h"

namespace veredan {
namespace {

using testing::point;
using testing::PointList;

QStringList namesOf(const std::vector<PointRecord>& points) {
    QStringList names;
    for (const PointRecord& p : points) names << p.pointName;
    return names;
}

// Mode 0 gives no numbers, mode 1 fills designations that are empty or "0", and mode 2 renumbers
// every point. Prefix 0 adds no letter, 1 adds it to the numbers given in this run, and 2 adds it
// to kept designations as well.
PointInsertionOptions numbering(int mode, int prefix, std::int32_t start, bool oneNumber = false) {
    PointInsertionOptions options;
    options.iNumberingMode = mode;
    options.iPrefixMode = prefix;
    options.lStartNumber = start;
    options.bOneNumberForSamePoints = oneNumber;
    return options;
}

// Only the first character after trimming decides: a Cyrillic н of either case prevents a second
// letter, while the а at the end of "5а" does not.
TEST(AddNewPointPrefix, PutsTheLetterOnceBeforeATrimmedDesignation) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"", "н"},       {"  ", "н"},      {" 12 ", "н12"}, {"н5", "н5"},
        {"Н10", "Н10"},  {"H5", "нH5"},  // a Latin H is no new-point letter
        {"5а", "н5а"},
    };
    for (const auto& [given, expected] : cases) EXPECT_EQ(AddNewPointPrefix(given), expected) << given.toStdString();
}

TEST(SwapPointsXY, ExchangesTheNumbersOnlyAndTwiceGivesTheListBack) {
    PointRecord p = point("1", 1.5, -2);
    p.xText = "1.50";
    p.yText = "-2";
    std::vector<PointRecord> points = {p, point("2", 3, 4)};
    SwapPointsXY(points);
    EXPECT_EQ(points[0].x, -2);
    EXPECT_EQ(points[0].y, 1.5);
    // The coordinate texts stay where they are: x is now -2 while xText still reads "1.50".
    EXPECT_EQ(points[0].xText, "1.50");
    SwapPointsXY(points);
    EXPECT_EQ(points[0].x, 1.5);
    EXPECT_EQ(points[1].y, 4);
}

TEST(NumberImportedPoints, AClosedContourIsNumberedAndClosedOnItsFirstNumber) {
    for (const bool oneNumber : {false, true}) {
        SCOPED_TRACE(oneNumber);
        PointList list;
        // The fourth point repeats the place of the first and so closes the contour. It takes н1
        // again without using a number, which leaves 4 as the next one.
        list.contour({point("", 0, 0), point("", 0, 10), point("", 10, 10), point("", 0, 0)});
        PointInsertionOptions options = numbering(2, 1, 1, oneNumber);
        NumberImportedPoints(list.points, list.starts, options, ListedPointNumbers(), "Чертеж");
        EXPECT_EQ(namesOf(list.points), QStringList({"н1", "н2", "н3", "н1"}));
        EXPECT_EQ(options.lStartNumber, 4);
    }
}

TEST(NumberImportedPoints, ModesOfNumberingAndPrefix) {
    struct Case {
        int mode;
        int prefix;
        QStringList given;
        QStringList expected;
        std::int32_t next;
    };
    const QStringList open = {"5", "", "0", "7"};
    // Each case starts at 10. In mode 1 the empty and the "0" designation take 10 and 11, so 12 is
    // next; mode 2 numbers all four points and ends at 14; mode 0 uses none and stays at 10.
    const std::vector<Case> cases = {
        {1, 0, open, {"5", "10", "11", "7"}, 12},
        {1, 1, open, {"5", "н10", "н11", "7"}, 12},
        {1, 2, open, {"н5", "н10", "н11", "н7"}, 12},
        {0, 2, {"5", "", "Н3", "н4"}, {"н5", "н", "Н3", "н4"}, 10},
        {0, 1, open, open, 10},
        {2, 0, open, {"10", "11", "12", "13"}, 14},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << test.mode << " prefix " << test.prefix);
        std::vector<PointRecord> points;
        // The points lie at (i, 2i), all in different places, so the last one does not count as a
        // closing point.
        for (int i = 0; i < test.given.size(); ++i) points.push_back(point(test.given[i], i, i * 2));
        PointInsertionOptions options = numbering(test.mode, test.prefix, 10);
        NumberImportedPoints(points, {0}, options, ListedPointNumbers(), "Чертеж");
        EXPECT_EQ(namesOf(points), test.expected);
        EXPECT_EQ(options.lStartNumber, test.next);
    }
}

// A closing point that repeats a first point which kept its own designation
// takes that designation, not the first number given in the contour.
TEST(NumberImportedPoints, TheClosingPointRepeatsTheFirstPointsDesignation) {
    for (const int prefix : {0, 1, 2}) {
        PointList list;
        list.contour({point("5", 0, 0), point("", 0, 10), point("", 10, 10), point("", 0, 0)});
        PointInsertionOptions options = numbering(1, prefix, 10);
        NumberImportedPoints(list.points, list.starts, options, ListedPointNumbers(), "Чертеж");
        // Indexed by the prefix mode. With prefix 2 the closing point gets the first point's
        // finished "н5", with the letter added once.
        const QStringList expected[] = {{"5", "10", "11", "5"}, {"5", "н10", "н11", "5"}, {"н5", "н10", "н11", "н5"}};
        EXPECT_EQ(namesOf(list.points), expected[prefix]) << prefix;
        EXPECT_EQ(options.lStartNumber, 12);
    }
}

TEST(NumberImportedPoints, PointsOnKnownPointsTakeTheirDesignations) {
    const ListedPointNumbers document({{100, 200, "н3"}, {1, 1, "н1"}, {2, 2, "Н2"}}, 4);
    std::vector<PointRecord> points = {point("", 100, 200), point("", 50, 50), point("", 60, 60),
                                       point("", 50, 50)};
    // Contours of one point each: the repeated place is no closing point.
    const std::vector<std::int32_t> starts = {0, 1, 2, 3};
    PointInsertionOptions options = numbering(1, 1, 1, true);
    NumberImportedPoints(points, starts, options, document, "Чертеж");
    // The first point takes н3 from the document and uses no number; н1, Н2
    // and н3 are in use (case ignored), so the first new point is н4, and the
    // later point on its place takes н4 again.
    EXPECT_EQ(namesOf(points), QStringList({"н3", "н4", "н5", "н4"}));
    // 4 and 5 were given out; the two points that took existing designations used no number.
    EXPECT_EQ(options.lStartNumber, 6);
}

TEST(NumberImportedPoints, UsedNumbersAreSkippedAndThePlaceholderOfAnEmptyTableFindsNothing) {
    // н1 and н2 stand elsewhere in the document; a record without a
    // designation at the origin must not blank a point imported there.
    const ListedPointNumbers document({{0, 0, ""}, {5, 5, "н1"}, {6, 6, "н2"}}, 3);
    std::vector<PointRecord> points = {point("", 0, 0)};
    PointInsertionOptions options = numbering(1, 1, 1, true);
    NumberImportedPoints(points, {0}, options, document, "Чертеж");
    EXPECT_EQ(namesOf(points), QStringList({"н3"}));
    // 1 and 2 are skipped as used and 3 is given, so 4 is next.
    EXPECT_EQ(options.lStartNumber, 4);
}

TEST(NumberImportedPoints, WithoutTheOptionKnownPointsAreNotAsked) {
    class Refusing final : public DocumentPointNumbers {
    public:
        // Any call fails the test: with the option off, numbering must not read the document's
        // points at all.
        std::vector<KnownPoint> tablePointRecords(const QString&) const override {
            ADD_FAILURE() << "the document was asked";
            return {};
        }
        // Differs from the start number 7 below, which shows that the numbering begins at
        // lStartNumber and not at this value.
        std::int32_t nextFreePointNumber() const override { return 1; }
    };
    std::vector<PointRecord> points = {point("", 0, 0)};
    PointInsertionOptions options = numbering(1, 0, 7);
    NumberImportedPoints(points, {0}, options, Refusing(), "Чертеж");
    EXPECT_EQ(namesOf(points), QStringList({"7"}));
}

TEST(NumberImportedPoints, AnEmptyListNumbersNothing) {
    std::vector<PointRecord> points;
    // Mode 2 would number every point, so an unchanged 5 shows that an empty list uses no number.
    PointInsertionOptions options = numbering(2, 1, 5);
    NumberImportedPoints(points, {}, options, ListedPointNumbers(), "Чертеж");
    EXPECT_EQ(options.lStartNumber, 5);
}

TEST(NumberImportedPoints, ThousandsOfKnownPointsAreFoundByPlaceAndTheirNumbersSkipped) {
    // The document holds н1..н3000 at (i, 2i); every other imported point lies
    // on one of them, the rest are new. Case and a -0 make no difference.
    std::vector<KnownPoint> known;
    // The designations have a capital Н while new ones get a small н, so the used numbers are
    // found only if case is ignored.
    for (int i = 1; i <= 3000; ++i) known.push_back({double(i), 2.0 * i, QStringLiteral("Н%1").arg(i)});
    // 0.0 and -0.0 compare equal but differ in their bits. The last imported point has the signs
    // the other way round, so a lookup by raw bits would miss it.
    known.push_back({0.0, -0.0, QStringLiteral("н0")});
    const ListedPointNumbers document(known, 3001);
    std::vector<PointRecord> points;
    std::vector<std::int32_t> starts;
    for (int i = 1; i <= 3000; ++i) {
        // Each point is a contour of its own, which keeps closing points out of this test.
        starts.push_back(std::int32_t(points.size()));
        // Even i fall on the known point (i, 2i); odd i get a negative y, where no known point
        // lies.
        points.push_back(i % 2 == 0 ? point("", double(i), 2.0 * i) : point("", double(i), -1.0 * i));
    }
    starts.push_back(std::int32_t(points.size()));
    points.push_back(point("", -0.0, 0.0));
    PointInsertionOptions options = numbering(2, 1, 1, true);
    NumberImportedPoints(points, starts, options, document, "Чертеж");
    for (int i = 1; i <= 3000; ++i) {
        // Points on known ones take the designation as the document writes it, capital letter
        // included. The 1500 odd ones are numbered after 3000: i = 1 gives 3001, i = 3 gives 3002
        // and i = 2999 gives 4500, so the next number is 4501.
        const QString expected =
            i % 2 == 0 ? QStringLiteral("Н%1").arg(i) : QStringLiteral("н%1").arg(3000 + (i + 1) / 2);
        ASSERT_EQ(points[std::size_t(i - 1)].pointName, expected) << i;
    }
    EXPECT_EQ(points.back().pointName, QStringLiteral("н0"));
    EXPECT_EQ(options.lStartNumber, 4501);
}

}  // namespace
}  // namespace veredan
