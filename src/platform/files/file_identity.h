#pragma once

#include <sys/stat.h>

#include <cstdint>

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

// A file as a change of it shows: a file put under its name has another identity, the file rewritten in place
// another size or time of change, to the nanosecond.
struct FileStamp {
    FileIdentity identity;
    std::int64_t size = 0;
    std::int64_t changedNanoseconds = 0;

    static FileStamp of(const struct stat& info) {
        return {FileIdentity::of(info), info.st_size,
                std::int64_t(info.st_mtim.tv_sec) * 1000000000 + std::int64_t(info.st_mtim.tv_nsec)};
    }
    bool operator==(const FileStamp&) const = default;
};

}  // namespace veredan
