/*
 * Reads point designations strictly and records which numbers are taken. add() and contains()
 * split a number the same way, into a bit of m_bits near m_first or an entry of m_beyond, so a
 * change to one split has to be made in the other.
 */
#include "drawing/used_point_numbers.h"

namespace veredan {
namespace {

// The only characters that equal the new-point letter with letter case
// ignored; no character but a digit itself equals an ASCII digit.
constexpr char16_t kNewPointLetter = u'н';
constexpr char16_t kNewPointCapital = u'Н';

constexpr std::size_t kBitsPerWord = 64;

}  // namespace

std::optional<std::int64_t> PointNumberOf(QStringView designation, bool lettered) {
    if (lettered) {
        if (designation.isEmpty()) return std::nullopt;
        const char16_t letter = designation.front().unicode();
        if (letter != kNewPointLetter && letter != kNewPointCapital) return std::nullopt;
        designation = designation.sliced(1);
    }
    // Refusing a leading zero drops "0" itself as well as "007", so a number has a single spelling
    // in digits.
    if (designation.isEmpty() || designation.front() == u'0') return std::nullopt;
    std::int64_t number = 0;
    for (const QChar c : designation) {
        const char16_t unit = c.unicode();
        if (unit < u'0' || unit > u'9') return std::nullopt;
        // 9223372036854775808, one past the 64-bit maximum, ends here instead of wrapping to a
        // negative number.
        if (__builtin_mul_overflow(number, 10, &number) || __builtin_add_overflow(number, unit - u'0', &number))
            return std::nullopt;
    }
    return number;
}

// The span is rounded up to whole words: 100 numbers take two words, so 128 are held as bits.
UsedPointNumbers::UsedPointNumbers(bool lettered, std::int64_t first, std::size_t span)
    : m_lettered(lettered), m_first(first), m_bits((span + kBitsPerWord - 1) / kBitsPerWord, 0) {}

void UsedPointNumbers::add(QStringView designation) {
    const std::optional<std::int64_t> number = PointNumberOf(designation, m_lettered);
    // Dropping smaller numbers also keeps the offset below from going negative before its unsigned
    // cast. With m_first 1, number 70 has offset 69 and lands in word 1, bit 5.
    if (!number || *number < m_first) return;
    const auto offset = static_cast<std::uint64_t>(*number - m_first);
    if (offset < m_bits.size() * kBitsPerWord)
        m_bits[offset / kBitsPerWord] |= std::uint64_t{1} << (offset % kBitsPerWord);
    else
        m_beyond.insert(*number);
}

bool UsedPointNumbers::contains(std::int64_t number) const {
    if (number < m_first) return false;
    const auto offset = static_cast<std::uint64_t>(number - m_first);
    if (offset < m_bits.size() * kBitsPerWord) return (m_bits[offset / kBitsPerWord] >> (offset % kBitsPerWord)) & 1U;
    return m_beyond.contains(number);
}

}  // namespace veredan
