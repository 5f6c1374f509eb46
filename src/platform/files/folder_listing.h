#pragma once

#include <functional>

namespace veredan {

// Calls visit with each name in the folder open as folder (a descriptor
// that may be one to reach names only), in the folder's order, "." and ".."
// included. The listing has a descriptor of its own, opened relative to the
// folder's, so the folder's descriptor is neither moved nor needed readable.
// A folder the user may not list (mode 0300) gives no name at all, and no
// error: what is to be found there is then reached by the names known.
void ForEachNameIn(int folder, const std::function<void(const char* name)>& visit);

}  // namespace veredan
