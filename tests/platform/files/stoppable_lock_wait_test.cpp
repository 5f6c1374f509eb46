// Every wait for a file's lock is bounded and stoppable: the stop is asked
// at each poll, and once asked the wait ends without the lock, whether it is
// asked as the wait begins or from another thread while it goes on. A save
// whose Cancel is pressed while it waits writes nothing; a read or a look
// stopped so waits no more. The bounds here are long: a wait that did not
// hear its stop would end with its bound, busy, not stopped; each test
// waits for a stopped wait a few seconds at most (withinBound), so that one
// that never hears its stop fails the test instead of hanging the suite.

#include <gtest/gtest.h>

#include <QFile>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <future>
#include <mutex>
#include <sys/file.h>
#include <thread>

#include "platform/files/file_replacement.h"
#include "platform/files/interrupted_rewrite.h"
#include "platform/files/lock_wait.h"
#include "platform/files/unique_descriptor.h"
#include "platform/files/whole_file_read.h"
#include "platform/long_work.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::filesIn;
using testing::readBytes;
using testing::writeBytes;

// Longer than any test runs: only a stop ends such a wait early.
constexpr qint64 kUnendingWait = 10 * 60 * 1000;

// Runs the waiting call on a thread of its own and waits for its answer a
// few seconds at most: far longer than the one poll a stop may go unheard.
// A wait still going on then fails the test, and is ended by end (the
// other's lock let go), never left to hang the suite.
template <typename Call>
auto withinBound(Call call, const std::function<void()>& end) {
    auto answer = std::async(std::launch::async, std::move(call));
    if (answer.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        ADD_FAILURE() << "the wait did not end at its stop";
        end();
    }
    return answer.get();
}

UniqueDescriptor descriptorOn(const QString& path) {
    return UniqueDescriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
}

// Whether nobody holds any lock of the file: a descriptor of its own takes it exclusively at once.
bool lockFree(const QString& path) {
    const UniqueDescriptor probe = descriptorOn(path);
    return FlockOf(probe.get(), LOCK_EX | LOCK_NB) == 0;
}

// Another window's or program's hold of the file: a descriptor of its own, locked.
struct HeldByAnother {
    HeldByAnother(const QString& path, int operation) : fd(descriptorOn(path)) {
        EXPECT_EQ(FlockOf(fd.get(), operation | LOCK_NB), 0);
    }
    void release() { FlockOf(fd.get(), LOCK_UN); }
    UniqueDescriptor fd;
};

// Something done on a thread of its own once the wait has begun (begun()
// called on the waiting thread): told by a signal, never after a time.
class OnceTheWaitBegan {
public:
    explicit OnceTheWaitBegan(std::function<void()> act)
        : m_thread([this, act = std::move(act)] {
              std::unique_lock<std::mutex> lock(m_mutex);
              m_changed.wait(lock, [&] { return m_begun; });
              lock.unlock();
              act();
          }) {}
    ~OnceTheWaitBegan() {
        begun();
        m_thread.join();
    }
    void begun() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_begun = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_begun = false;
    std::thread m_thread;
};

enum class AskedFrom { TheWaitingThread, AnotherThread };

// A stop asked by the waiting thread as its wait begins, or by another
// thread once it has: either way the wait ends without the lock, the other's
// lock untouched.
TEST(StoppableLockWait, AStopAskedOnceTheWaitBeganEndsItWithoutTheLock) {
    const struct {
        const char* what;
        int held;
        int wanted;
    } locks[] = {{"shared behind exclusive", LOCK_EX, LOCK_SH},
                 {"exclusive behind exclusive", LOCK_EX, LOCK_EX},
                 {"exclusive behind shared", LOCK_SH, LOCK_EX}};
    for (const auto& c : locks) {
        for (const AskedFrom from : {AskedFrom::TheWaitingThread, AskedFrom::AnotherThread}) {
            SCOPED_TRACE(std::string(c.what) + (from == AskedFrom::AnotherThread ? ", from another thread" : ""));
            testing::TempHome home;
            const QString file = home.file("План.vrd");
            writeBytes(file, "plan");
            HeldByAnother other(file, c.held);
            const UniqueDescriptor mine = descriptorOn(file);
            std::atomic<bool> asked{false};
            int answer = -1;
            {
                OnceTheWaitBegan asker([&] {
                    if (from == AskedFrom::AnotherThread) asked = true;
                });
                const LockWait wait{kUnendingWait, [&] { return asked.load(); }, [&] {
                                        if (from == AskedFrom::TheWaitingThread) asked = true;
                                        asker.begun();
                                    }};
                answer = withinBound([&] { return WaitForLock(mine.get(), c.wanted, wait); }, [&] { other.release(); });
            }
            EXPECT_EQ(answer, ECANCELED);
            other.release();
            EXPECT_TRUE(lockFree(file));
        }
    }
}

