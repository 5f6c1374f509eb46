/*
 * Wraps one FileCalls object in another, so that a derived class can override single operations
 * while the rest go to the wrapped object. Calls enter through the virtual methods and go straight
 * on to m_calls, the only state. Wrappers can be stacked, since the wrapped object may itself be a
 * forwarding one.
 */
#pragma once

#include "platform/files/file_replacement.h"

namespace veredan {

// Makes every system call of a file's write as the given calls make it: the
// base of calls that change a few of them for one save (see AgreedFileCalls)
// and pass the rest on, hooks and limits included.
class ForwardingFileCalls : public FileCalls {
public:
    // Only the reference is stored, so the given object must outlive this one; a temporary passed
    // here would be gone after the full expression. The constructor is explicit, so a FileCalls is
    // never wrapped by an implicit conversion.
    explicit ForwardingFileCalls(const FileCalls& calls) : m_calls(calls) {}

    // Dispatch is virtual on the wrapped object. If its method calls further operations on itself,
    // those run its own versions, not the overrides of a class derived from this one; to change
    // such an inner step, override the outer operation as well.
    int createNew(const QByteArray& path, mode_t mode, int& descriptor) const override {
        return m_calls.createNew(path, mode, descriptor);
    }
    int openForReading(const QByteArray& path, int& descriptor) const override {
        return m_calls.openForReading(path, descriptor);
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
    // Overriding this leaves writeAllAt as it was: the two are forwarded separately, as are read
    // and readAt.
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
    int rename(const QByteArray& from, const QByteArray& to) const override { return m_calls.rename(from, to); }
    int link(const QByteArray& existing, const QByteArray& newName) const override {
        return m_calls.link(existing, newName);
    }
    int remove(const QByteArray& path) const override { return m_calls.remove(path); }
    int removeIn(int folder, const QByteArray& name) const override { return m_calls.removeIn(folder, name); }
    int checkWritable(const QByteArray& path) const override { return m_calls.checkWritable(path); }
    int checkFolder(int folder) const override { return m_calls.checkFolder(folder); }
    int syncFolder(const QByteArray& folder) const override { return m_calls.syncFolder(folder); }
    int lockFile(int descriptor, int operation, const LockWait& wait) const override {
        return m_calls.lockFile(descriptor, operation, wait);
    }
    qint64 lockWaitMilliseconds() const override { return m_calls.lockWaitMilliseconds(); }
    // Passed on like the system calls, so an override in the wrapped object is still told of the
    // wait.
    void waitingForLock(int descriptor, int operation) const override { m_calls.waitingForLock(descriptor, operation); }
    QString fileAtPath(const QString& path) const override { return m_calls.fileAtPath(path); }
    const ExtendedAttributeCalls& attributeCalls() const override { return m_calls.attributeCalls(); }
    std::optional<FileRights> rightsInPlaceOfFile() const override { return m_calls.rightsInPlaceOfFile(); }

private:
    // Not owned and never rebound; the reference member also leaves the class without copy
    // assignment.
    const FileCalls& m_calls;
};

}  // namespace veredan
