#include "shell/files/lock_change_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>

#include <cerrno>

#include "platform/files/lock_wait.h"
#include "shell/files/lock_temporaries.h"

namespace veredan::lock_change_files {

namespace {

// Temporary names are made relative to the folder's descriptor: "./" and the name.
constexpr char kThisFolder[] = ".";
constexpr int kSideFileCreateFlags = O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// Holds the new file's flock, so that its maker is its first holder, and
// gives it its mode whatever the umask left of it.
void readyForAll(int fd) {
    (void)FlockOf(fd, LOCK_EX | LOCK_NB);
    (void)::fchmod(fd, kMode);
}

// The side file created under its name and given its mode after: for a file
// system that takes no links.
int makeInPlace(int folder, const std::function<void()>& made, int& fd) {
    fd = ::openat(folder, kName, kSideFileCreateFlags, kMode);
    if (fd < 0) return errno;
    if (made) made();
    readyForAll(fd);
    return 0;
}

// Whether anything stands under the name in the folder.
bool standsIn(int folder, const char* name) {
    struct stat info {};
    return ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// Whether the file under the name is the one found closed to others: its
// identity (which the system may give a removed file's successor at once),
// and still a mode that keeps some user from opening it (which no whole side
// file has).
bool stillClosedOne(int folder, const char* name, const FileIdentity& found) {
    struct stat info {};
    return ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && FileIdentity::of(info) == found &&
           closedToOthers(info);
}

}  // namespace

int make(int folder, const std::function<void()>& made, int& fd) {
    fd = -1;
    QByteArray aside;
    const int created = lock_temporaries::MakeIn(kThisFolder, aside, [&](const QByteArray& name) {
        fd = ::openat(folder, name.constData(), kSideFileCreateFlags, kMode);
        return fd < 0 ? errno : 0;
    });
    if (created != 0) return created;
    if (made) made();
    readyForAll(fd);
    const int linked = ::linkat(folder, aside.constData(), folder, kName, 0) == 0 ? 0 : errno;
    (void)::unlinkat(folder, aside.constData(), 0);
    if (linked == 0) return 0;
    ::close(fd);
    fd = -1;
    if (linked == EPERM || linked == EOPNOTSUPP) return makeInPlace(folder, made, fd);
    return linked;
}

int removeIfStill(int folder, const FileIdentity& found) {
    // Moved aside in one step: whatever stood under the name by then is what is looked at, and nobody meets
    // it under the name meanwhile.
    QByteArray aside;
    const int moved = lock_temporaries::MakeIn(kThisFolder, aside, [&](const QByteArray& name) {
        if (standsIn(folder, name.constData())) return EEXIST;
        return ::renameat(folder, kName, folder, name.constData()) == 0 ? 0 : errno;
    });
    if (moved == ENOENT) return 0;  // removed meanwhile by another editor
    if (moved != 0) return moved;
    if (!stillClosedOne(folder, aside.constData(), found)) {
        // Another editor's side file, made once the one found was gone: back under its name, unless a
        // third one stands there by now.
        (void)::linkat(folder, aside.constData(), folder, kName, 0);
    }
    (void)::unlinkat(folder, aside.constData(), 0);
    return 0;
}

}  // namespace veredan::lock_change_files
