#pragma once

#include "platform/files/file_replacement.h"

namespace veredan {

// Makes every system call of a file's write as the given calls make it: the
// base of calls that change a few of them for one save (see AgreedFileCalls)
// and pass the rest on, hooks and limits included.
class ForwardingFileCalls : public FileCalls {
public:
    explicit ForwardingFileCalls(const FileCalls& calls) : m_calls(calls) {}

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
    int checkFolder(int folder) const override;
    int syncFolder(const QByteArray& folder) const override;
    int lockFile(int descriptor, int operation, const LockWait& wait) const override;
    qint64 lockWaitMilliseconds() const override;
    void waitingForLock(int descriptor, int operation) const override;
    QString fileAtPath(const QString& path) const override;
    const ExtendedAttributeCalls& attributeCalls() const override;
    std::optional<FileRights> rightsInPlaceOfFile() const override;

protected:
    const FileCalls& calls() const { return m_calls; }

private:
    const FileCalls& m_calls;
};

}  // namespace veredan
