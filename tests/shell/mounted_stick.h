#pragma once

#include <sys/mount.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>

namespace veredan::testing {

// A stick mounted at a folder (a small file system in memory): pulled as
// `umount -l` pulls one, its open files and folders still answering, no path
// leading to them.
class Stick {
public:
    Stick() = default;
    Stick(const Stick&) = delete;
    Stick& operator=(const Stick&) = delete;
    ~Stick() { pull(); }

    // "" once mounted at the folder, else why not (only an administrator mounts).
    QByteArray plugIn(const QString& at) {
        m_at = QFile::encodeName(at);
        if (::mount("stick", m_at.constData(), "tmpfs", 0, "size=8m,mode=0755") == 0) return {};
        m_at.clear();
        return QByteArray("no file system may be mounted here: ") + std::strerror(errno);
    }
    void pull() {
        if (!m_at.isEmpty()) ::umount2(m_at.constData(), MNT_DETACH);
        m_at.clear();
    }

private:
    QByteArray m_at;
};

}  // namespace veredan::testing
