#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/probe_slots.h"

namespace veredan {

// The hash of a place's exact coordinates, -0 and 0 being one place: every
// table of places in the program files them by it.
inline std::uint64_t HashPlaceBits(std::uint64_t xBits, std::uint64_t yBits) {
    return MixHashBits(xBits ^ MixHashBits(yBits));
}
inline std::uint64_t CoordinateBits(double value) { return std::bit_cast<std::uint64_t>(value + 0.0); }
inline std::uint64_t HashPlace(double x, double y) { return HashPlaceBits(CoordinateBits(x), CoordinateBits(y)); }

// Finds points by their exact coordinates: a flat open-addressing table from
// (x, y) to a number the caller chooses (an index into its own list). The
// table holds 8-byte slots (a hash tag and a place's position) and the places
// themselves lie in a dense list in the order they came, so a lookup touches
// one small slot and, only when the tag matches, one place; places looked up
// in the order they were stored read that list in order. Kept at most half
// full. -0 and 0 are one place.
class ExactPlaceIndex {
public:
    explicit ExactPlaceIndex(std::size_t expectedPlaces = 0);

    std::optional<std::int32_t> find(double x, double y) const;
    // Starts loading the slot where the place is looked for, so that a find,
    // insert or assign of it soon after does not wait for memory. Changes
    // nothing; callers working through many places ask a few places ahead.
    void prefetch(double x, double y) const;
    // Stores the value for the place unless the place has one already.
    void insertIfAbsent(double x, double y, std::int32_t value);
    // Stores the value for the place, replacing any earlier one.
    void assign(double x, double y, std::int32_t value);
    std::size_t size() const { return m_places.size(); }

private:
    struct Place {
        std::uint64_t x;
        std::uint64_t y;
        std::int32_t value;
    };
    // The slot holding the place, or the empty slot where it would go.
    std::size_t slotOf(std::uint64_t hash, std::uint64_t x, std::uint64_t y) const;
    void store(double x, double y, std::int32_t value, bool replace);
    void grow();

    std::vector<ProbeSlot> m_slots;
    std::vector<Place> m_places;
};

}  // namespace veredan
