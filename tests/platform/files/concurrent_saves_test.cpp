#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/files/file_replacement.h"
#include "platform/files/save_messages.h"
#include "platform/files/unique_descriptor.h"
#include "platform/files/save_steps.h"
#include "platform/long_work.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::filesIn;
using testing::kStepsOfARenameToItsEnd;
using testing::kStepsOfARewrite;
using testing::readBytes;
using testing::SaveReachingStep;
using testing::Step;
using testing::stepName;
using testing::writeBytes;

// Three versions of a plan of three sizes and three letters: a file that
// holds any mix of them, or any one of them cut, is none of them.
const QByteArray kPlanBeforeSaves(50000, 'o');
const QByteArray kFirstSaveOfPlan(70000, 'f');
const QByteArray kSecondSaveOfPlan(30000, 's');

// The system's calls of a second save, which says when it begins to wait
// for the file's lock, and waits at most the given time.
class SecondSave final : public FileCalls {
public:
    explicit SecondSave(qint64 waitMilliseconds) : m_wait(waitMilliseconds) {}
    qint64 lockWaitMilliseconds() const override { return m_wait; }
    void waitingForLock(int, int) const override {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_waiting = true;
        m_changed.notify_all();
    }
    void ended() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_ended = true;
        m_changed.notify_all();
    }
    // Blocks until the save waits for the lock or has ended: whether it waits.
    bool waitsForTheLock() const {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_waiting || m_ended; });
        return m_waiting;
    }

private:
    qint64 m_wait;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    mutable bool m_waiting = false;
    mutable bool m_ended = false;
};

// The second save runs in a thread of its own.
struct SaveInThread {
    SecondSave calls;
    FileReplacement result;
    std::thread thread;

    explicit SaveInThread(qint64 waitMilliseconds) : calls(waitMilliseconds) {}
    void start(const QString& plan, const QByteArray& content) {
        thread = std::thread([this, plan, content] {
            result = replaceFile(plan, {content}, BackupOldFile::Yes, calls);
            calls.ended();
        });
    }
    void join() {
        if (thread.joinable()) thread.join();
    }
    ~SaveInThread() { join(); }
};

// A second save of the plan (another window's), started at each step of the
// first, the moment after the first's rename among them: it waits for the
// first to end, then saves over its whole result, whose content becomes its
// backup. Whatever the step, and whether the
// first renames or rewrites in place, the plan ends as the second save
// whole, the backup as the first whole, and no file of either is left.
TEST(ConcurrentSaves, ASecondSaveWaitsForTheFirstAtEachStepAndSavesOverItsWholeResult) {
    for (const bool inPlace : {true, false}) {
        for (const Step step : inPlace ? kStepsOfARewrite : kStepsOfARenameToItsEnd) {
            SCOPED_TRACE(std::string(inPlace ? "in place, " : "by rename, ") + stepName(step));
            testing::TempHome home;
            const QString plan = home.file("План.vrd");
            writeBytes(plan, kPlanBeforeSaves);
            SaveInThread second(60000);
            bool waited = false;
            const SaveReachingStep first(step, inPlace, plan, [&] {
                second.start(plan, kSecondSaveOfPlan);
                waited = second.calls.waitsForTheLock();
            });

            const FileReplacement firstSaved = replaceFile(plan, {kFirstSaveOfPlan}, BackupOldFile::Yes, first);
            second.join();

            ASSERT_TRUE(first.reached());
            EXPECT_TRUE(waited) << "the second save did not wait for the first";
            EXPECT_TRUE(firstSaved.ok()) << firstSaved.error.toStdString();
            EXPECT_TRUE(second.result.ok()) << second.result.error.toStdString();
            EXPECT_EQ(readBytes(plan), kSecondSaveOfPlan);
            EXPECT_EQ(readBytes(home.file("План_bak.vrd")), kFirstSaveOfPlan);
            EXPECT_EQ(filesIn(home.path()), QStringList({"План.vrd", "План_bak.vrd"}));
        }
    }
}

