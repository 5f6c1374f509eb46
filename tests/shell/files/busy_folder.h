#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include "fake_processes.h"
#include "shell/files/plan_lock.h"
#include "support/temp_home.h"

namespace veredan::testing {

// Another editor in the middle of a change of the folder's lock files: it
// holds the flock of the folder's side file until it lets go.
class ChangingEditor {
public:
    explicit ChangingEditor(const QString& plan) {
        const QByteArray side = QFile::encodeName(PlanLockChangePath(plan));
        m_fd = ::open(side.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0444);
        EXPECT_GE(m_fd, 0);
        EXPECT_EQ(::fchmod(m_fd, 0444), 0);
        EXPECT_EQ(::flock(m_fd, LOCK_EX | LOCK_NB), 0);
    }
    ~ChangingEditor() { letGo(); }
    ChangingEditor(const ChangingEditor&) = delete;
    ChangingEditor& operator=(const ChangingEditor&) = delete;

    // The change is over: the flock goes (the side file serves the next editor, which removes it).
    void letGo() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

// Puts a new file holding the text under the name in one step, as another editor replaces a lock.
inline void slipUnder(const QString& name, const QByteArray& text) {
    const QString aside = name + ".aside";
    writeBytes(aside, text);
    ASSERT_EQ(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(name).constData()), 0);
}

// A folder of two plans and the editors of one machine.
struct BusyFolder {
    BusyFolder() {
        for (const qint64 pid : {100, 200}) processes.start(pid);
        writeBytes(plan, "plan");
        writeBytes(other, "other");
    }
    PlanLockOwner editorOf(const QString& user, qint64 pid) const {
        return {user, "plan-pc", pid, QDateTime::currentDateTime()};
    }
    QTemporaryDir dir;
    QString plan = dir.filePath("План 1.vrd");
    QString other = dir.filePath("План 2.vrd");
    FakeProcesses processes;
};

}  // namespace veredan::testing
