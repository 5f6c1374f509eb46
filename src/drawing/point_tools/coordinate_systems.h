#pragma once

#include <vector>

#include "drawing/point_tools/point_table_pages.h"

namespace veredan {

class DocumentDefinition;
class DocumentState;
class GridModel;

// Appends to column 1 of the table every coordinate-system name entered in
// the source-data and parcel sections (present copies, in tab order) that the
// column does not hold yet, one name a row. Names are compared whole.
void ИДДокументы(GridModel& table, const std::vector<SectionCopyTab>& tabs, const DocumentDefinition& definition,
                 const DocumentState& state, const PointTablePages& pages);

}  // namespace veredan
