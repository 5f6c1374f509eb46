/*
 * Checks which point designations count as numbers already in use and how a numbering run steps
 * around them. UsedPointNumbers is built for one form, with or without the letter "н", and then
 * fed designations, while PointNumberOf reads a single text. The first two tests take QString's
 * case-ignoring comparison as the reference, and the last one runs NumberImportedPoints against a
 * document's list.
 */
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <algorithm>

#include "drawing/document_point_numbers.h"
#include "drawing/point_insertion_options.h"
#include "drawing/point_numbering.h"
#include "drawing/used_point_numbers.h"

namespace veredan {
namespace {

// The text has no leading zeros, sign or spaces, so "н007" does not equal the text of 7.
QString numberText(std::int64_t number, bool lettered) {
    return (lettered ? QStringLiteral("н") : QString()) + QString::number(number);
}

// A number is used exactly when some designation equals its text with letter
// case ignored: the comparison the numbering has always made.
TEST(UsedPointNumbers, AgreeWithTheCaseIgnoringComparisonOfTheNumbersText) {
    const QStringList designations = {
        "н1",  "Н2",    "H3",  // a Latin H is another letter
        "н007", "н 8",  "н9 ", "н+10", "н-11", "12",   "нн13", "н14а", "н١٥",  // Arabic-Indic digits
        "н１６", "н17.0", "н", "", "0", "н0", "н18", "19", "н9223372036854775807",
        "н99999999999999999999", "н20н",
    };
    for (const bool lettered : {false, true}) {
        SCOPED_TRACE(lettered);
        UsedPointNumbers used(lettered, 1, 8);  // most numbers lie beyond the bits
        for (const QString& designation : designations) used.add(designation);
        // With the letter, 1, 2 and 18 come out as used; without it, 12 and 19 do.
        for (std::int64_t number = 1; number <= 25; ++number) {
            const QString text = numberText(number, lettered);
            const bool equal = std::any_of(designations.begin(), designations.end(), [&](const QString& d) {
                return QString::compare(d, text, Qt::CaseInsensitive) == 0;
            });
            EXPECT_EQ(used.contains(number), equal) << number;
        }
        // The largest signed 64-bit value is listed in its lettered form, so it is used just when
        // lettered is true.
        EXPECT_EQ(used.contains(9223372036854775807), lettered);
    }
}

// The reading relies on no character but "н" and "Н" equalling the letter,
// and none but a digit equalling that digit, when case is ignored.
TEST(UsedPointNumbers, OnlyTheLetterInEitherCaseAndPlainDigitsReadAsANumber) {
    // The counter is wider than 16 bits, so it can pass 0xFFFF and end the loop.
    for (char32_t unit = 1; unit <= 0xFFFF; ++unit) {
        // Surrogates are halves of a pair and not characters by themselves.
        if (unit >= 0xD800 && unit <= 0xDFFF) continue;
        const QChar c(static_cast<char16_t>(unit));
        const QString lettered = QString(c) + QStringLiteral("5");
        const bool isLetter = QString::compare(lettered, QStringLiteral("н5"), Qt::CaseInsensitive) == 0;
        ASSERT_EQ(PointNumberOf(lettered, true).has_value(), isLetter) << std::hex << std::uint32_t(unit);
        const QString digit(c);
        for (int d = 1; d <= 9; ++d) {
            const bool equal = QString::compare(digit, QString::number(d), Qt::CaseInsensitive) == 0;
            // An empty result equals no digit, so a character that gives no number must also
            // compare unequal to all nine.
            ASSERT_EQ(PointNumberOf(digit, false) == std::optional<std::int64_t>(d), equal)
                << std::hex << std::uint32_t(unit);
        }
    }
}

TEST(UsedPointNumbers, NumbersBelowTheFirstAreDroppedAndFarOnesKept) {
    // Numbers start at 100 with room for ten, so 150 and beyond lie past that room, and 5000000000
    // does not even fit in 32 bits.
    UsedPointNumbers used(true, 100, 10);
    for (const char* designation : {"н99", "н100", "н150", "н1000000", "н5000000000"})
        used.add(QString::fromUtf8(designation));
    EXPECT_FALSE(used.contains(99));
    EXPECT_TRUE(used.contains(100));
    EXPECT_TRUE(used.contains(150));
    EXPECT_FALSE(used.contains(151));
    EXPECT_TRUE(used.contains(1000000));
    EXPECT_TRUE(used.contains(5000000000));
    EXPECT_FALSE(used.contains(1000001));
}

// Which known designations block a number depends on whether the run letters
// the numbers it gives.
TEST(UsedPointNumbers, TheRunSkipsTheNumbersItsOwnPrefixWouldRepeat) {
    // A lettered run is blocked by "Н3" and "н6", an unlettered one by "4". Leading zeros, the
    // Latin H and the inner space keep the other three from blocking a number.
    const ListedPointNumbers document(
        {{1, 1, "н007"}, {2, 2, "H2"}, {3, 3, "Н3"}, {4, 4, "4"}, {5, 5, "н 5"}, {6, 6, "н6"}}, 7);
    struct Case {
        int prefix;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {0, {"1", "2", "3", "5"}},
        {1, {"н1", "н2", "н4", "н5"}},
        {2, {"н1", "н2", "н4", "н5"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.prefix);
        std::vector<PointRecord> points(4);
        std::vector<std::int32_t> starts;
        for (std::size_t i = 0; i < points.size(); ++i) {
            // Different x values make four separate points, so each takes a number of its own.
            points[i].x = 10.0 + double(i);
            points[i].y = 20.0;
            starts.push_back(std::int32_t(i));
        }
        PointInsertionOptions options;
        options.iNumberingMode = PointInsertionOptions::kNumberAll;
        options.iPrefixMode = test.prefix;
        options.lStartNumber = 1;
        options.bOneNumberForSamePoints = true;
        NumberImportedPoints(points, starts, options, document, "Чертеж");
        QStringList names;
        for (const PointRecord& p : points) names << p.pointName;
        EXPECT_EQ(names, test.expected);
    }
}

}  // namespace
}  // namespace veredan
