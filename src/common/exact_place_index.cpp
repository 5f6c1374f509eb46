#include "common/exact_place_index.h"

#include <bit>

namespace veredan {
namespace {

std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value + 0.0); }  // -0 becomes 0

std::uint64_t mix(std::uint64_t value) {
    value ^= value >> 30;
    value *= 0xbf58476d1ce4e5b9ULL;
    value ^= value >> 27;
    value *= 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

}  // namespace

ExactPlaceIndex::ExactPlaceIndex(std::size_t expectedPlaces) {
    m_slots.resize(std::bit_ceil(std::max<std::size_t>(16, expectedPlaces * 2)));
}

std::size_t ExactPlaceIndex::slotOf(std::uint64_t x, std::uint64_t y) const {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = mix(x ^ mix(y)) & mask;
    while (m_slots[slot].used && (m_slots[slot].x != x || m_slots[slot].y != y)) slot = (slot + 1) & mask;
    return slot;
}

std::optional<std::int32_t> ExactPlaceIndex::find(double x, double y) const {
    const Slot& slot = m_slots[slotOf(bitsOf(x), bitsOf(y))];
    if (!slot.used) return std::nullopt;
    return slot.value;
}

void ExactPlaceIndex::insertIfAbsent(double x, double y, std::int32_t value) { store(x, y, value, false); }

void ExactPlaceIndex::assign(double x, double y, std::int32_t value) { store(x, y, value, true); }

void ExactPlaceIndex::store(double x, double y, std::int32_t value, bool replace) {
    if ((m_count + 1) * 2 > m_slots.size()) grow();
    Slot& slot = m_slots[slotOf(bitsOf(x), bitsOf(y))];
    if (slot.used) {
        if (replace) slot.value = value;
        return;
    }
    slot = {bitsOf(x), bitsOf(y), value, true};
    ++m_count;
}

void ExactPlaceIndex::grow() {
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(old.size() * 2, Slot{});
    for (const Slot& slot : old) {
        if (slot.used) m_slots[slotOf(slot.x, slot.y)] = slot;
    }
}

}  // namespace veredan
