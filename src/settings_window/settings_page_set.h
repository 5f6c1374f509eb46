#pragma once

namespace veredan {

class DocumentPages;
struct SettingsTemplate;

// ReformatAllGrids: every table grid of the pages (all copies) gets its data
// rows numbered 1, 2, ... in column 0 and, for a table marked in the
// template, its structured cells coloured.
void ReformatAllGrids(DocumentPages& pages, const SettingsTemplate& t);

}  // namespace veredan
