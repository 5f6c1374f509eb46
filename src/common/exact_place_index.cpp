#include "common/exact_place_index.h"

#include <algorithm>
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

std::uint64_t hashOf(std::uint64_t x, std::uint64_t y) { return mix(x ^ mix(y)); }

// The slot number comes from the low bits of the hash, the tag from the high ones.
std::uint32_t tagOf(std::uint64_t hash) { return std::uint32_t(hash >> 32); }

}  // namespace

ExactPlaceIndex::ExactPlaceIndex(std::size_t expectedPlaces) {
    m_slots.resize(std::bit_ceil(std::max<std::size_t>(16, expectedPlaces * 2)));
    m_places.reserve(expectedPlaces);
}

std::size_t ExactPlaceIndex::slotOf(std::uint64_t hash, std::uint64_t x, std::uint64_t y) const {
    const std::size_t mask = m_slots.size() - 1;
    const std::uint32_t tag = tagOf(hash);
    std::size_t slot = hash & mask;
    for (;;) {
        const Slot& candidate = m_slots[slot];
        if (candidate.place == 0) return slot;
        if (candidate.tag == tag) {
            const Place& place = m_places[candidate.place - 1];
            if (place.x == x && place.y == y) return slot;
        }
        slot = (slot + 1) & mask;
    }
}

std::optional<std::int32_t> ExactPlaceIndex::find(double x, double y) const {
    const std::uint64_t xBits = bitsOf(x);
    const std::uint64_t yBits = bitsOf(y);
    const Slot& slot = m_slots[slotOf(hashOf(xBits, yBits), xBits, yBits)];
    if (slot.place == 0) return std::nullopt;
    return m_places[slot.place - 1].value;
}

void ExactPlaceIndex::prefetch(double x, double y) const {
    __builtin_prefetch(&m_slots[hashOf(bitsOf(x), bitsOf(y)) & (m_slots.size() - 1)]);
}

void ExactPlaceIndex::insertIfAbsent(double x, double y, std::int32_t value) { store(x, y, value, false); }

void ExactPlaceIndex::assign(double x, double y, std::int32_t value) { store(x, y, value, true); }

void ExactPlaceIndex::store(double x, double y, std::int32_t value, bool replace) {
    if ((m_places.size() + 1) * 2 > m_slots.size()) grow();
    const std::uint64_t xBits = bitsOf(x);
    const std::uint64_t yBits = bitsOf(y);
    const std::uint64_t hash = hashOf(xBits, yBits);
    Slot& slot = m_slots[slotOf(hash, xBits, yBits)];
    if (slot.place != 0) {
        if (replace) m_places[slot.place - 1].value = value;
        return;
    }
    m_places.push_back({xBits, yBits, value});
    slot = {tagOf(hash), std::uint32_t(m_places.size())};
}

void ExactPlaceIndex::grow() {
    m_slots.assign(m_slots.size() * 2, Slot{});
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = 0; i < m_places.size(); ++i) {
        const std::uint64_t hash = hashOf(m_places[i].x, m_places[i].y);
        std::size_t slot = hash & mask;
        while (m_slots[slot].place != 0) slot = (slot + 1) & mask;
        m_slots[slot] = {tagOf(hash), std::uint32_t(i + 1)};
    }
}

}  // namespace veredan
