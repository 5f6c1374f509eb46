#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>

#include "platform/files/file_replacement.h"
#include "shell/files/plan_lock.h"

namespace veredan {

// The system calls a save of a plan makes, as the given ones make them, but
// for the moment the save holds the exclusive lock of the file it is to
// replace: that file must still be the one the user agreed to replace (its
// stamp as the user last saw it asked about, or not asked about since it had
// not changed). Another save that landed while this one waited for its turn
// is thus never written over unasked: the lock is let go at once and the save
// answers, as after a wait that ran out, that the file is busy, writing
// nothing; changedWhileWaiting() then tells the caller to ask the user again.
// Every other call, and a lock of any other file, is the given calls' own.
class AgreedFileCalls final : public FileCalls {
public:
    AgreedFileCalls(const FileCalls& calls, const QString& path, const PlanFileStamp& agreed);

    // A lock of the file found it other than agreed: the save wrote nothing.
    bool changedWhileWaiting() const { return m_changed.load(); }

    int createNew(const QByteArray& path, mode_t mode, int& descriptor) const override;
    int openForReading(const QByteArray& path, int& descriptor) const override;
    int openIn(int folder, const QByteArray& name, int flags, int& descriptor) const override;
    int openForAppending(const QByteArray& path, int& descriptor) const override;
    int openForRewriting(const QByteArray& path, int& descriptor) const override;
    int truncate(int descriptor, qint64 size) const override;
    int writeAll(int descriptor, const char* data, qint64 size) const override;
    int read(int descriptor, char* data, qint64 size, qint64& got) const override;
    int readAt(int descriptor, char* data, qint64 size, qint64 offset, qint64& got) const override;
    int writeAllAt(int descriptor, const char* data, qint64 size, qint64 offset) const override;
    int sync(int descriptor) const override;
    int close(int descriptor) const override;
    int rename(const QByteArray& from, const QByteArray& to) const override;
    int link(const QByteArray& existing, const QByteArray& newName) const override;
    int remove(const QByteArray& path) const override;
    int removeIn(int folder, const QByteArray& name) const override;
    int checkWritable(const QByteArray& path) const override;
    int syncFolder(const QByteArray& folder) const override;
    int lockFile(int descriptor, int operation) const override;
    qint64 lockWaitMilliseconds() const override;
    void waitingForLock(int descriptor, int operation) const override;

private:
    const FileCalls& m_calls;
    QByteArray m_path;
    PlanFileStamp m_agreed;
    // Set off the window's thread, where the save writes; read once it has ended.
    mutable std::atomic<bool> m_changed{false};
};

}  // namespace veredan
