#include "shell/files/agreed_file_calls.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <QFile>

#include <cerrno>
#include <utility>

namespace veredan {

AgreedFileCalls::AgreedFileCalls(const FileCalls& calls, const QString& path, const PlanFileStamp& agreed,
                                 std::optional<FileIdentity> folder, std::optional<FileRights> planRights)
    : m_calls(calls),
      m_path(QFile::encodeName(path)),
      m_agreed(agreed),
      m_folder(folder),
      m_planRights(std::move(planRights)) {}

int AgreedFileCalls::lockFile(int descriptor, int operation, const LockWait& wait) const {
    const int locked = m_calls.lockFile(descriptor, operation, wait);
    if (locked != 0 || (operation & LOCK_EX) == 0) return locked;
    // Only the file under the plan's name now is judged: a file the save locks beside it (its record) is none of
    // this, and a file no longer under the name is one the save does not go on with.
    struct stat held {};
    struct stat named {};
    if (::fstat(descriptor, &held) != 0 || ::lstat(m_path.constData(), &named) != 0 ||
        FileIdentity::of(held) != FileIdentity::of(named))
        return 0;
    if (!m_changed.load() && PlanFileStamp::ofFile(held) == m_agreed) return 0;
    m_changed.store(true);
    FlockOf(descriptor, LOCK_UN);
    return EWOULDBLOCK;
}

bool AgreedFileCalls::linkAtPlanName(const QByteArray& name) const {
    struct stat there {};
    struct stat plan {};
    if (::lstat(name.constData(), &there) != 0 || !S_ISLNK(there.st_mode) || ::lstat(m_path.constData(), &plan) != 0)
        return false;
    if (FileIdentity::of(there) != FileIdentity::of(plan)) return false;
    m_linkUnderName.store(true);
    return true;
}

// The plan's new file takes its name by a rename, never over a link put there since the open (a second name,
// the other way, is never made over anything).
int AgreedFileCalls::rename(const QByteArray& from, const QByteArray& to) const {
    return linkAtPlanName(to) ? ELOOP : m_calls.rename(from, to);
}

QString AgreedFileCalls::fileAtPath(const QString& path) const { return path; }

// ESTALE: the folder opened, or the one the path leads to once it is open, is no longer the plan's.
int AgreedFileCalls::checkFolder(int folder) const {
    const int checked = m_calls.checkFolder(folder);
    if (!m_folder) return checked;
    struct stat opened {};
    struct stat named {};
    if (::fstat(folder, &opened) != 0) return errno;
    const bool plans = FileIdentity::of(opened) == *m_folder &&
                       ::stat(m_path.left(m_path.lastIndexOf('/') + 1).constData(), &named) == 0 &&
                       FileIdentity::of(named) == *m_folder;
    return plans ? checked : ESTALE;
}

std::optional<FileRights> AgreedFileCalls::rightsInPlaceOfFile() const {
    return m_planRights ? m_planRights : m_calls.rightsInPlaceOfFile();
}

}  // namespace veredan
