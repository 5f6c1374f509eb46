#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace veredan {

// The slots of an open-addressing table with linear probing: each slot holds
// a tag (the high bits of its entry's hash) and the entry's position in the
// table's own list plus one, 0 for an empty slot. The slot number comes from
// the low bits of the hash. The table keeps its entries; these helpers only
// place and find them.
struct ProbeSlot {
    std::uint32_t tag = 0;
    std::uint32_t entry = 0;
};

// A 64-bit finaliser that spreads every input bit over the whole hash.
inline std::uint64_t MixHashBits(std::uint64_t value) {
    value ^= value >> 30;
    value *= 0xbf58476d1ce4e5b9ULL;
    value ^= value >> 27;
    value *= 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

inline std::uint32_t ProbeTagOf(std::uint64_t hash) { return std::uint32_t(hash >> 32); }

// Slots for the expected entries at most half full, a power of two.
inline std::size_t ProbeSlotCount(std::size_t expectedEntries) {
    return std::bit_ceil(std::max<std::size_t>(16, expectedEntries * 2));
}

// The slot holding the entry with this hash that `matches(position)` accepts,
// or the empty slot where it would go.
template <class Matches>
std::size_t FindProbeSlot(const std::vector<ProbeSlot>& table, std::uint64_t hash, Matches matches) {
    const std::size_t mask = table.size() - 1;
    const std::uint32_t tag = ProbeTagOf(hash);
    std::size_t slot = hash & mask;
    for (;;) {
        const ProbeSlot& candidate = table[slot];
        if (candidate.entry == 0) return slot;
        if (candidate.tag == tag && matches(std::size_t(candidate.entry - 1))) return slot;
        slot = (slot + 1) & mask;
    }
}

// Doubles the slots and places the entries again; `hashOf(position)` gives
// the hash of each of the `entries` entries.
template <class HashOf>
void GrowProbeSlots(std::vector<ProbeSlot>& table, std::size_t entries, HashOf hashOf) {
    table.assign(table.size() * 2, ProbeSlot{});
    const std::size_t mask = table.size() - 1;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint64_t hash = hashOf(i);
        std::size_t slot = hash & mask;
        while (table[slot].entry != 0) slot = (slot + 1) & mask;
        table[slot] = {ProbeTagOf(hash), std::uint32_t(i + 1)};
    }
}

}  // namespace veredan