// The calls of a save that note what the backup held the moment the save
// got the file's lock (before it did anything under it), and say when it
// begins to wait for that lock.
class SaveNotingTheBackup final : public FileCalls {
public:
    explicit SaveNotingTheBackup(QString backup) : m_backup(std::move(backup)) {}
    int lockFile(int descriptor, int operation, const LockWait& wait) const override {
        const int error = FileCalls::lockFile(descriptor, operation, wait);
        if (error == 0 && !m_locked) {
            m_locked = true;
            m_backupWhenLocked = readBytes(m_backup);
            m_waited.notify(false);
        }
        return error;
    }
    void waitingForLock(int, int) const override { m_waited.notify(true); }
    // Blocks until the save waits for the lock or has got it: whether it waited.
    bool waitsForTheLock() const { return m_waited.get(); }
    QByteArray backupWhenLocked() const { return m_backupWhenLocked; }

private:
    // The first of the two moments, told across the threads.
    struct Moment {
        mutable std::mutex mutex;
        mutable std::condition_variable told;
        mutable std::optional<bool> waited;
        void notify(bool value) const {
            const std::lock_guard<std::mutex> lock(mutex);
            if (!waited) waited = value;
            told.notify_all();
        }
        bool get() const {
            std::unique_lock<std::mutex> lock(mutex);
            told.wait(lock, [&] { return waited.has_value(); });
            return *waited;
        }
    };
    QString m_backup;
    Moment m_waited;
    mutable bool m_locked = false;  // only the save's thread sets and reads it
    mutable QByteArray m_backupWhenLocked;
};

// The calls of a save that runs `before` once, as the save is about to
// rename the old content onto the backup's name: its new file stands under
// the plan's name by then, and all the save does after it is the backup.
class SaveBeforeItsBackup final : public FileCalls {
public:
    SaveBeforeItsBackup(const QString& backup, std::function<void()> before)
        : m_backup(QFileInfo(backup).fileName()), m_before(std::move(before)) {}
    int rename(const QByteArray& from, const QByteArray& to) const override {
        if (m_before && QFileInfo(QFile::decodeName(to)).fileName() == m_backup) std::exchange(m_before, nullptr)();
        return FileCalls::rename(from, to);
    }
    bool reached() const { return !m_before; }

private:
    QString m_backup;
    mutable std::function<void()> m_before;
};

// A second save started between the first's rename and the rename that
// places its backup: it waits for the first's end, and when it gets the lock
// the backup already holds the plan as it was before the first save, whole;
// then the second saves over the first's result.
TEST(ConcurrentSaves, ASecondSaveBetweenTheFirstsRenameAndItsBackupFindsTheFirstsWholeBackup) {
    testing::TempHome home;
    const QString plan = home.file("План.vrd");
    const QString backup = home.file("План_bak.vrd");
    writeBytes(plan, kPlanBeforeSaves);
    const SaveNotingTheBackup secondCalls(backup);
    FileReplacement secondSaved;
    std::thread second;
    bool waited = false;
    const SaveBeforeItsBackup first(backup, [&] {
        second = std::thread([&] { secondSaved = replaceFile(plan, {kSecondSaveOfPlan}, BackupOldFile::Yes, secondCalls); });
        waited = secondCalls.waitsForTheLock();
    });

    const FileReplacement firstSaved = replaceFile(plan, {kFirstSaveOfPlan}, BackupOldFile::Yes, first);
    if (second.joinable()) second.join();

    ASSERT_TRUE(first.reached());
    EXPECT_TRUE(waited) << "the second save did not wait for the first's backup";
    EXPECT_EQ(secondCalls.backupWhenLocked(), kPlanBeforeSaves);
    EXPECT_TRUE(firstSaved.ok()) << firstSaved.error.toStdString();
    EXPECT_TRUE(secondSaved.ok()) << secondSaved.error.toStdString();
    EXPECT_EQ(readBytes(plan), kSecondSaveOfPlan);
    EXPECT_EQ(readBytes(backup), kFirstSaveOfPlan);
}

