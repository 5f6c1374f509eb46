#include "platform/office/office_worker_folder.h"

#include <ftw.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace veredan::office_worker {
namespace {

// A process may add files to the folder while it is removed (the worker's
// LibreOffice, busy when the worker ends): a pass that finds the folder not
// empty is tried again, this often at most.
constexpr int kRemovalPasses = 5;

// The real path of a folder, every link and "." or ".." resolved; empty when it has none.
std::string realPath(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

int removeEntry(const char* path, const struct stat*, int type, struct FTW*) {
    if (type == FTW_DP) ::rmdir(path);
    else ::unlink(path);
    return 0;
}

}  // namespace

std::string systemTemporaryFolder() {
    const char* named = std::getenv("TMPDIR");
    return named != nullptr && *named != '\0' ? std::string(named) : std::string("/tmp");
}

std::string whyNotWorkerFolder(const std::string& path, const std::string& temporaryFolder) {
    if (path.empty() || path.front() != '/') return "it is no absolute path";
    const std::size_t slash = path.rfind('/');
    const std::string name = path.substr(slash + 1);
    const std::string prefix = kFolderPrefix;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
        return "its name does not begin with " + prefix;
    }
    const std::string parent = realPath(slash == 0 ? std::string("/") : path.substr(0, slash));
    const std::string temporary = realPath(temporaryFolder);
    if (parent.empty() || temporary.empty() || parent != temporary) {
        return "it does not lie directly in the temporary folder " + temporaryFolder;
    }
    struct stat status{};
    if (::lstat(path.c_str(), &status) != 0) return std::string("it cannot be examined: ") + std::strerror(errno);
    if (S_ISLNK(status.st_mode)) return "it is a symbolic link";
    if (!S_ISDIR(status.st_mode)) return "it is no folder";
    if (status.st_uid != ::geteuid()) return "it belongs to another user";
    if ((status.st_mode & 07777) != 0700) return "others may enter it (its mode is not 0700)";
    return {};
}

bool removeFolderTree(const std::string& path) {
    struct stat status{};
    for (int pass = 0; pass < kRemovalPasses; ++pass) {
        ::nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
        if (::lstat(path.c_str(), &status) != 0 && errno == ENOENT) return true;
    }
    return false;
}

}  // namespace veredan::office_worker
