#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <optional>

#include "platform/files/file_identity.h"
#include "platform/files/file_replacement.h"
#include "shell/files/plan_lock.h"

namespace veredan {

// The system calls a save of a plan makes, as the given ones make them, with these changes. The path given is the
// plan's file as the window resolved it when it opened (or last saved) the plan, and the save works on the file under
// that very name in that folder: a symbolic link put under the name since is neither followed (see
// FileCalls::fileAtPath) nor replaced, and the save writes nothing (linkUnderName() tells so).
//
// The moment the save holds the exclusive lock of the file it is to replace, that file must still be the one the user
// agreed to replace (its stamp as the user last saw it asked about, or not asked about as it had not changed), so that
// another save that landed while this one waited is never written over unasked: the lock is let go at once and the
// save answers busy, writing nothing; changedWhileWaiting() then tells the caller to ask the user again. Every other
// call, and a lock of any other file, is the given calls' own.
//
// Given the folder the window holds for the plan (see HeldPlanFolder), the save works only in that folder: where the
// path now leads to another one (the folder renamed, moved or replaced by a link since it was checked, or as the save
// opened it), it opens, writes and removes nothing there (see FileCalls::checkFolder).
//
// Given the plan's rights (the user agreed to replace another's file under the plan's name), the save's new file takes
// those rather than the replaced file's, and never writes over that file in place (see
// FileCalls::rightsInPlaceOfFile).
class AgreedFileCalls final : public FileCalls {
public:
    AgreedFileCalls(const FileCalls& calls, const QString& path, const PlanFileStamp& agreed,
                    std::optional<FileIdentity> folder = std::nullopt,
                    std::optional<FileRights> planRights = std::nullopt);

    bool changedWhileWaiting() const { return m_changed.load(); }
    bool linkUnderName() const { return m_linkUnderName.load(); }

    int lockFile(int descriptor, int operation, const LockWait& wait) const override;
    int rename(const QByteArray& from, const QByteArray& to) const override;
    QString fileAtPath(const QString& path) const override;
    int checkFolder(int folder) const override;
    std::optional<FileRights> rightsInPlaceOfFile() const override;

    int createNew(const QByteArray& path, mode_t mode, int& descriptor) const override {
        return m_calls.createNew(path, mode, descriptor);
    }
    int openIn(int folder, const QByteArray& name, int flags, int& descriptor) const override {
        return m_calls.openIn(folder, name, flags, descriptor);
    }
    int openForAppending(const QByteArray& path, int& descriptor) const override {
        return m_calls.openForAppending(path, descriptor);
    }
    int openForRewriting(const QByteArray& path, int& descriptor) const override {
        return m_calls.openForRewriting(path, descriptor);
    }
    int truncate(int descriptor, qint64 size) const override { return m_calls.truncate(descriptor, size); }
    int writeAll(int descriptor, const char* data, qint64 size) const override {
        return m_calls.writeAll(descriptor, data, size);
    }
    int read(int descriptor, char* data, qint64 size, qint64& got) const override {
        return m_calls.read(descriptor, data, size, got);
    }
    int readAt(int descriptor, char* data, qint64 size, qint64 offset, qint64& got) const override {
        return m_calls.readAt(descriptor, data, size, offset, got);
    }
    int writeAllAt(int descriptor, const char* data, qint64 size, qint64 offset) const override {
        return m_calls.writeAllAt(descriptor, data, size, offset);
    }
    int sync(int descriptor) const override { return m_calls.sync(descriptor); }
    int close(int descriptor) const override { return m_calls.close(descriptor); }
    int link(const QByteArray& existing, const QByteArray& newName) const override {
        return m_calls.link(existing, newName);
    }
    int remove(const QByteArray& path) const override { return m_calls.remove(path); }
    int removeIn(int folder, const QByteArray& name) const override { return m_calls.removeIn(folder, name); }
    int checkWritable(const QByteArray& path) const override { return m_calls.checkWritable(path); }
    int syncFolder(const QByteArray& folder) const override { return m_calls.syncFolder(folder); }
    qint64 lockWaitMilliseconds() const override { return m_calls.lockWaitMilliseconds(); }
    void waitingForLock(int descriptor, int operation) const override { m_calls.waitingForLock(descriptor, operation); }
    const ExtendedAttributeCalls& attributeCalls() const override { return m_calls.attributeCalls(); }

private:
    // Whether the name is the plan's own in its folder (however it is reached) and a link stands there now.
    bool linkAtPlanName(const QByteArray& name) const;

    const FileCalls& m_calls;
    QByteArray m_path;
    PlanFileStamp m_agreed;
    std::optional<FileIdentity> m_folder;
    std::optional<FileRights> m_planRights;
    // Set off the window's thread, where the save writes; read once it has ended.
    mutable std::atomic<bool> m_changed{false};
    mutable std::atomic<bool> m_linkUnderName{false};
};

}  // namespace veredan