// The same second save with a short wait, while the first stays at its
// step: it writes nothing at all and says that the file is being saved;
// the first then ends as if it had been alone.
TEST(ConcurrentSaves, ASecondSaveWhoseWaitRunsOutWritesNothingAndSaysWhy) {
    for (const bool inPlace : {true, false}) {
        for (const Step step : inPlace ? kStepsOfARewrite : kStepsOfARenameToItsEnd) {
            SCOPED_TRACE(std::string(inPlace ? "in place, " : "by rename, ") + stepName(step));
            testing::TempHome home;
            const QString plan = home.file("План.vrd");
            writeBytes(plan, kPlanBeforeSaves);
            SaveInThread second(20);
            QByteArray planBefore;
            QByteArray planAfter;
            QStringList filesBefore;
            QStringList filesAfter;
            bool waited = false;
            const SaveReachingStep first(step, inPlace, plan, [&] {
                planBefore = readBytes(plan);
                filesBefore = filesIn(home.path());
                second.start(plan, kSecondSaveOfPlan);
                waited = second.calls.waitsForTheLock();
                second.join();
                planAfter = readBytes(plan);
                filesAfter = filesIn(home.path());
            });

            const FileReplacement firstSaved = replaceFile(plan, {kFirstSaveOfPlan}, BackupOldFile::Yes, first);

            ASSERT_TRUE(first.reached());
            EXPECT_TRUE(waited);
            EXPECT_FALSE(second.result.ok());
            EXPECT_TRUE(second.result.busy);
            EXPECT_EQ(second.result.error, fileBusyReason(plan));
            EXPECT_EQ(planAfter, planBefore);
            EXPECT_EQ(filesAfter, filesBefore);
            EXPECT_TRUE(firstSaved.ok()) << firstSaved.error.toStdString();
            EXPECT_EQ(readBytes(plan), kFirstSaveOfPlan);
            EXPECT_EQ(readBytes(home.file("План_bak.vrd")), kPlanBeforeSaves);
            EXPECT_EQ(filesIn(home.path()), QStringList({"План.vrd", "План_bak.vrd"}));
        }
    }
}

// Progress that keeps the stages it was shown.
class StagesShown final : public WorkProgress {
public:
    void beginStage(const QString& text, qint64) override { stages << text; }
    void advance(qint64) override {}
    bool cancelRequested() const override { return false; }
    QStringList stages;
};

