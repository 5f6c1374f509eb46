#pragma once

#include <QStringView>

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

namespace veredan {

// The number a designation writes as a new number of a numbering run would
// write it: the decimal digits of a number from 1 up, without leading zeros,
// after the new-point letter ("н" or "Н") when `lettered`. Nothing for any
// other designation (blanks, other letters, a leading zero, a sign, a number
// beyond 64 bits).
std::optional<std::int64_t> PointNumberOf(QStringView designation, bool lettered);

// The numbers that designations already in use take, as a numbering run asks
// for them: a number is used when some designation, letter case ignored,
// reads as it would be written (PointNumberOf). The run tries numbers upwards
// from `first`, so numbers below it are not kept; the next `span` numbers are
// bits in one small array, any larger ones go to a hash set.
class UsedPointNumbers {
public:
    UsedPointNumbers(bool lettered, std::int64_t first, std::size_t span);

    void add(QStringView designation);
    // Only numbers from `first` up are answered; smaller ones read as unused.
    bool contains(std::int64_t number) const;

private:
    bool m_lettered;
    std::int64_t m_first;
    std::vector<std::uint64_t> m_bits;
    std::unordered_set<std::int64_t> m_beyond;
};

}  // namespace veredan
