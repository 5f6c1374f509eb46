#pragma once

// A group's shared folder with a colleague's plan in it, and saves of that
// plan cut short in its rewrite, for the tests of what a look beside the
// plan makes of them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <grp.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/files/access_list_rights.h"
#include "platform/files/file_replacement.h"
#include "support/as_nobody.h"
#include "support/temp_home.h"

namespace veredan::office_folder {

// The office's group: the group that the user database gives the saver
// nobody, so that a look of another user, which judges the saver's rights
// by the database, knows the saver as a member.
constexpr gid_t kOffice = 65534;
constexpr uid_t kColleague = 4243;
// Another member of the office, whom the user database does not know either: the office's group is among its groups.
constexpr uid_t kOtherMember = 4245;

inline void setOwner(const QString& path, uid_t user, gid_t group, mode_t mode) {
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), user, group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// The group's shared folder of mode 3770 (set-group-ID and sticky) with the
// colleague's plan of mode 0660 in it: any member may write the plan, only
// its owner may replace it.
struct OfficeFolder {
    QTemporaryDir root;
    QString folder;
    QString plan;

    explicit OfficeFolder(const QByteArray& content) {
        ::chmod(QFile::encodeName(root.path()).constData(), 0755);
        folder = root.filePath("Общая");
        QDir().mkdir(folder);
        setOwner(folder, 0, kOffice, 03770);
        plan = folder + "/План.vrd";
        testing::writeBytes(plan, content);
        setOwner(plan, kColleague, kOffice, 0660);
    }
};

// The system's own calls, but the process is killed in the rewrite of the
// file itself, once that many bytes of it are written and synced, as a power
// loss at a page boundary leaves the file.
class TearingCalls final : public FileCalls {
public:
    explicit TearingCalls(qint64 bytes) : m_bytes(bytes) {}
    int openForRewriting(const QByteArray& path, int& descriptor) const override {
        if (m_bytes == 0) ::raise(SIGKILL);
        m_rewriting = true;
        return FileCalls::openForRewriting(path, descriptor);
    }
    int writeAll(int descriptor, const char* data, qint64 size) const override {
        if (m_rewriting) {
            FileCalls::writeAll(descriptor, data, std::min(size, m_bytes));
            FileCalls::sync(descriptor);
            ::raise(SIGKILL);
        }
        return FileCalls::writeAll(descriptor, data, size);
    }

private:
    qint64 m_bytes;
    mutable bool m_rewriting = false;
};

// A save of the office's plan by the user nobody, torn as TearingCalls
// tears it: the child's answer, empty when it was killed.
inline QByteArray saveTornByNobody(const OfficeFolder& office, const QByteArray& newPlan, qint64 bytes) {
    return testing::RunAsNobody({kOffice}, [&] {
        replaceFile(office.plan, {newPlan}, BackupOldFile::Yes, TearingCalls(bytes));
        return QByteArray("lived");
    });
}

// The old plan is longer than the new one and neither fits a page, so that a
// rewrite stopped anywhere leaves a mix that is neither.
inline QByteArray planText(char letter, int bytes) {
    QByteArray text;
    for (int line = 0; text.size() < bytes; ++line) text += QByteArray(60, letter) + QByteArray::number(line) + "\r\n";
    return text.left(bytes);
}

// Gives the file the access list.
inline void setAccessList(const QString& path, const AccessList& entries) {
    const QByteArray value = AccessListValue(entries);
    ASSERT_EQ(::setxattr(QFile::encodeName(path).constData(), kAccessListAttribute, value.constData(),
                         size_t(value.size()), 0),
              0)
        << std::strerror(errno);
}

// The access list by which a file of the office lets the colleague, whom the user database does not know as a
// member, read and write it as the office's members may.
inline AccessList colleagueToo() {
    using Tag = AccessListEntry;
    return {{Tag::Owner, 6, ~0u}, {Tag::User, 6, kColleague}, {Tag::OwningGroup, 6, ~0u}, {Tag::Mask, 6, ~0u},
            {Tag::Others, 0, ~0u}};
}

// Gives the file an access list that lets the user only read it, though the
// file's group, the user's among them, may write it.
inline void letUserOnlyRead(const QString& path, uid_t user) {
    using Tag = AccessListEntry;
    setAccessList(path, {{Tag::Owner, 6, ~0u}, {Tag::User, 4, user}, {Tag::OwningGroup, 6, ~0u}, {Tag::Mask, 6, ~0u},
                         {Tag::Others, 0, ~0u}});
}

// The system's own calls, but a lock another holds is waited for only a
// moment, so that a test of a held lock tells its outcome at once.
class ShortLockWait final : public FileCalls {
public:
    qint64 lockWaitMilliseconds() const override { return 50; }
};

// Where a save of the office's plan in a process of its own stops until the test's word.
enum class Pause {
    BeforeRewrite,         // its rewrite of the plan about to begin; the save then goes on
    MidRewriteThenNoRoom,  // half of the new content written over the plan and synced; then no room for the rest
};

// The system's calls, but the rewrite of the file stops where the pause says, having said that it got there, until
// the test's word.
class PausedRewrite final : public FileCalls {
public:
    PausedRewrite(int said, int word, Pause pause) : m_said(said), m_word(word), m_pause(pause) {}
    int openForRewriting(const QByteArray& path, int& descriptor) const override {
        if (m_pause == Pause::BeforeRewrite && !waitForWord()) return EIO;
        const int error = FileCalls::openForRewriting(path, descriptor);
        if (error == 0 && m_rewriting < 0) m_rewriting = descriptor;
        return error;
    }
    int writeAll(int descriptor, const char* data, qint64 size) const override {
        if (m_pause != Pause::MidRewriteThenNoRoom || descriptor != m_rewriting || m_stopped)
            return FileCalls::writeAll(descriptor, data, size);
        if (const int error = FileCalls::writeAll(descriptor, data, size / 2); error != 0) return error;
        FileCalls::sync(descriptor);
        return waitForWord() ? ENOSPC : EIO;
    }

private:
    bool waitForWord() const {
        m_stopped = true;
        char byte = 'r';
        return ::write(m_said, &byte, 1) == 1 && ::read(m_word, &byte, 1) == 1;
    }
    int m_said;
    int m_word;
    Pause m_pause;
    mutable int m_rewriting = -1;
    mutable bool m_stopped = false;
};

// A save of the office's plan by the user (a member of the office) in a process of its own, stopped where the pause
// says until finish().
class PausedSave {
public:
    PausedSave(const QString& plan, const QByteArray& content, uid_t user = testing::kNobody,
               Pause pause = Pause::BeforeRewrite) {
        if (::pipe(m_said) != 0 || ::pipe(m_word) != 0) return;
        m_saver = ::fork();
        if (m_saver == 0) {
            if (::setgroups(1, &kOffice) != 0 || ::setgid(kOffice) != 0 || ::setuid(user) != 0) ::_exit(2);
            const bool saved =
                replaceFile(plan, {content}, BackupOldFile::Yes, PausedRewrite(m_said[1], m_word[0], pause)).ok();
            ::_exit(saved ? 0 : 1);
        }
    }
    ~PausedSave() {
        finish();
        for (const int descriptor : {m_said[0], m_said[1], m_word[0], m_word[1]})
            if (descriptor >= 0) ::close(descriptor);
    }
    bool reachedItsRewrite() {
        char byte = 0;
        return m_saver > 0 && ::read(m_said[0], &byte, 1) == 1;
    }
    // Lets the save go on and waits for its end: whether it saved.
    bool finish() {
        if (m_saver <= 0) return false;
        if (::write(m_word[1], "g", 1) != 1) return false;
        int status = 0;
        const bool ended = ::waitpid(m_saver, &status, 0) == m_saver;
        m_saver = -1;
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    int m_said[2] = {-1, -1};
    int m_word[2] = {-1, -1};
    pid_t m_saver = -1;
};

}  // namespace veredan::office_folder
