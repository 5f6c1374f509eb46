#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace veredan {

// Finds points by their exact coordinates: a flat open-addressing table from
// (x, y) to a number the caller chooses (an index into its own list). Kept at
// most half full, so a lookup touches one or two slots of one array. -0 and 0
// are one place.
class ExactPlaceIndex {
public:
    explicit ExactPlaceIndex(std::size_t expectedPlaces = 0);

    std::optional<std::int32_t> find(double x, double y) const;
    // Stores the value for the place unless the place has one already.
    void insertIfAbsent(double x, double y, std::int32_t value);
    // Stores the value for the place, replacing any earlier one.
    void assign(double x, double y, std::int32_t value);
    std::size_t size() const { return m_count; }

private:
    struct Slot {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        std::int32_t value = 0;
        bool used = false;
    };
    std::size_t slotOf(std::uint64_t x, std::uint64_t y) const;
    void store(double x, double y, std::int32_t value, bool replace);
    void grow();

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};

}  // namespace veredan
