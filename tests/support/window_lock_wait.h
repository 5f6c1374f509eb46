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

#include <gtest/gtest.h>

#include "platform/files/file_replacement.h"
#include "platform/files/unique_descriptor.h"

namespace veredan::testing {

// The system's calls of a window whose open or save waits for another's
// lock, counting those waits. A wait outlasts the progress window's coming
// on any machine: only the Cancel pressed there ends it early. A Cancel not
// heard ends it busy after a few seconds, which fails the test instead of
// hanging the suite.
class WaitCountingCalls : public FileCalls {
public:
    mutable std::atomic<int> waits{0};
    void waitingForLock(int, int) const override { ++waits; }
    qint64 lockWaitMilliseconds() const override { return 10000; }
};

// Another window's or program's hold of a file: the exclusive lock of a descriptor of its own.
struct OthersExclusiveHold {
    explicit OthersExclusiveHold(const QString& path)
        : fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {
        EXPECT_EQ(::flock(fd.get(), LOCK_EX | LOCK_NB), 0);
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
