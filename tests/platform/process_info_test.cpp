#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QThread>

#include "platform/process_info.h"

namespace veredan {
namespace {

TEST(ProcessOfThisComputer, TellsWhetherAProcessRunsAndSinceWhen) {
    const ProcessInfo me = ProcessOfThisComputer(::getpid());
    EXPECT_TRUE(me.running);
    ASSERT_TRUE(me.started.isValid());
    // Known to about a second: the system's start is kept in whole seconds.
    EXPECT_LE(me.started, QDateTime::currentDateTime().addSecs(2));
    EXPECT_GE(me.started, QDateTime::currentDateTime().addDays(-1));
    EXPECT_LE(ProcessOfThisComputer(::getppid()).started, me.started.addSecs(2));
    // Its start in ticks since the system's start: the same each time it is asked, the parent's no later.
    ASSERT_TRUE(me.startTicks);
    EXPECT_EQ(ProcessOfThisComputer(::getpid()).startTicks, me.startTicks);
    ASSERT_TRUE(ProcessOfThisComputer(::getppid()).startTicks);
    EXPECT_LE(*ProcessOfThisComputer(::getppid()).startTicks, *me.startTicks);

    for (const qint64 none : {qint64(0), qint64(-1), qint64(999999999), qint64(1) << 40}) {
        EXPECT_FALSE(ProcessOfThisComputer(none).running) << none;
    }
}

// A process that ended but was not collected by its parent yet (a zombie, as
// in a container without a reaper) is no running process.
TEST(ProcessOfThisComputer, AnEndedProcessNotYetCollectedIsNotRunning) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    bool ended = false;
    for (int i = 0; i < 400 && !ended; ++i) {
        siginfo_t info{};
        // Waits for the end without collecting the child.
        ended = ::waitid(P_PID, id_t(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
        if (!ended) QThread::msleep(10);
    }
    EXPECT_TRUE(ended);
    EXPECT_FALSE(ProcessOfThisComputer(child).running);
    ::waitpid(child, nullptr, 0);
}

}  // namespace
}  // namespace veredan
