#pragma once

#include "common/drawing_records.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/legacy_import_state.h"

namespace veredan {

// The point list of the older readers: points go straight into pointRecords
// at the running write index lLegacyPointCount. Records at and after the
// index are dropped when a point is written there, the ones before it stay.
inline void AppendLegacyPoint(ImportState& state, LegacyImportState& legacy, PointRecord point) {
    const auto index = std::size_t(std::max<std::int32_t>(0, legacy.lLegacyPointCount));
    state.pointRecords.resize(index);
    state.pointRecords.push_back(std::move(point));
    legacy.lLegacyPointCount = std::int32_t(state.pointRecords.size());
}

// Closes the ring whose first point is at firstIndex with a copy of that
// point, unless its last point already lies on the same place (a ring closed
// in the file needs no second closing row).
inline void CloseLegacyRing(ImportState& state, LegacyImportState& legacy, std::size_t firstIndex) {
    const std::size_t count = std::size_t(std::max<std::int32_t>(0, legacy.lLegacyPointCount));
    if (firstIndex + 1 >= count || count > state.pointRecords.size()) return;
    const PointRecord& first = state.pointRecords[firstIndex];
    const PointRecord& last = state.pointRecords[count - 1];
    if (first.x == last.x && first.y == last.y) return;
    AppendLegacyPoint(state, legacy, PointRecord(first));
}

}  // namespace veredan
