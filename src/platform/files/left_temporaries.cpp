#include "platform/files/left_temporaries.h"

#include "platform/files/folder_listing.h"
#include "platform/files/temporary_names.h"

#include <QByteArray>

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veredan {

namespace {

// Neither its content nor its names changed lately: a second name made for it changes its status time.
bool unchangedFor(const struct stat& info, qint64 seconds) {
    const qint64 latest = std::max(qint64(info.st_mtime), qint64(info.st_ctime));
    return qint64(std::time(nullptr)) - latest >= seconds;
}

}  // namespace

void RemoveLeftTemporaries(int folder, qint64 olderThanSeconds) {
    const uid_t user = ::geteuid();
    ForEachNameIn(folder, [&](const char* name) {
        if (!IsTemporaryName(QByteArray(name))) return;
        struct stat info {};
        if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return;
        if (!S_ISREG(info.st_mode) || info.st_uid != user || !unchangedFor(info, olderThanSeconds)) return;
        ::unlinkat(folder, name, 0);
    });
}

}  // namespace veredan
