/*
 * Makes, recognises and clears away temporaries whose names are a fixed prefix and ten random
 * characters. MakeIn() draws names until the caller's make() stops answering EEXIST, and IsName()
 * checks the same prefix, length and letters, so a change to those constants changes both.
 * RemoveLeftIn() passes each name of a folder through IsName(), looks at the file through a
 * descriptor and unlinks it only if the name still leads to that file.
 */
#include "shell/files/lock_temporaries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include "platform/files/file_age_rules.h"
#include "platform/files/folder_listing.h"
#include "platform/files/file_identity.h"

namespace veredan::lock_temporaries {

namespace {

constexpr char kLockTemporaryPrefix[] = ".~vrd.lock.";
constexpr char kLockTemporaryLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kLockTemporaryRandomLetters = 10;
// Taken names are tried again this often before the folder is given up.
constexpr int kLockTemporaryAttempts = 100;

QByteArray lockTemporaryNameIn(const QByteArray& folder) {
    QByteArray name = folder;
    if (!name.endsWith('/')) name += '/';
    name += kLockTemporaryPrefix;
    // sizeof counts the closing zero, so the bound is 62 and the index runs from 0 to 61.
    for (int i = 0; i < kLockTemporaryRandomLetters; ++i)
        name += kLockTemporaryLetters[QRandomGenerator::global()->bounded(int(sizeof kLockTemporaryLetters) - 1)];
    return name;
}

// Removes the name while it still leads to the file looked at: one put under it meanwhile stays.
void removeIfStillThere(int folder, const char* name, const FileIdentity& seen) {
    struct stat now {};
    if (::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && FileIdentity::of(now) == seen)
        (void)::unlinkat(folder, name, 0);
}

}  // namespace

int MakeIn(const QByteArray& folder, QByteArray& path, const std::function<int(const QByteArray&)>& make) {
    // Starting as EEXIST lets the first try run; after 100 taken names it is still EEXIST, which
    // is answered with path cleared.
    int error = EEXIST;
    for (int attempt = 0; attempt < kLockTemporaryAttempts && error == EEXIST; ++attempt) {
        path = lockTemporaryNameIn(folder);
        error = make(path);
    }
    if (error != 0) path.clear();
    return error;
}

bool IsName(const QByteArray& name) {
    const qsizetype prefix = qsizetype(std::strlen(kLockTemporaryPrefix));
    if (name.size() != prefix + kLockTemporaryRandomLetters || !name.startsWith(kLockTemporaryPrefix)) return false;
    for (qsizetype i = prefix; i < name.size(); ++i)
        if (!std::strchr(kLockTemporaryLetters, name[i])) return false;
    return true;
}

int RemoveLeftIn(int folder) {
    int removed = 0;
    ForEachNameIn(folder, [&](const char* name) {
        if (!IsName(QByteArray(name))) return;
        // O_PATH needs no read right on the file and does not wait on a named pipe; with
        // O_NOFOLLOW a link is opened as itself, and S_ISREG below turns it away.
        const int fd = ::openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return;
        struct stat info {};
        const bool looked = ::fstat(fd, &info) == 0;
        ::close(fd);
        if (!looked || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
            ChangedWithin(info, kLockBeingWrittenSeconds))
            return;
        removeIfStillThere(folder, name, FileIdentity::of(info));
        ++removed;
    });
    return removed;
}

}  // namespace veredan::lock_temporaries