// A reader of the plan (any user who may read it may lock it) holds its
// lock, shared or exclusive, for as long as it likes: the save waits no
// longer than its limit, showing the wait, then writes nothing and says
// that the file is held: read, where only a shared lock held it.
TEST(ConcurrentSaves, AReadersLockStallsASaveOnlyForItsLimit) {
    for (const int held : {LOCK_SH, LOCK_EX}) {
        SCOPED_TRACE(held == LOCK_SH ? "shared" : "exclusive");
        testing::TempHome home;
        const QString plan = home.file("План.vrd");
        writeBytes(plan, kPlanBeforeSaves);
        const UniqueDescriptor reader(::open(QFile::encodeName(plan).constData(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(reader.valid());
        ASSERT_EQ(::flock(reader.get(), held), 0);
        const SecondSave calls(20);
        StagesShown progress;

        const FileReplacement saved = replaceFile(plan, {kFirstSaveOfPlan}, BackupOldFile::Yes, calls, &progress);

        EXPECT_TRUE(calls.waitsForTheLock());
        EXPECT_FALSE(saved.ok());
        EXPECT_TRUE(saved.busy);
        EXPECT_EQ(saved.error, fileBusyReason(plan, held == LOCK_SH));
        EXPECT_TRUE(saved.error.contains(held == LOCK_SH ? QStringLiteral("сейчас читает")
                                                         : QStringLiteral("сейчас сохраняет")))
            << saved.error.toStdString();
        EXPECT_TRUE(progress.stages.contains(waitingForFileStage(held == LOCK_SH)))
            << progress.stages.join(", ").toStdString();
        EXPECT_EQ(readBytes(plan), kPlanBeforeSaves);
        EXPECT_EQ(filesIn(home.path()), QStringList{"План.vrd"});
    }
}

// Two saves of one file that does not exist yet: the one that comes second
// finds the first's file and saves over it, so the file is one save whole
// and its backup the other.
TEST(ConcurrentSaves, TwoSavesOfANewFileLeaveOneWholeAndTheOtherAsItsBackup) {
    testing::TempHome home;
    const QString plan = home.file("Новый.vrd");
    SaveInThread second(60000);
    // The second save begins as the first has written its new content beside the file.
    const SaveReachingStep first(Step::NewWritten, false, plan, [&] { second.start(plan, kSecondSaveOfPlan); });
    const FileReplacement firstSaved = replaceFile(plan, {kFirstSaveOfPlan}, BackupOldFile::Yes, first);
    second.join();
    EXPECT_TRUE(firstSaved.ok()) << firstSaved.error.toStdString();
    EXPECT_TRUE(second.result.ok()) << second.result.error.toStdString();
    const QByteArray saved = readBytes(plan);
    EXPECT_TRUE(saved == kFirstSaveOfPlan || saved == kSecondSaveOfPlan);
    const QStringList files = filesIn(home.path());
    if (files.contains("Новый_bak.vrd")) {
        EXPECT_EQ(readBytes(home.file("Новый_bak.vrd")), saved == kFirstSaveOfPlan ? kSecondSaveOfPlan : kFirstSaveOfPlan);
    }
    for (const QString& file : files) EXPECT_FALSE(file.startsWith(".~vrd")) << file.toStdString();
}

// Editors of their own, each a process that saves the plan once, started at
// one moment, round after round, by rename and in place: each saves (the
// later one after the earlier one's end), the plan is one save whole, and
// the backup one version whole.
TEST(ConcurrentSaves, TwoProcessesSavingOneFileLeaveOneSaveWholeEachTime) {
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "by rename");
        testing::TempHome home;
        const QString plan = home.file("План.vrd");
        writeBytes(plan, kPlanBeforeSaves);
        const std::vector<QByteArray> versions = {kPlanBeforeSaves, QByteArray(900000, 'a'), QByteArray(600000, 'b')};
        for (int round = 0; round < 10; ++round) {
            SCOPED_TRACE(round);
            int go[2];
            ASSERT_EQ(::pipe(go), 0);
            std::vector<pid_t> editors;
            // Everything the child needs is made before it is forked: it only runs the editor.
            const QByteArray program(VEREDAN_SAVING_EDITOR);
            const QByteArray file = QFile::encodeName(plan);
            for (const char* letter : {"a", "b"}) {
                const char* bytes = letter[0] == 'a' ? "900000" : "600000";
                const pid_t editor = ::fork();
                if (editor == 0) {
                    ::dup2(go[0], STDIN_FILENO);
                    ::execl(program.constData(), program.constData(), file.constData(), letter, bytes,
                            inPlace ? "1" : "0", static_cast<char*>(nullptr));
                    ::_exit(3);
                }
                ASSERT_GT(editor, 0);
                editors.push_back(editor);
            }
            ::close(go[0]);
            ASSERT_EQ(::write(go[1], "gg", 2), 2);
            ::close(go[1]);
            for (const pid_t editor : editors) {
                int status = 0;
                ASSERT_EQ(::waitpid(editor, &status, 0), editor);
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "an editor did not save";
            }
            const QByteArray saved = readBytes(plan);
            const QByteArray backup = readBytes(home.file("План_bak.vrd"));
            EXPECT_TRUE(saved == versions[1] || saved == versions[2]) << "the plan is no save whole";
            EXPECT_TRUE(backup == versions[0] || backup == versions[1] || backup == versions[2])
                << "the backup is no version whole";
            EXPECT_NE(saved, backup) << "the later save's backup is the earlier save";
            EXPECT_EQ(filesIn(home.path()), QStringList({"План.vrd", "План_bak.vrd"}));
        }
    }
}

}  // namespace
}  // namespace veredan
