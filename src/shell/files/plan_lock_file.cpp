#include "shell/files/plan_lock_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/files/file_age_rules.h"
#include "platform/files/temporary_names.h"
#include "platform/user_names.h"
#include "shell/files/lock_temporaries.h"

namespace veredan::plan_lock_files {

namespace {

constexpr int kLockWriteFlags = O_WRONLY | O_NOFOLLOW | O_CLOEXEC;

// Whether the file under the lock's name is still the one seen: it has its
// number and its text (the system may give a removed lock's number straight
// to the next new file, but another editor's lock names another process or
// another time).
bool stillSeen(const QByteArray& name, const Found& seen, const Hook& beforeChange) {
    if (beforeChange) beforeChange();
    const Found now = find(name);
    return now.exists && !now.unreadable && now.identity == seen.identity && now.text == seen.text;
}

// Writes the whole text over what the open file held.
int writeOver(int fd, const QByteArray& text, const Writer& write) {
    if (::ftruncate(fd, 0) != 0) return errno;
    if (::lseek(fd, 0, SEEK_SET) != 0) return errno;
    return write(fd, text);
}

}  // namespace

Found find(const QByteArray& name) {
    Found found;
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0) return found;
    found.exists = true;
    found.folder = S_ISDIR(info.st_mode);
    found.identity = FileIdentity::of(info);
    found.fileOwner = info.st_uid;
    if (!S_ISREG(info.st_mode)) return found;
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        found.unreadable = errno == EACCES || errno == EPERM;
        return found;
    }
    // What was opened may have replaced what was looked at: it counts only when it is that regular file.
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && FileIdentity::of(opened) == found.identity) {
        QByteArray text(kMaxLockFileBytes, Qt::Uninitialized);
        qsizetype length = 0;
        while (length < text.size()) {
            const ssize_t got = ::read(fd, text.data() + length, std::size_t(text.size() - length));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            length += got;
        }
        text.truncate(length);
        // A lock file without its end of line changed this recently is being written by the editor that just
        // created it (where the folder takes no links it is created empty and then written; a lock rewritten in
        // place is empty for a moment). Older, it was left so by a crash.
        const bool justChanged = std::llabs(SecondsSinceChange(opened)) <= kLockBeingWrittenSeconds;
        found.writing = !text.endsWith('\n') && justChanged;
        if (!found.writing) found.owner = ParsePlanLockText(text);
        found.text = std::move(text);
    }
    ::close(fd);
    return found;
}

Rights Rights::forPlan(const QByteArray& realPlanPath) {
    Rights rights;
    struct stat plan {};
    if (::stat(realPlanPath.constData(), &plan) != 0) return rights;
    rights.mode |= plan.st_mode & (S_IWGRP | S_IWOTH);
    rights.group = plan.st_gid;
    return rights;
}

void Rights::applyTo(int fd) const {
    // The group first: a change of group may clear mode bits. A user outside the plan's group keeps their own.
    if (group) (void)::fchown(fd, uid_t(-1), *group);
    (void)::fchmod(fd, mode);
}

int writeSideFile(const QByteArray& lockName, const QByteArray& text, const Rights& rights, const Writer& write,
                  QByteArray& side) {
    return lock_temporaries::MakeIn(FolderOfPath(lockName), side, [&](const QByteArray& name) {
        const int fd = ::open(name.constData(), kLockWriteFlags | O_CREAT | O_EXCL, 0644);
        if (fd < 0) return errno;
        rights.applyTo(fd);
        int error = write(fd, text);
        if (::close(fd) != 0 && error == 0) error = errno;
        if (error != 0) ::unlink(name.constData());
        return error == EEXIST ? EIO : error;
    });
}

Created create(const QByteArray& name, const QByteArray& text, const Rights& rights, const Writer& write) {
    QByteArray side;
    if (writeSideFile(name, text, rights, write, side) == 0) {
        const int linked = ::link(side.constData(), name.constData());
        const int linkError = errno;
        ::unlink(side.constData());
        if (linked == 0) return {Creation::Created};
        if (linkError == EEXIST) return {Creation::Exists};
        if (linkError == ENAMETOOLONG) return {Creation::Failed, linkError};
    }
    const int fd = ::open(name.constData(), kLockWriteFlags | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return {errno == EEXIST ? Creation::Exists : Creation::Failed, errno};
    rights.applyTo(fd);
    int error = write(fd, text);
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        ::unlink(name.constData());
        return {Creation::Failed, error};
    }
    return {Creation::Created};
}

Change removeIfStill(const QByteArray& name, const Found& seen, const Hook& beforeChange) {
    if (!stillSeen(name, seen, beforeChange)) return {Change::NotTheOneSeen};
    if (::unlink(name.constData()) == 0 || errno == ENOENT) return {Change::Done};
    return {Change::Failed, errno};
}

Change replaceIfStill(const QByteArray& name, const Found& seen, const QByteArray& text, const Rights& rights,
                      const Writer& write, const Hook& beforeChange) {
    QByteArray side;
    if (const int error = writeSideFile(name, text, rights, write, side)) return {Change::Failed, error};
    Change change{Change::NotTheOneSeen};
    if (stillSeen(name, seen, beforeChange)) {
        const bool renamed = ::rename(side.constData(), name.constData()) == 0;
        change = renamed ? Change{Change::Done} : Change{Change::Failed, errno};
    }
    if (change.result != Change::Done) ::unlink(side.constData());
    return change;
}

Change rewriteIfStill(const QByteArray& name, const Found& seen, const QByteArray& text, const Writer& write,
                      const Hook& beforeChange) {
    if (!stillSeen(name, seen, beforeChange)) return {Change::NotTheOneSeen};
    const int fd = ::open(name.constData(), kLockWriteFlags | O_NONBLOCK);
    if (fd < 0) return {Change::Failed, errno};
    // The file opened is the one compared only when it has its number still.
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || FileIdentity::of(opened) != seen.identity) {
        ::close(fd);
        return {Change::NotTheOneSeen};
    }
    int error = writeOver(fd, text, write);
    if (error != 0) (void)writeOver(fd, seen.text, write);
    if (::close(fd) != 0 && error == 0) error = errno;
    return error == 0 ? Change{Change::Done} : Change{Change::Failed, error};
}

QString folderOwner(const QByteArray& lockName) {
    struct stat folder {};
    return ::stat(FolderOfPath(lockName).constData(), &folder) == 0 ? UserNameOf(folder.st_uid) : QString();
}

}  // namespace veredan::plan_lock_files