// The stop is asked at every poll, not once: a stop that says so at its
// third asking ends the wait there. A stop already asked ends only waits: a
// free lock is taken. A wait whose bound is spent ends busy without being
// begun; a lock another lets go once the wait began is taken at a poll.
TEST(StoppableLockWait, TheStopIsAskedAtEachPollAndEndsOnlyWaits) {
    testing::TempHome home;
    const QString file = home.file("План.vrd");
    writeBytes(file, "plan");
    const UniqueDescriptor mine = descriptorOn(file);
    int begun = 0;
    const auto countBegun = [&] { ++begun; };
    {
        HeldByAnother other(file, LOCK_EX);
        int asked = 0;
        const LockWait stoppedAtThirdAsking{kUnendingWait, [&] { return ++asked == 3; }, countBegun};
        EXPECT_EQ(withinBound([&] { return WaitForLock(mine.get(), LOCK_SH, stoppedAtThirdAsking); },
                              [&] { other.release(); }),
                  ECANCELED);
        EXPECT_EQ(asked, 3);
        EXPECT_EQ(begun, 1);

        EXPECT_EQ(WaitForLock(mine.get(), LOCK_SH, {0, [] { return false; }, countBegun}), EWOULDBLOCK);
        EXPECT_EQ(begun, 1);

        {
            OnceTheWaitBegan letGo([&] { other.release(); });
            const LockWait untilLetGo{kUnendingWait, nullptr, [&] { letGo.begun(); }};
            const auto waitUntilLetGo = [&] { return WaitForLock(mine.get(), LOCK_EX, untilLetGo); };
            EXPECT_EQ(withinBound(waitUntilLetGo, [&] { other.release(); }), 0);
        }
        EXPECT_FALSE(lockFree(file));
        FlockOf(mine.get(), LOCK_UN);
    }
    EXPECT_EQ(WaitForLock(mine.get(), LOCK_EX, {kUnendingWait, [] { return true; }, countBegun}), 0);
    EXPECT_FALSE(lockFree(file));
    EXPECT_EQ(begun, 1);
}

// Calls that wait as long as it takes and run a step as the wait for the lock begins.
class WaitBeginning final : public FileCalls {
public:
    std::function<void()> atWait;
    mutable int waits = 0;
    qint64 lockWaitMilliseconds() const override { return kUnendingWait; }
    void waitingForLock(int, int) const override {
        ++waits;
        if (atWait) atWait();
    }
};

// A save's progress, whose Cancel is pressed by the test; it records when Cancel is offered.
class CancelledProgress final : public WorkProgress {
public:
    std::atomic<bool> cancel{false};
    QList<bool> offered;
    void beginStage(const QString&, qint64) override {}
    void advance(qint64) override {}
    bool cancelRequested() const override { return cancel.load(); }
    void offerCancel(bool offer) override { offered.append(offer); }
};

// Cancel pressed while a save waits for another's lock of the plan (as the
// wait shows, or from the window's thread while it goes on): the save ends
// cancelled, not busy; nothing is written, no backup nor temporary made, and
// Cancel is offered only while it waits.
TEST(StoppableLockWait, CancelWhileASaveWaitsEndsItWritingNothing) {
    for (const AskedFrom from : {AskedFrom::TheWaitingThread, AskedFrom::AnotherThread}) {
        SCOPED_TRACE(from == AskedFrom::AnotherThread ? "from another thread" : "as the wait shows");
        testing::TempHome home;
        const QString plan = home.file("План.vrd");
        writeBytes(plan, "old plan");
        HeldByAnother other(plan, LOCK_EX);
        CancelledProgress progress;
        WaitBeginning calls;
        FileReplacement saved;
        {
            OnceTheWaitBegan cancel([&] {
                if (from == AskedFrom::AnotherThread) progress.cancel = true;
            });
            calls.atWait = [&] {
                if (from == AskedFrom::TheWaitingThread) progress.cancel = true;
                cancel.begun();
            };
            saved = withinBound(
                [&] { return replaceFile(plan, {QByteArray("new plan")}, BackupOldFile::Yes, calls, &progress); },
                [&] { other.release(); });
        }
        EXPECT_TRUE(saved.cancelled);
        EXPECT_FALSE(saved.ok());
        EXPECT_FALSE(saved.busy);
        EXPECT_EQ(calls.waits, 1);
        EXPECT_EQ(progress.offered, QList<bool>({true, false}));
        EXPECT_EQ(readBytes(plan), "old plan");
        EXPECT_EQ(filesIn(home.path()), QStringList{"План.vrd"});
        other.release();
        EXPECT_TRUE(lockFree(plan));
    }
}

// A read, and the look a read makes first, whose wait for another's lock is
// stopped: each waits once and no more, and acts on nothing; the read says
// it was stopped.
TEST(StoppableLockWait, AStoppedReadOrLookWaitsNoMore) {
    for (const bool wholeRead : {true, false}) {
        SCOPED_TRACE(wholeRead ? "the read" : "the look");
        testing::TempHome home;
        const QString plan = home.file("План.vrd");
        writeBytes(plan, "plan");
        HeldByAnother other(plan, LOCK_EX);
        std::atomic<bool> stop{false};
        WaitBeginning calls;
        calls.atWait = [&] { stop = true; };
        const auto stopAsked = [&] { return stop.load(); };
        if (wholeRead) {
            const WholeFileBytes read =
                withinBound([&] { return ReadWholeFile(plan, 1024, 0, calls, stopAsked); }, [&] { other.release(); });
            EXPECT_EQ(read.error, QStringLiteral("Чтение файла отменено."));
            EXPECT_TRUE(read.blocks.isEmpty());
        } else {
            ReadLockWait wait(calls, stopAsked);
            const InterruptedRewrite found =
                withinBound([&] { return FinishInterruptedRewrite(plan, wait).rewrite; }, [&] { other.release(); });
            EXPECT_TRUE(wait.stopped());
            EXPECT_EQ(found.outcome(), InterruptedRewrite::Outcome::Locked);
            const UniqueDescriptor again = descriptorOn(plan);
            EXPECT_EQ(wait.lock(again.get(), LOCK_SH), ECANCELED);
        }
        EXPECT_EQ(calls.waits, 1);
        EXPECT_EQ(filesIn(home.path()), QStringList{"План.vrd"});
    }
}

}  // namespace
}  // namespace veredan
