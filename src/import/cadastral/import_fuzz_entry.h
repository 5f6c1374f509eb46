#pragma once

#include <cstddef>
#include <cstdint>

namespace veredan {

// Parses bytes as a cadastral file and runs what the import does with a
// document before its driver writes anything: the schema dispatch, the
// selections and path searches of the readers and the spatial predicates
// over every parcel. For a fuzz target: any input must return without a
// crash, a hang or unbounded memory. Always answers 0.
int FuzzCadastralImportBytes(const std::uint8_t* data, std::size_t size);

}  // namespace veredan
