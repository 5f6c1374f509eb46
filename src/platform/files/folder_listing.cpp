/*
 * Walks a folder through a second descriptor; each name passed to visit is good only during that
 * call.
 */
#include "platform/files/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace veredan {

void ForEachNameIn(int folder, const std::function<void(const char* name)>& visit) {
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return;
    DIR* listing = ::fdopendir(listed);
    // On success the listing owns the descriptor and closedir closes it.
    if (!listing) {
        ::close(listed);
        return;
    }
    while (const dirent* entry = ::readdir(listing)) visit(entry->d_name);
    ::closedir(listing);
}

}  // namespace veredan
