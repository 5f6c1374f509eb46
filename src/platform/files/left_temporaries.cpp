#include "platform/files/left_temporaries.h"

#include <QByteArray>

#include <algorithm>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veredan {

namespace {

constexpr char kTemporaryPrefix[] = ".~vrd";
constexpr qsizetype kTemporaryLetters = 10;

bool isBareTemporaryName(const char* name) {
    const QByteArray text(name);
    if (text.size() != qsizetype(sizeof kTemporaryPrefix) - 1 + kTemporaryLetters || !text.startsWith(kTemporaryPrefix))
        return false;
    for (qsizetype i = qsizetype(sizeof kTemporaryPrefix) - 1; i < text.size(); ++i) {
        const char c = text[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Neither its content nor its names changed lately: a second name made for it changes its status time.
bool unchangedFor(const struct stat& info, qint64 seconds) {
    const qint64 latest = std::max(qint64(info.st_mtime), qint64(info.st_ctime));
    return qint64(std::time(nullptr)) - latest >= seconds;
}

}  // namespace

void RemoveLeftTemporaries(int folder, qint64 olderThanSeconds) {
    const int listed = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (listed < 0) return;
    DIR* listing = ::fdopendir(listed);
    if (!listing) {
        ::close(listed);
        return;
    }
    ::rewinddir(listing);
    const uid_t user = ::geteuid();
    while (const dirent* entry = ::readdir(listing)) {
        if (!isBareTemporaryName(entry->d_name)) continue;
        struct stat info {};
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != user || !unchangedFor(info, olderThanSeconds)) continue;
        ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(listing);
}

}  // namespace veredan
