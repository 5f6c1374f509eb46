/*
 * Checks that GetArrayUpperBound answers the last valid index of a list, which is its size less
 * one, and -1 where there is no element to index. The cases cover standard and Qt containers,
 * pointers to a list and lists inside a QVariant. The static assertions at the end are checked
 * when the test is compiled, not when it runs.
 */
#include <gtest/gtest.h>

#include <QList>
#include <QStringList>
#include <QVariant>

#include <array>
#include <vector>

#include "common/array_bounds.h"

namespace veredan {
namespace {

struct PointLike {
    double x = 0;
    double y = 0;
};

TEST(ArrayBounds, FilledListsAnswerTheirLastIndex) {
    EXPECT_EQ(GetArrayUpperBound(std::vector<int>{4, 5, 6}), 2);
    EXPECT_EQ(GetArrayUpperBound(QStringList{"a"}), 0);
    EXPECT_EQ(GetArrayUpperBound(std::array<double, 4>{}), 3);
    // The parentheses make seven default points, so the last index is 6.
    EXPECT_EQ(GetArrayUpperBound(QList<PointLike>(7)), 6);
    EXPECT_EQ(GetArrayUpperBound(QVariant(QVariantList{1, "b", 3.5})), 2);
    EXPECT_EQ(GetArrayUpperBound(QVariant(QStringList{"a", "b", "c"})), 2);
}

TEST(ArrayBounds, EmptyMissingAndNonListValuesAnswerMinusOne) {
    EXPECT_EQ(GetArrayUpperBound(std::vector<PointLike>{}), -1);
    EXPECT_EQ(GetArrayUpperBound(QStringList{}), -1);
    // A null pointer counts as a missing list, while a pointer to a filled one answers for the
    // list it points to.
    const std::vector<PointLike>* never = nullptr;
    EXPECT_EQ(GetArrayUpperBound(never), -1);
    const std::vector<PointLike> two(2);
    EXPECT_EQ(GetArrayUpperBound(&two), 1);
    EXPECT_EQ(GetArrayUpperBound(QVariant()), -1);
    EXPECT_EQ(GetArrayUpperBound(QVariant(QVariantList{})), -1);
    EXPECT_EQ(GetArrayUpperBound(QVariant(QStringLiteral("abc"))), -1);  // a text is no list
    EXPECT_EQ(GetArrayUpperBound(QVariant(42)), -1);
}

TEST(ArrayBounds, LoopToTheBoundOfAnEmptyListRunsNoTimes) {
    const std::vector<int> empty;
    int visits = 0;
    // The bound has to be signed: 0 <= -1 is false at once, whereas an unsigned -1 would be a huge
    // number and the loop would run.
    for (int i = 0; i <= GetArrayUpperBound(empty); ++i) ++visits;
    EXPECT_EQ(visits, 0);
}

// A text is a value, not an array, even though it has a size.
static_assert(!ArrayLike<QString>);
static_assert(!ArrayLike<std::string>);
static_assert(ArrayLike<std::vector<PointLike>>);

}  // namespace
}  // namespace veredan
