#include "shell/files/agreed_file_calls.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <QFile>

#include <cerrno>

namespace veredan {

AgreedFileCalls::AgreedFileCalls(const FileCalls& calls, const QString& path, const PlanFileStamp& agreed)
    : m_calls(calls), m_path(QFile::encodeName(path)), m_agreed(agreed) {}

int AgreedFileCalls::lockFile(int descriptor, int operation) const {
    const int locked = m_calls.lockFile(descriptor, operation);
    if (locked != 0 || (operation & LOCK_EX) == 0) return locked;
    // Only the file the path names now is judged: a file the save locks beside it (its record) is none of
    // this, and a file no longer under the name is one the save does not go on with.
    struct stat held {};
    struct stat named {};
    if (::fstat(descriptor, &held) != 0 || ::stat(m_path.constData(), &named) != 0 ||
        FileIdentity::of(held) != FileIdentity::of(named))
        return 0;
    if (!m_changed.load() && PlanFileStamp::ofFile(held) == m_agreed) return 0;
    m_changed.store(true);
    (void)::flock(descriptor, LOCK_UN);
    return EWOULDBLOCK;
}

int AgreedFileCalls::createNew(const QByteArray& path, mode_t mode, int& descriptor) const {
    return m_calls.createNew(path, mode, descriptor);
}
int AgreedFileCalls::openForReading(const QByteArray& path, int& descriptor) const {
    return m_calls.openForReading(path, descriptor);
}
int AgreedFileCalls::openIn(int folder, const QByteArray& name, int flags, int& descriptor) const {
    return m_calls.openIn(folder, name, flags, descriptor);
}
int AgreedFileCalls::openForAppending(const QByteArray& path, int& descriptor) const {
    return m_calls.openForAppending(path, descriptor);
}
int AgreedFileCalls::openForRewriting(const QByteArray& path, int& descriptor) const {
    return m_calls.openForRewriting(path, descriptor);
}
int AgreedFileCalls::truncate(int descriptor, qint64 size) const { return m_calls.truncate(descriptor, size); }
int AgreedFileCalls::writeAll(int descriptor, const char* data, qint64 size) const {
    return m_calls.writeAll(descriptor, data, size);
}
int AgreedFileCalls::read(int descriptor, char* data, qint64 size, qint64& got) const {
    return m_calls.read(descriptor, data, size, got);
}
int AgreedFileCalls::readAt(int descriptor, char* data, qint64 size, qint64 offset, qint64& got) const {
    return m_calls.readAt(descriptor, data, size, offset, got);
}
int AgreedFileCalls::writeAllAt(int descriptor, const char* data, qint64 size, qint64 offset) const {
    return m_calls.writeAllAt(descriptor, data, size, offset);
}
int AgreedFileCalls::sync(int descriptor) const { return m_calls.sync(descriptor); }
int AgreedFileCalls::close(int descriptor) const { return m_calls.close(descriptor); }
int AgreedFileCalls::rename(const QByteArray& from, const QByteArray& to) const { return m_calls.rename(from, to); }
int AgreedFileCalls::link(const QByteArray& existing, const QByteArray& newName) const {
    return m_calls.link(existing, newName);
}
int AgreedFileCalls::remove(const QByteArray& path) const { return m_calls.remove(path); }
int AgreedFileCalls::removeIn(int folder, const QByteArray& name) const { return m_calls.removeIn(folder, name); }
int AgreedFileCalls::checkWritable(const QByteArray& path) const { return m_calls.checkWritable(path); }
int AgreedFileCalls::syncFolder(const QByteArray& folder) const { return m_calls.syncFolder(folder); }
qint64 AgreedFileCalls::lockWaitMilliseconds() const { return m_calls.lockWaitMilliseconds(); }
void AgreedFileCalls::waitingForLock(int descriptor, int operation) const {
    m_calls.waitingForLock(descriptor, operation);
}

}  // namespace veredan
