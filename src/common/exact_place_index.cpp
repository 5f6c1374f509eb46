#include "common/exact_place_index.h"

#include <bit>

namespace veredan {
namespace {

std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value + 0.0); }  // -0 becomes 0

std::uint64_t hashOf(std::uint64_t x, std::uint64_t y) { return MixHashBits(x ^ MixHashBits(y)); }

}  // namespace

ExactPlaceIndex::ExactPlaceIndex(std::size_t expectedPlaces) {
    m_slots.resize(ProbeSlotCount(expectedPlaces));
    m_places.reserve(expectedPlaces);
}

std::size_t ExactPlaceIndex::slotOf(std::uint64_t hash, std::uint64_t x, std::uint64_t y) const {
    return FindProbeSlot(m_slots, hash, [&](std::size_t position) {
        const Place& place = m_places[position];
        return place.x == x && place.y == y;
    });
}

std::optional<std::int32_t> ExactPlaceIndex::find(double x, double y) const {
    const std::uint64_t xBits = bitsOf(x);
    const std::uint64_t yBits = bitsOf(y);
    const ProbeSlot& slot = m_slots[slotOf(hashOf(xBits, yBits), xBits, yBits)];
    if (slot.entry == 0) return std::nullopt;
    return m_places[slot.entry - 1].value;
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
    ProbeSlot& slot = m_slots[slotOf(hash, xBits, yBits)];
    if (slot.entry != 0) {
        if (replace) m_places[slot.entry - 1].value = value;
        return;
    }
    m_places.push_back({xBits, yBits, value});
    slot = {ProbeTagOf(hash), std::uint32_t(m_places.size())};
}

void ExactPlaceIndex::grow() {
    GrowProbeSlots(m_slots, m_places.size(),
                   [this](std::size_t position) { return hashOf(m_places[position].x, m_places[position].y); });
}

}  // namespace veredan
