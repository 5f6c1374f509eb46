/*
 * Maps exact coordinate pairs to numbers through a table of small slots that point into a dense
 * list of places. Lookups and stores share one probe, which ends at the slot of the place or at
 * the empty slot where it belongs. Both kinds of store run through one routine that differs only
 * in whether an existing value is overwritten.
 */
#include "common/exact_place_index.h"

namespace veredan {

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
    const std::uint64_t xBits = CoordinateBits(x);
    const std::uint64_t yBits = CoordinateBits(y);
    const ProbeSlot& slot = m_slots[slotOf(HashPlaceBits(xBits, yBits), xBits, yBits)];
    // Entries are positions plus one, so that 0 can mark an empty slot.
    if (slot.entry == 0) return std::nullopt;
    return m_places[slot.entry - 1].value;
}

void ExactPlaceIndex::prefetch(double x, double y) const {
    __builtin_prefetch(&m_slots[HashPlace(x, y) & (m_slots.size() - 1)]);
}

void ExactPlaceIndex::insertIfAbsent(double x, double y, std::int32_t value) { store(x, y, value, false); }

void ExactPlaceIndex::assign(double x, double y, std::int32_t value) { store(x, y, value, true); }

void ExactPlaceIndex::store(double x, double y, std::int32_t value, bool replace) {
    // Growing comes before the slot is looked up, since it rearranges the slots. With 16 slots the
    // ninth place triggers it: 9 * 2 > 16.
    if ((m_places.size() + 1) * 2 > m_slots.size()) grow();
    const std::uint64_t xBits = CoordinateBits(x);
    const std::uint64_t yBits = CoordinateBits(y);
    const std::uint64_t hash = HashPlaceBits(xBits, yBits);
    ProbeSlot& slot = m_slots[slotOf(hash, xBits, yBits)];
    if (slot.entry != 0) {
        if (replace) m_places[slot.entry - 1].value = value;
        return;
    }
    // The place is appended first, so the new size is its entry: 1 for the first place.
    m_places.push_back({xBits, yBits, value});
    slot = {ProbeTagOf(hash), std::uint32_t(m_places.size())};
}

void ExactPlaceIndex::grow() {
    GrowProbeSlots(m_slots, m_places.size(),
                   [this](std::size_t position) { return HashPlaceBits(m_places[position].x, m_places[position].y); });
}

}  // namespace veredan
