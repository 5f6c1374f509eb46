#pragma once

#include <cstddef>
#include <vector>

namespace veredan {

// Asks the system to back a large buffer that is about to be filled with
// large memory pages. Filling tens of megabytes of fresh memory page by page
// costs more in page faults than the filling itself (100 000 point records
// are about 40 MB). Only a hint: nothing changes in what the buffer holds,
// and it does nothing for small buffers or where the system has no such pages.
void AdviseLargePages(const void* data, std::size_t bytes);

// The same for the whole reserved storage of a list, right after reserve().
template <typename T>
void AdviseLargePages(const std::vector<T>& list) {
    AdviseLargePages(list.data(), list.capacity() * sizeof(T));
}

}  // namespace veredan
