#pragma once

namespace veredan {

// Hands the memory the program has freed back to the system where the C
// library keeps it for later: after a large file was read or written, the
// memory it took does not stay held by the program.
void ReleaseFreedMemory();

}  // namespace veredan
