/*
 * Hands each call, with its arguments unchanged, to the wrapped FileCalls object and returns that
 * object's result as it is. Nothing is checked, retried or remembered between calls, so the order
 * and pairing of calls, such as open before close, stay with the caller.
 */
#include "shell/files/forwarding_file_calls.h"

namespace veredan {

// The descriptor is the caller's own variable, passed on by reference, so whatever the wrapped
// call stores there reaches the caller directly.
int ForwardingFileCalls::createNew(const QByteArray& path, mode_t mode, int& descriptor) const {
    return m_calls.createNew(path, mode, descriptor);
}
int ForwardingFileCalls::openForReading(const QByteArray& path, int& descriptor) const {
    return m_calls.openForReading(path, descriptor);
}
int ForwardingFileCalls::openIn(int folder, const QByteArray& name, int flags, int& descriptor) const {
    return m_calls.openIn(folder, name, flags, descriptor);
}
int ForwardingFileCalls::openForAppending(const QByteArray& path, int& descriptor) const {
    return m_calls.openForAppending(path, descriptor);
}
int ForwardingFileCalls::openForRewriting(const QByteArray& path, int& descriptor) const {
    return m_calls.openForRewriting(path, descriptor);
}
int ForwardingFileCalls::truncate(int descriptor, qint64 size) const { return m_calls.truncate(descriptor, size); }
int ForwardingFileCalls::writeAll(int descriptor, const char* data, qint64 size) const {
    return m_calls.writeAll(descriptor, data, size);
}
// Both the returned int and the count in got come from the wrapped call; a caller sees the same
// pair as without the wrapper.
int ForwardingFileCalls::read(int descriptor, char* data, qint64 size, qint64& got) const {
    return m_calls.read(descriptor, data, size, got);
}
int ForwardingFileCalls::readAt(int descriptor, char* data, qint64 size, qint64 offset, qint64& got) const {
    return m_calls.readAt(descriptor, data, size, offset, got);
}
int ForwardingFileCalls::writeAllAt(int descriptor, const char* data, qint64 size, qint64 offset) const {
    return m_calls.writeAllAt(descriptor, data, size, offset);
}
int ForwardingFileCalls::sync(int descriptor) const { return m_calls.sync(descriptor); }
int ForwardingFileCalls::close(int descriptor) const { return m_calls.close(descriptor); }
int ForwardingFileCalls::rename(const QByteArray& from, const QByteArray& to) const { return m_calls.rename(from, to); }
int ForwardingFileCalls::link(const QByteArray& existing, const QByteArray& newName) const {
    return m_calls.link(existing, newName);
}
int ForwardingFileCalls::remove(const QByteArray& path) const { return m_calls.remove(path); }
int ForwardingFileCalls::removeIn(int folder, const QByteArray& name) const { return m_calls.removeIn(folder, name); }
int ForwardingFileCalls::checkWritable(const QByteArray& path) const { return m_calls.checkWritable(path); }
int ForwardingFileCalls::checkFolder(int folder) const { return m_calls.checkFolder(folder); }
int ForwardingFileCalls::syncFolder(const QByteArray& folder) const { return m_calls.syncFolder(folder); }
// The wait object goes through by reference and is not kept here after the call.
int ForwardingFileCalls::lockFile(int descriptor, int operation, const LockWait& wait) const {
    return m_calls.lockFile(descriptor, operation, wait);
}
// Answered by the wrapped object, so a wait limit set there also holds for callers that only know
// this wrapper.
qint64 ForwardingFileCalls::lockWaitMilliseconds() const { return m_calls.lockWaitMilliseconds(); }
void ForwardingFileCalls::waitingForLock(int descriptor, int operation) const {
    m_calls.waitingForLock(descriptor, operation);
}
QString ForwardingFileCalls::fileAtPath(const QString& path) const { return m_calls.fileAtPath(path); }

// The reference is the one the wrapped object returns; this class owns nothing behind it.
// Attribute calls made through it therefore bypass overrides in classes derived from this one.
const ExtendedAttributeCalls& ForwardingFileCalls::attributeCalls() const { return m_calls.attributeCalls(); }

// An empty optional is passed on as empty, with no value put in its place.
std::optional<FileRights> ForwardingFileCalls::rightsInPlaceOfFile() const { return m_calls.rightsInPlaceOfFile(); }

}  // namespace veredan
