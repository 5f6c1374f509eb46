#pragma once

#include <functional>

namespace veredan {

// Calls visit with each name in the folder open as folder (a descriptor
// that may be one to reach names only), in the folder's order, "." and ".."
// included. The listing has a descriptor of its own, so the folder's
// descriptor is neither moved nor needed readable.
void ForEachNameIn(int folder, const std::function<void(const char* name)>& visit);

}  // namespace veredan
