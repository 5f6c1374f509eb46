#pragma once

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QWidget>

#include <fcntl.h>
#include <sys/file.h>

#include <atomic>
#include <cerrno>

#include <gtest/gtest.h>

#include "platform/files/file_replacement.h"
#include "platform/files/unique_descriptor.h"

namespace veredan::testing {

// The system's calls of a window whose open or save waits for another's
// lock, counting those waits. A wait outlasts the progress window's coming
// on any machine: only the Cancel pressed there ends it early. A Cancel not
// heard ends it busy after a few seconds, which fails the test instead of
// hanging the suite.
// It also counts the polls of the waits (each asks the wait's stop) and the
// waits their stop ended, so that a test sees that the Cancel pressed ended
// the wait at its next poll, not the bound.
class WaitCountingCalls : public FileCalls {
public:
    mutable std::atomic<int> waits{0};
    mutable std::atomic<int> polls{0};
    mutable std::atomic<int> stoppedWaits{0};
    void waitingForLock(int, int) const override { ++waits; }
    qint64 lockWaitMilliseconds() const override { return 10000; }
    int lockFile(int descriptor, int operation, const LockWait& wait) const override {
        LockWait counted = wait;
        if (wait.stop) counted.stop = [this, &wait] {
            ++polls;
            return wait.stop();
        };
        const int error = FileCalls::lockFile(descriptor, operation, counted);
        if (error == ECANCELED) ++stoppedWaits;
        return error;
    }
};

// Another window's or program's hold of a file: the lock of a descriptor of
// its own, exclusive (a save) or shared (a read).
struct OthersExclusiveHold {
    explicit OthersExclusiveHold(const QString& path, int operation = LOCK_EX)
        : fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {
        EXPECT_EQ(::flock(fd.get(), operation | LOCK_NB), 0);
    }
    void release() { (void)::flock(fd.get(), LOCK_UN); }
    UniqueDescriptor fd;
};

inline void pressEscape(QWidget* target) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &up);
}

// Ends the wait a progress window shows: presses its Cancel, or Escape on
// it. Whether it offered Cancel.
inline bool cancelWaitIn(QProgressDialog* dialog, bool escape) {
    QPushButton* cancel = dialog->findChild<QPushButton*>();
    if (escape) pressEscape(dialog);
    else if (cancel) cancel->click();
    return cancel != nullptr;
}

}  // namespace veredan::testing
