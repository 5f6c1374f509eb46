#include "platform/files/left_temporaries.h"

#include "platform/files/file_identity.h"
#include "platform/files/file_writing_steps.h"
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

// Whether the regular file under that name is a temporary left over: a lock's (written in moments) whose
// content did not change for that long, or a save's whose content and names (a second name made for it changes
// its status time) did not change for olderThanSeconds.
bool leftOver(const QByteArray& name, const struct stat& info, qint64 olderThanSeconds) {
    if (IsTemporaryName(name, kLockTemporaryPrefix))
        return !ChangedWithin(info, std::min(olderThanSeconds, kLockBeingWrittenSeconds));
    const qint64 latest = std::max(qint64(info.st_mtime), qint64(info.st_ctime));
    return IsTemporaryName(name) && qint64(std::time(nullptr)) - latest >= olderThanSeconds;
}

// Looks at the name, never through a link: a regular file.
bool fileUnder(int folder, const char* name, struct stat& info) {
    return ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

void RemoveLeftTemporaries(int folder, qint64 olderThanSeconds) {
    ForEachNameIn(folder, [&](const char* name) {
        const QByteArray bare(name);
        if (!bare.startsWith(kTemporaryPrefix)) return;
        struct stat info {};
        if (fileUnder(folder, name, info) && info.st_uid == ::geteuid() && leftOver(bare, info, olderThanSeconds))
            RemoveNameOf(folder, bare, FileIdentity::of(info), systemFileCalls());
    });
}

}  // namespace veredan
