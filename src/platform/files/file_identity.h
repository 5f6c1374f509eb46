#pragma once

#include <sys/stat.h>

namespace veredan {

// Which file a name leads to: its device and its number there. Two names of
// one file (links, a folder mounted at two places) share it, and a file
// replaced under a name since it was looked at has another.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    static FileIdentity of(const struct stat& info) { return {info.st_dev, info.st_ino}; }
    bool operator==(const FileIdentity&) const = default;
};

}  // namespace veredan
