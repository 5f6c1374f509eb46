#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QThread>

#include "platform/process_info.h"
#include "platform/process_stat.h"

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

// The stat line is read as hostile text: the name may hold blanks and
// parentheses; a line cut short, or no line at all, tells nothing.
TEST(ProcessStat, CountsTheFieldsFromTheEndOfTheName) {
    const std::string after = " 1 1 1 0 -1 4194560 1 0 0 0 0 0 0 0 20 0 1 0 ";
    const struct {
        std::string line;
        std::optional<char> state;
        std::optional<long long> ticks;
    } cases[] = {
        {"42 (editor) S" + after + "987654 1000 2000\n", 'S', 987654},
        {"42 (a (b) ) c) Z" + after + "5 6\n", 'Z', 5},
        {"42 (x) R" + after + "5", 'R', 5},
        {"42 (x) R" + after + "-5 6", 'R', std::nullopt},
        {"42 (x) R" + after + "5x 6", 'R', std::nullopt},
        {"42 (x) R 1 1 1", std::nullopt, std::nullopt},
        {"42 (x)", std::nullopt, std::nullopt},
        {"42 x R" + after + "5", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<ProcessStat> stat = parseProcessStat(c.line);
        EXPECT_EQ(stat.has_value(), c.state.has_value()) << c.line;
        if (!stat || !c.state) continue;
        EXPECT_EQ(stat->state, *c.state) << c.line;
        EXPECT_EQ(stat->startTicks, c.ticks) << c.line;
    }
    ASSERT_TRUE(readProcessStat(::getpid()));
    EXPECT_EQ(readProcessStat(::getpid())->startTicks, std::optional<long long>(ProcessOfThisComputer(::getpid()).startTicks));
}

}  // namespace
}  // namespace veredan
