#pragma once

namespace veredan {

// Most data rows a table of a plan holds: a document file keeps rows 1 to this
// number, and the writers that fill tables stop there rather than write rows
// that the next save would drop.
inline constexpr int kMaxTableRows = 100000;

}  // namespace veredan
