#pragma once

namespace veredan {

// Most data rows a table of a plan holds: a document file keeps rows 1 to this
// number, and the writers that fill tables stop there rather than write rows
// that the next save would drop. A cadastral plan of a territory brings tens of
// thousands of parcels of some twenty points each, hence a million.
inline constexpr int kMaxTableRows = 1000000;

}  // namespace veredan
