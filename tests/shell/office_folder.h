#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <vector>

#include "shell/files/plan_lock.h"
#include "support/as_nobody.h"
#include "support/temp_home.h"

namespace veredan::testing {

// The users of an office sharing a folder of plans through their group: numbers without accounts.
constexpr gid_t kOfficeGroup = 61000;
constexpr uid_t kColleagues[] = {61001, 61002, 61003};
// A fourth user, who owns the folder in some tests and left a lock in others.
constexpr uid_t kFourthUser = 61004;

// A colleague's editor as the tests run it: their own group, the office's besides, and umask 077.
inline TestUser Colleague(uid_t uid) { return {uid, gid_t(uid), {kOfficeGroup}, 077}; }

// A folder of plans the office shares: its group the office's, with the
// set-group bit (2770), and the sticky bit besides (3770) that keeps each
// user's files from the others. Its plan is the office's to write (0660).
class OfficeFolder {
public:
    OfficeFolder(mode_t mode, uid_t owner) {
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
        QDir(m_dir.path()).mkdir("office");
        setOwnerAndMode(m_folder, owner, kOfficeGroup, mode);
        writeBytes(m_plan, "plan");
        setOwnerAndMode(m_plan, kColleagues[0], kOfficeGroup, 0660);
    }

    const QString& plan() const { return m_plan; }
    QString lock() const { return PlanLockPath(m_plan); }
    const QString& folder() const { return m_folder; }

    // A lock an editor of that user left when it ended (a crash), with the rights given.
    void leaveLock(uid_t user, mode_t mode, const QByteArray& text = endedEditorsLock()) const {
        writeBytes(lock(), text);
        setOwnerAndMode(lock(), user, kOfficeGroup, mode);
    }
    // The folder's side file (see PlanLockChangePath) an editor of that user
    // left when it ended, a minute ago, with the rights given.
    void leaveSideFile(uid_t user, mode_t mode) const {
        const QString side = PlanLockChangePath(m_plan);
        writeBytes(side, QByteArray());
        setOwnerAndMode(side, user, kOfficeGroup, mode);
        age(side, 60);
    }
    // Sets the file's times of access and change that many seconds back.
    static void age(const QString& path, time_t seconds) {
        const struct timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
    }
    // The lock of an editor of this computer that has ended.
    static QByteArray endedEditorsLock() {
        const QByteArray highest = readBytes("/proc/sys/kernel/pid_max").trimmed();
        const qint64 noProcess = highest.isEmpty() ? (qint64(1) << 30) : highest.toLongLong() + 1;
        return PlanLockText({"sidorov", QSysInfo::machineHostName(), noProcess, QDateTime::currentDateTime()});
    }

    // The files of the folder, hidden ones too.
    QStringList files() const {
        return QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    // Everything but the plan removed.
    void clear() const {
        for (const QString& file : files())
            if (file != QFileInfo(m_plan).fileName()) QFile::remove(m_folder + '/' + file);
    }

    static void setOwnerAndMode(const QString& path, uid_t owner, gid_t group, mode_t mode) {
        const QByteArray name = QFile::encodeName(path);
        ::chown(name.constData(), owner, group);
        ::chmod(name.constData(), mode);
    }
    static struct stat statOf(const QString& path) {
        struct stat info {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        return info;
    }

private:
    QTemporaryDir m_dir;
    QString m_folder = m_dir.filePath("office");
    QString m_plan = m_folder + "/План 1.vrd";
};

}  // namespace veredan::testing
