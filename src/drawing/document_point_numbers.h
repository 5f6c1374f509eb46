#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace veredan {

// A point already in the plan's drawing tables: its place and designation.
struct KnownPoint {
    double x = 0.0;
    double y = 0.0;
    QString pointName;
};

// The drawing tables' points and the next free point number, answered together.
struct TablePointsAndNextNumber {
    std::vector<KnownPoint> points;
    std::int32_t nextFree = 1;
};

// What the numbering of imported points and the insertion options dialog need
// to know of the points already in the plan's drawing tables. The open
// document answers from its tables; callers that already hold the points, and
// tests, use ListedPointNumbers.
class DocumentPointNumbers {
public:
    virtual ~DocumentPointNumbers() = default;

    // The points of the drawing tables that have a designation and both
    // coordinates, in table order. A designation made of numbers alone is
    // taken only from the tables of the section whose key is currentTabName
    // (the selected tab's). No placeholder record: an empty answer means no
    // point.
    virtual std::vector<KnownPoint> tablePointRecords(const QString& currentTabName) const = 0;

    // One more than the largest point number in the drawing tables, where a
    // designation with the new-point letter "н" counts by the number after it;
    // at least 1.
    virtual std::int32_t nextFreePointNumber() const = 0;

    // Both answers above at once, for callers that need both: the open
    // document reads its tables once for them.
    virtual TablePointsAndNextNumber tablePointsAndNextNumber(const QString& currentTabName) const {
        return {tablePointRecords(currentTabName), nextFreePointNumber()};
    }
};

// Fixed answers: the listed points (whatever the tab) and the given number.
class ListedPointNumbers final : public DocumentPointNumbers {
public:
    ListedPointNumbers() = default;
    ListedPointNumbers(std::vector<KnownPoint> points, std::int32_t nextFree)
        : m_points(std::move(points)), m_nextFree(nextFree) {}

    std::vector<KnownPoint> tablePointRecords(const QString&) const override { return m_points; }
    std::int32_t nextFreePointNumber() const override { return m_nextFree; }

private:
    std::vector<KnownPoint> m_points;
    std::int32_t m_nextFree = 1;
};

}  // namespace veredan
