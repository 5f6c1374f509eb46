// A colleague's plan rewritten in place, the save cut short at every step:
// the next look beside the plan gives it the old or the new content whole,
// tells the user, and leaves nothing of the save behind.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/file_replacement.h"
#include "platform/files/interrupted_rewrite.h"
#include "platform/files/rewrite_record.h"
#include "platform/files/unique_descriptor.h"
#include "platform/files/whole_file_read.h"
#include "platform/user_names.h"
#include "support/as_nobody.h"
#include "support/read_look.h"
#include "support/temp_home.h"
#include "platform/files/office_folder_fixture.h"

namespace veredan {
namespace {

using testing::filesIn;
using testing::kNobody;
using testing::readBytes;
using testing::RunAsNobody;
using testing::RunAsUser;
using testing::writeBytes;
using namespace office_folder;

// The system's own calls, one of which kills the process before it is made:
// the call numbered dieAt, counting from 1. A write so chosen may first put
// half of its bytes on the disk, as a write stopped part-way does.
class DyingCalls final : public FileCalls {
public:
    int dieAt = 0;  // 0: none
    bool halfWritten = false;
    mutable int made = 0;

    int createNew(const QByteArray& path, mode_t mode, int& descriptor) const override {
        step();
        return FileCalls::createNew(path, mode, descriptor);
    }
    int openForAppending(const QByteArray& path, int& descriptor) const override {
        step();
        return FileCalls::openForAppending(path, descriptor);
    }
    int openForRewriting(const QByteArray& path, int& descriptor) const override {
        step();
        return FileCalls::openForRewriting(path, descriptor);
    }
    int truncate(int descriptor, qint64 size) const override {
        step();
        return FileCalls::truncate(descriptor, size);
    }
    int writeAll(int descriptor, const char* data, qint64 size) const override {
        if (++made == dieAt) {
            if (halfWritten) FileCalls::writeAll(descriptor, data, size / 2);
            ::raise(SIGKILL);
        }
        return FileCalls::writeAll(descriptor, data, size);
    }
    int read(int descriptor, char* data, qint64 size, qint64& got) const override {
        step();
        return FileCalls::read(descriptor, data, size, got);
    }
    int sync(int descriptor) const override {
        step();
        return FileCalls::sync(descriptor);
    }
    int close(int descriptor) const override {
        step();
        return FileCalls::close(descriptor);
    }
    int rename(const QByteArray& from, const QByteArray& to) const override {
        step();
        return FileCalls::rename(from, to);
    }
    int link(const QByteArray& existing, const QByteArray& newName) const override {
        step();
        return FileCalls::link(existing, newName);
    }
    int remove(const QByteArray& path) const override {
        step();
        return FileCalls::remove(path);
    }
    int syncFolder(const QByteArray& folder) const override {
        step();
        return FileCalls::syncFolder(folder);
    }

private:
    void step() const {
        if (++made == dieAt) ::raise(SIGKILL);
    }
};

// The system's calls of a read, which note a wait for a lock it begins.
class LeftoverReadCalls final : public FileCalls {
public:
    qint64 lockWaitMilliseconds() const override { return 100; }
    void waitingForLock(int, int) const override { waited = true; }
    mutable bool waited = false;
};

// The outcome of the look as a child process answers it: "<outcome> <readFrom>".
QByteArray finishedAs(uid_t user, gid_t group, const QString& plan) {
    return RunAsUser({user, group, {kOffice}}, [&] {
        const InterruptedRewrite found = testing::LookAsARead(plan);
        return QByteArray::number(int(found.outcome())) + ' ' + QFile::encodeName(testing::CopyReadFrom(found)) + '\n' +
               InterruptedRewriteMessage(found, plan).toUtf8();
    });
}

InterruptedRewrite::Outcome outcomeOf(const QByteArray& answer) {
    return InterruptedRewrite::Outcome(answer.left(answer.indexOf(' ')).toInt());
}

// A save of a colleague's plan killed at each call it makes, and at each of
// its writes part-way: the same user's next look gives the plan the old or
// the new content byte for byte, tells the user once the plan may have been
// touched, and leaves nothing of the save but the backup. A save killed once
// its record was ready, before it touched the plan, is its user's work: its
// new content is kept under a name the user sees, and the look says where.
TEST(InterruptedRewrite, ASaveKilledAtEachStepIsFinishedOrUndoneWholeAtTheNextLook) {
    const QByteArray oldPlan = planText('o', 12288);
    const QByteArray newPlan = planText('n', 8192);
    // How many calls a whole save makes.
    int calls = 0;
    {
        OfficeFolder office(oldPlan);
        const QByteArray answer = RunAsNobody({kOffice}, [&] {
            DyingCalls counting;
            const bool saved = replaceFile(office.plan, {newPlan}, BackupOldFile::Yes, counting).ok();
            return saved ? QByteArray::number(counting.made) : QByteArray("failed");
        });
        if (answer.startsWith("skip ")) GTEST_SKIP() << answer.constData();
        calls = answer.toInt();
        ASSERT_GT(calls, 10) << answer.constData();
        ASSERT_EQ(readBytes(office.plan), newPlan);
    }
    int told = 0;
    int finishedNew = 0;
    int keptForTheSaver = 0;
    for (const bool halfWritten : {false, true}) {
        for (int dieAt = 1; dieAt <= calls; ++dieAt) {
            SCOPED_TRACE(QStringLiteral("killed at call %1%2").arg(dieAt).arg(halfWritten ? ", part-way" : "")
                             .toStdString());
            OfficeFolder office(oldPlan);
            const QByteArray killed = RunAsNobody({kOffice}, [&] {
                DyingCalls dying;
                dying.dieAt = dieAt;
                dying.halfWritten = halfWritten;
                replaceFile(office.plan, {newPlan}, BackupOldFile::Yes, dying);
                return QByteArray("lived");
            });
            if (halfWritten && killed == "lived") continue;  // the call was no write
            ASSERT_TRUE(killed.isEmpty()) << killed.constData();

            const QByteArray answer = finishedAs(kNobody, kNobody, office.plan);
            const InterruptedRewrite::Outcome outcome = outcomeOf(answer);
            const QByteArray plan = readBytes(office.plan);
            EXPECT_TRUE(plan == oldPlan || plan == newPlan) << plan.size() << " bytes";
            if (outcome != InterruptedRewrite::Outcome::None) {
                ++told;
                EXPECT_EQ(outcome, InterruptedRewrite::Outcome::FinishedNew) << answer.constData();
                EXPECT_TRUE(answer.contains("Запись плана")) << answer.constData();
                EXPECT_EQ(plan, outcome == InterruptedRewrite::Outcome::FinishedNew ? newPlan : oldPlan);
                finishedNew += outcome == InterruptedRewrite::Outcome::FinishedNew;
            }
            QStringList left = filesIn(office.folder);
            left.removeAll("План.vrd");
            left.removeAll("План_bak.vrd");
            const QStringList kept = left.filter(QStringLiteral("План (не сохранено "));
            EXPECT_LE(kept.size(), 1);
            for (const QString& name : kept) {
                ++keptForTheSaver;
                left.removeAll(name);
                EXPECT_EQ(plan, oldPlan);
                EXPECT_EQ(readBytes(office.folder + '/' + name), newPlan);
                EXPECT_TRUE(QString::fromUtf8(answer).contains(name)) << answer.constData();
                EXPECT_TRUE(answer.contains("прервано, прежде чем изменило файл")) << answer.constData();
            }
            EXPECT_EQ(left, QStringList()) << "left behind";
            if (filesIn(office.folder).contains("План_bak.vrd")) {
                EXPECT_EQ(readBytes(office.folder + "/План_bak.vrd"), oldPlan) << "never a torn backup";
            }
            // The colleague's plan it stays.
            struct stat info {};
            ASSERT_EQ(::stat(QFile::encodeName(office.plan).constData(), &info), 0);
            EXPECT_EQ(info.st_uid, kColleague);
            EXPECT_EQ(info.st_mode & 07777, 0660u);
        }
    }
    // The rewrite itself was stopped at several steps, and each was finished from the new content.
    EXPECT_GE(told, 3);
    EXPECT_GE(finishedNew, 3);
    // Killed between its ready record's sync and its first write into the plan, at each call there.
    EXPECT_GE(keptForTheSaver, 3);
}

// A colleague's save killed once its record is ready, before it touched the
// plan: the plan's owner, looking first, finds the plan as it was and
// removes nothing of the save (its files are the colleague's, in a sticky
// folder); the colleague's next look in the folder keeps the new content
// under a name the colleague sees and says where.
TEST(InterruptedRewrite, ASaveKilledBeforeItTouchedThePlanIsKeptForItsSaverAndTold) {
    const QByteArray oldPlan = planText('o', 12288);
    const QByteArray newPlan = planText('n', 8192);
    OfficeFolder office(oldPlan);
    const QByteArray killed = saveTornByNobody(office, newPlan, 0);
    if (killed.startsWith("skip ")) GTEST_SKIP() << killed.constData();
    ASSERT_TRUE(killed.isEmpty()) << killed.constData();

    const QByteArray ownersLook = finishedAs(kColleague, kOffice, office.plan);
    EXPECT_EQ(outcomeOf(ownersLook), InterruptedRewrite::Outcome::None) << ownersLook.constData();
    EXPECT_EQ(readBytes(office.plan), oldPlan);

    const QByteArray saversLook = finishedAs(kNobody, kNobody, office.plan);
    const QStringList kept = filesIn(office.folder).filter(QStringLiteral("План (не сохранено "));
    ASSERT_EQ(kept.size(), 1) << saversLook.constData();
    EXPECT_EQ(readBytes(office.folder + '/' + kept[0]), newPlan);
    EXPECT_TRUE(QString::fromUtf8(saversLook).contains(kept[0])) << saversLook.constData();
    EXPECT_EQ(readBytes(office.plan), oldPlan);
    QStringList left = filesIn(office.folder);
    left.removeAll("План.vrd");
    left.removeAll(kept[0]);
    EXPECT_EQ(left, QStringList()) << "left behind";
}

// A rewrite stopped at a page boundary, as a power loss leaves it: the new
// content's first page, then the old content's rest, with the record beside
// it. The plan's owner finishes it; the saver's files, which the owner may
// not remove in the sticky folder, are marked done and emptied, and the
// message names whose they are. While they stay, reads of the plan wait for
// no other read. The saver's next look in the folder removes them.
TEST(InterruptedRewrite, APlanTornAtAPageBoundaryIsFinishedByItsOwnerAndTheSaverClearsAwayItsFiles) {
    const QByteArray oldPlan = planText('o', 3 * 4096);
    const QByteArray newPlan = planText('n', 2 * 4096);
    OfficeFolder office(oldPlan);
    // Killed part-way through the plan's own rewrite, after the record's sync and the folder's.
    const QByteArray killed = saveTornByNobody(office, newPlan, 4096);
    if (killed.startsWith("skip ")) GTEST_SKIP() << killed.constData();
    ASSERT_TRUE(killed.isEmpty()) << killed.constData();
    ASSERT_EQ(readBytes(office.plan), newPlan.left(4096) + oldPlan.mid(4096)) << "the tear this test is about";
    // The rewrite's record and contents, and the backup's record of the old content's copy.
    ASSERT_EQ(filesIn(office.folder).size(), 5);

    const QByteArray answer = finishedAs(kColleague, kOffice, office.plan);
    EXPECT_EQ(outcomeOf(answer), InterruptedRewrite::Outcome::FinishedNew) << answer.constData();
    EXPECT_EQ(readBytes(office.plan), newPlan);
    EXPECT_TRUE(answer.contains(("пользователю " + UserNameOf(kNobody)).toUtf8())) << answer.constData();
    EXPECT_EQ(readBytes(office.folder + "/План_bak.vrd"), oldPlan);
    QStringList left = filesIn(office.folder);
    left.removeAll("План.vrd");
    left.removeAll("План_bak.vrd");
    ASSERT_EQ(left.size(), 4) << left.join(", ").toStdString();
    for (const QString& file : left) {
        if (!file.endsWith(".rewrite") && file != ".~План_bak.vrd") {
            EXPECT_EQ(QFileInfo(office.folder + '/' + file).size(), 0) << "emptied";
        }
    }
    // While the saver's files stay, reads wait for no other read: another user holds the plan's lock shared, and
    // the owner's and another member's reads get the plan whole, told nothing, never asking for the lock's wait.
    {
        const UniqueDescriptor reading(::open(QFile::encodeName(office.plan).constData(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(::flock(reading.get(), LOCK_SH), 0);
        for (const testing::TestUser& reader :
             {testing::TestUser{kColleague, kOffice, {kOffice}}, testing::TestUser{4244, 4244, {kOffice}}}) {
            const QByteArray read = RunAsUser(reader, [&] {
                const LeftoverReadCalls calls;
                const WholeFileBytes got = ReadWholeFile(office.plan, 1 << 20, 0, calls);
                return QByteArray(calls.waited ? "waited|" : "|") + (got.blocks.join() == newPlan ? "new" : "other") +
                       '|' + got.notice.text.toUtf8() + '|' + got.error.toUtf8();
            });
            EXPECT_EQ(read.toStdString(), "|new||") << "user " << reader.uid;
        }
    }
    ASSERT_EQ(filesIn(office.folder).size(), 6) << "the saver's files stay";
    // Done: nobody finishes it again, and the owner's look tells nothing more.
    EXPECT_EQ(outcomeOf(finishedAs(kColleague, kOffice, office.plan)), InterruptedRewrite::Outcome::None);
    EXPECT_EQ(outcomeOf(finishedAs(kNobody, kNobody, office.plan)), InterruptedRewrite::Outcome::None);
    EXPECT_EQ(filesIn(office.folder), QStringList({"План.vrd", "План_bak.vrd"}));
    EXPECT_EQ(readBytes(office.plan), newPlan);
}

// A rewrite cut short where the looking user may not write the plan: nothing
// is changed, and the answer names the file that holds the whole content the
// plan is to have, so that it opens read-only as a whole.
TEST(InterruptedRewrite, AUserWhoMayNotWriteThePlanIsGivenItsWholeContentToRead) {
    const QByteArray oldPlan = planText('o', 3 * 4096);
    const QByteArray newPlan = planText('n', 2 * 4096);
    OfficeFolder office(oldPlan);
    const QByteArray killed = saveTornByNobody(office, newPlan, 4096);
    if (killed.startsWith("skip ")) GTEST_SKIP() << killed.constData();
    const QByteArray torn = readBytes(office.plan);
    ASSERT_NE(torn, oldPlan);
    // A member of the office whom the plan's access list lets only read it.
    letUserOnlyRead(office.plan, 4244);
    const QByteArray answer = RunAsUser({4244, 4244, {kOffice}}, [&] {
        const InterruptedRewrite found = testing::LookAsARead(office.plan);
        return QByteArray::number(int(found.outcome())) + ' ' + readBytes(testing::CopyReadFrom(found));
    });
    EXPECT_EQ(outcomeOf(answer), InterruptedRewrite::Outcome::NotWritable);
    EXPECT_EQ(answer.mid(answer.indexOf(' ') + 1), newPlan);
    EXPECT_EQ(readBytes(office.plan), torn);
    EXPECT_EQ(filesIn(office.folder).size(), 5) << "nothing changed";
}

// The two contents of a hand-made rewrite, and the plan as the rewrite leaves it when cut short.
const QByteArray kNewPlan = "new plan";
const QByteArray kOldPlan = "the old plan";
const QByteArray kTornPlan = kNewPlan.left(4) + kOldPlan.mid(4);

// Records made by hand, as other editors and crashes leave them.
struct HandMadeRecord {
    testing::TempHome home;
    QString plan = home.file("План.vrd");
    RewriteFiles files;

    HandMadeRecord() {
        writeBytes(plan, kTornPlan);
        files = RewriteFiles::of(QFile::encodeName(home.file(".~vrdAbCdEfGh12")), identity().inode);
    }
    FileIdentity identity() const {
        struct stat info {};
        ::stat(QFile::encodeName(plan).constData(), &info);
        return FileIdentity::of(info);
    }

    RewriteRecord recordOf(qint64 pid, const QString& host) const {
        RewriteRecord record;
        record.file = identity();
        record.fileName = "План.vrd";
        record.pid = pid;
        record.uid = ::geteuid();
        record.host = host;
        record.at = QDateTime::currentDateTimeUtc();
        record.user = "ivanov";
        return record;
    }
    static RewriteRecord::Content contentOf(const QByteArray& bytes) {
        return {bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()};
    }
    void write(const RewriteRecord& record, const QByteArray& newContent, const QByteArray& oldContent) const {
        writeBytes(QFile::decodeName(files.newContent), newContent);
        writeBytes(QFile::decodeName(files.oldContent), oldContent);
        writeBytes(QFile::decodeName(files.record),
                   RewriteRecordHead(record) + RewriteRecordReadyPart(contentOf(kNewPlan), contentOf(kOldPlan)));
    }
};

// A process that runs until the test ends it.
struct RunningProcess {
    pid_t pid = ::fork();
    RunningProcess() {
        if (pid == 0) {
            ::pause();
            ::_exit(0);
        }
    }
    ~RunningProcess() {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
};

// A record counts as a save under way while its rewrite holds the lock of
// the plan, whoever its process was; otherwise it is finished from what is
// whole of it. The record's own lock counts as well, though the plan's lock
// is free: the plan's lock is the lock of one file, and a record is found by
// the plan's name too (see LookedAtFile::isRecordedIn), so its saver or a
// look may hold it through another file that stood under that name.
TEST(InterruptedRewrite, ARecordIsFinishedOnlyWhenNoRewriteHoldsThePlanAndFromWhatIsWhole) {
    const RunningProcess running;
    enum class Holder { Nobody, ARewrite, AnotherLook, ItsSaverByTheRecordAlone, AnotherLookByTheRecordAlone };
    struct Case {
        const char* name;
        Holder holder;
        QByteArray newContent;
        QByteArray oldContent;
        InterruptedRewrite::Outcome outcome;
        QByteArray planAfter;
    };
    const Case cases[] = {
        {"a rewrite under way", Holder::ARewrite, kNewPlan, kOldPlan, InterruptedRewrite::Outcome::UnderWay, kTornPlan},
        {"another window finishing it", Holder::AnotherLook, kNewPlan, kOldPlan,
         InterruptedRewrite::Outcome::FinishingElsewhere, kTornPlan},
        {"its saver holds the record alone", Holder::ItsSaverByTheRecordAlone, kNewPlan, kOldPlan,
         InterruptedRewrite::Outcome::UnderWay, kTornPlan},
        {"another window holds the record alone", Holder::AnotherLookByTheRecordAlone, kNewPlan, kOldPlan,
         InterruptedRewrite::Outcome::FinishingElsewhere, kTornPlan},
        {"its editor runs, its rewrite not", Holder::Nobody, kNewPlan, kOldPlan,
         InterruptedRewrite::Outcome::FinishedNew, kNewPlan},
        {"the new content damaged", Holder::Nobody, "new plaN", kOldPlan, InterruptedRewrite::Outcome::Damaged,
         kTornPlan},
        {"both contents damaged", Holder::Nobody, "", "old", InterruptedRewrite::Outcome::Damaged, kTornPlan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandMadeRecord made;
        made.write(made.recordOf(running.pid, QSysInfo::machineHostName()), c.newContent, c.oldContent);
        const UniqueDescriptor plan(::open(QFile::encodeName(made.plan).constData(), O_RDONLY | O_CLOEXEC));
        std::optional<RewriteFileLock> holding;
        if (c.holder == Holder::ARewrite) holding.emplace(RewriteFileLock::forSaving(plan.get(), systemFileCalls()));
        // Another look holds the plan's lock, and the record's while it finishes it.
        const UniqueDescriptor record(::open(made.files.record.constData(), O_RDONLY | O_CLOEXEC));
        if (c.holder == Holder::AnotherLook) holding.emplace(RewriteFileLock::forSaving(plan.get(), systemFileCalls()));
        if (c.holder == Holder::AnotherLook || c.holder == Holder::AnotherLookByTheRecordAlone) {
            ASSERT_EQ(::flock(record.get(), LOCK_EX), 0);
        }
        if (c.holder == Holder::ItsSaverByTheRecordAlone) {
            ASSERT_EQ(::flock(record.get(), LOCK_SH), 0);
        }

        const InterruptedRewrite found = testing::LookAsARead(made.plan, ShortLockWait());

        EXPECT_EQ(found.outcome(), c.outcome);
        EXPECT_EQ(readBytes(made.plan), c.planAfter);
        ASSERT_NE(found.saver(), nullptr);
        EXPECT_EQ(found.saver()->user, UserNameOf(::geteuid())) << "the files' owner, not whom the record names";
        EXPECT_FALSE(InterruptedRewriteMessage(found, made.plan).isEmpty());
        const bool finished = c.outcome == InterruptedRewrite::Outcome::FinishedNew;
        EXPECT_EQ(QFileInfo::exists(QFile::decodeName(made.files.record)), !finished);
    }
}

// Another computer's save cannot be asked whether it still runs, and its
// lock of a network share may not reach this computer: while its record
// changed within the last minutes, nothing of it is acted on, though the
// look holds the plan's lock, neither by a read's look nor by a save's. One
// whose record stood still for longer is finished.
TEST(InterruptedRewrite, AnotherComputersRecentSaveIsNeverActedOnThoughTheLookHoldsTheLock) {
    struct Case {
        const char* name;
        qint64 secondsAgo;
        bool actedOn;
    };
    const Case cases[] = {
        {"its record changed a minute ago", 60, false},
        {"its record changed 11 minutes ago", 11 * 60, true},
    };
    const QByteArray saved = "the plan saved here";
    for (const Case& c : cases) {
        for (const bool bySave : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (bySave ? ", a save's look" : ", a read's look"));
            HandMadeRecord made;
            made.write(made.recordOf(999999999, QStringLiteral("plan-pc-2")), kNewPlan, kOldPlan);
            const struct timespec changed[2] = {{std::time(nullptr) - c.secondsAgo, 0},
                                                {std::time(nullptr) - c.secondsAgo, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, made.files.record.constData(), changed, 0), 0);
            if (bySave) {
                const FileReplacement replaced = replaceFile(made.plan, {saved}, BackupOldFile::No);
                EXPECT_EQ(replaced.ok(), c.actedOn) << replaced.error.toStdString();
                EXPECT_EQ(readBytes(made.plan), c.actedOn ? saved : kTornPlan);
            } else {
                const InterruptedRewrite found = testing::LookAsARead(made.plan);
                EXPECT_EQ(found.outcome(), c.actedOn ? InterruptedRewrite::Outcome::FinishedNew
                                                     : InterruptedRewrite::Outcome::UnderWay);
                EXPECT_EQ(readBytes(made.plan), c.actedOn ? kNewPlan : kTornPlan);
            }
            EXPECT_EQ(QFileInfo::exists(QFile::decodeName(made.files.record)), !c.actedOn);
        }
    }
}

// Two records of one plan are acted on in the order their saves began, each
// only as the plan fits it then, and each is told: the earlier one finishes
// the torn plan, which the later one (another save's, of other contents)
// then finds changed.
TEST(InterruptedRewrite, TwoRecordsOfOnePlanAreActedOnInTheOrderTheyBeganAndEachIsTold) {
    HandMadeRecord made;
    RewriteRecord earlier = made.recordOf(999999999, QSysInfo::machineHostName());
    earlier.at = QDateTime::currentDateTimeUtc().addSecs(-60);
    made.write(earlier, kNewPlan, kOldPlan);
    const RewriteFiles later = RewriteFiles::of(QFile::encodeName(made.home.file(".~vrdZzYyXxWw99")), made.identity().inode);
    writeBytes(QFile::decodeName(later.newContent), "another new plan");
    writeBytes(QFile::decodeName(later.oldContent), "another old plan");
    writeBytes(QFile::decodeName(later.record),
               RewriteRecordHead(made.recordOf(999999999, QSysInfo::machineHostName())) +
                   RewriteRecordReadyPart(HandMadeRecord::contentOf("another new plan"),
                                          HandMadeRecord::contentOf("another old plan")));

    const InterruptedRewrite found = testing::LookAsARead(made.plan);

    EXPECT_EQ(found.outcome(), InterruptedRewrite::Outcome::ChangedSince);
    ASSERT_EQ(found.earlier.size(), 1u);
    EXPECT_EQ(found.earlier[0].outcome(), InterruptedRewrite::Outcome::FinishedNew);
    EXPECT_EQ(readBytes(made.plan), kNewPlan);
    const QString told = InterruptedRewriteMessage(found, made.plan);
    EXPECT_TRUE(told.contains("Запись завершена") && told.contains("изменен и оставлен как есть")) << told.toStdString();
}

// The user's own records of other files in the folder, which never touched
// their file or which another user finished, are cleared away by a look for
// any plan of the folder, once their editor has ended.
TEST(InterruptedRewrite, TheUsersOwnRecordsOfOtherPlansAreClearedAwayOnceTheirEditorEnded) {
    const RunningProcess running;
    struct Case {
        const char* name;
        qint64 pid;
        const char* host;
        qint64 changedSecondsAgo;
        bool ready;
        bool done;
        bool cleared;
    };
    const Case cases[] = {
        {"begun by an editor that runs", running.pid, "", 0, false, false, false},
        {"begun by an editor that ended", 999999999, "", 0, false, false, true},
        {"finished by another user", running.pid, "elsewhere", 0, true, true, true},
        {"begun on another computer lately", running.pid, "elsewhere", 0, false, false, false},
        {"begun on another computer an hour ago", running.pid, "elsewhere", 3600, false, false, true},
        {"ready: left to its plan's next open", 999999999, "", 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandMadeRecord made;
        const QString otherPlan = made.home.file("Другой.vrd");
        writeBytes(otherPlan, "other plan");
        RewriteRecord record = made.recordOf(c.pid, *c.host ? QString::fromLatin1(c.host) : QSysInfo::machineHostName());
        made.write(record, kNewPlan, kOldPlan);
        QByteArray text = RewriteRecordHead(record);
        if (c.ready) text += RewriteRecordReadyPart(HandMadeRecord::contentOf(kNewPlan), HandMadeRecord::contentOf(kOldPlan));
        if (c.done) text += kRewriteRecordDoneLine;
        writeBytes(QFile::decodeName(made.files.record), text);
        const struct timespec changed[2] = {{std::time(nullptr) - c.changedSecondsAgo, 0},
                                            {std::time(nullptr) - c.changedSecondsAgo, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, made.files.record.constData(), changed, 0), 0);

        EXPECT_EQ(testing::LookAsARead(otherPlan).outcome(), InterruptedRewrite::Outcome::None);

        EXPECT_EQ(filesIn(made.home.path()).size(), c.cleared ? 2 : 5) << filesIn(made.home.path()).join(", ").toStdString();
        EXPECT_EQ(readBytes(made.plan), kTornPlan);
    }
}

// The user's own leftovers beside a plan (a save of theirs that a colleague
// finished, a record never made ready by an editor that ended) are no reason
// for a read to wait: while another reader holds the plan read, a read of
// it or of another plan of the folder neither waits nor is refused, gets the
// plan whole, and leaves the leftovers for a later look; while nobody holds
// it, they are cleared away.
TEST(InterruptedRewrite, TheUsersOwnLeftoversAreClearedOnlyWhereNoReaderMustBeWaitedFor) {
    struct Leftover {
        const char* name;
        bool ready;
        bool done;
    };
    const Leftover leftovers[] = {{"finished by a colleague", true, true}, {"never made ready", false, false}};
    for (const Leftover& leftover : leftovers) {
        for (const bool ofAnotherPlan : {false, true}) {
            for (const bool heldByAReader : {true, false}) {
                SCOPED_TRACE(std::string(leftover.name) + (ofAnotherPlan ? ", another plan read" : ", its plan read") +
                             (heldByAReader ? ", held by a reader" : ", held by nobody"));
                HandMadeRecord made;
                const QString otherPlan = made.home.file("Другой.vrd");
                writeBytes(otherPlan, "other plan");
                const RewriteRecord record = made.recordOf(999999999, QSysInfo::machineHostName());
                made.write(record, kNewPlan, kOldPlan);
                QByteArray text = RewriteRecordHead(record);
                if (leftover.ready)
                    text += RewriteRecordReadyPart(HandMadeRecord::contentOf(kNewPlan), HandMadeRecord::contentOf(kOldPlan));
                if (leftover.done) text += kRewriteRecordDoneLine;
                writeBytes(QFile::decodeName(made.files.record), text);
                const QString read = ofAnotherPlan ? otherPlan : made.plan;
                const QByteArray content = readBytes(read);
                {
                    const UniqueDescriptor reader(::open(QFile::encodeName(read).constData(), O_RDONLY | O_CLOEXEC));
                    if (heldByAReader) {
                        ASSERT_EQ(::flock(reader.get(), LOCK_SH), 0);
                    }
                    const LeftoverReadCalls calls;
                    const WholeFileBytes got = ReadWholeFile(read, 1 << 20, 0, calls);
                    EXPECT_FALSE(calls.waited) << "a read waits for no reader to tidy";
                    EXPECT_TRUE(got.error.isEmpty()) << got.error.toStdString();
                    EXPECT_TRUE(got.notice.isEmpty()) << got.notice.text.toStdString();
                    EXPECT_EQ(got.blocks.join(), content);
                }
                EXPECT_EQ(filesIn(made.home.path()).size(), heldByAReader ? 5 : 2)
                    << filesIn(made.home.path()).join(", ").toStdString();
            }
        }
    }
}

// What the look reads of a record beside the plan it treats as hostile: one
// whose head is not whole, one far too long, one whose text names another
// file than its name, a link or a folder under a record's name. None changes
// the plan; while no rewrite holds the plan, the user's own records of it
// that cannot be finished go. Another file's record is left to that file's
// next look, a head still being begun to its editor.
TEST(InterruptedRewrite, StrangeRecordsLeaveThePlanAsItIs) {
    struct Case {
        const char* name;
        std::function<void(const HandMadeRecord&)> make;
        bool recordLeft;
    };
    const auto otherRecord = [](const HandMadeRecord& m) {
        return QFile::decodeName(m.files.record).replace("AbCdEfGh12", "ZyXwVu9876");
    };
    const Case cases[] = {
        {"another file's", [&](const HandMadeRecord& m) {
             RewriteRecord record = m.recordOf(999999999, QSysInfo::machineHostName());
             record.file.inode += 1;
             record.fileName = "Другой.vrd";
             writeBytes(otherRecord(m), RewriteRecordHead(record) +
                                            RewriteRecordReadyPart(HandMadeRecord::contentOf(kNewPlan),
                                                                   HandMadeRecord::contentOf(kOldPlan)));
         }, true},
        {"another file's head being begun", [&](const HandMadeRecord& m) {
             writeBytes(otherRecord(m).replace(QRegularExpression("\\.[0-9a-f]+\\.rewrite$"), ".2.rewrite"), "veredan rew");
         }, true},
        {"a head cut short", [](const HandMadeRecord& m) {
             writeBytes(QFile::decodeName(m.files.record), "veredan rewrite 2\nfile 1");
         }, false},
        {"far too long", [](const HandMadeRecord& m) {
             writeBytes(QFile::decodeName(m.files.record), QByteArray(1 << 20, 'x'));
         }, false},
        {"a link", [](const HandMadeRecord& m) { ::symlink("/etc/passwd", m.files.record.constData()); }, true},
        {"a folder", [](const HandMadeRecord& m) { ::mkdir(m.files.record.constData(), 0700); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandMadeRecord made;
        c.make(made);
        const QStringList before = filesIn(made.home.path());
        const InterruptedRewrite found = testing::LookAsARead(made.plan);
        EXPECT_EQ(found.outcome(), InterruptedRewrite::Outcome::None);
        EXPECT_EQ(readBytes(made.plan), kTornPlan);
        EXPECT_EQ(filesIn(made.home.path()) == before, c.recordLeft) << filesIn(made.home.path()).join(", ").toStdString();
    }
}

TEST(RewriteRecord, ReadsWhatItWritesAndOnlyThat) {
    RewriteRecord record;
    record.file = {2049, 123456789};
    record.fileName = "План 1.vrd";
    record.pid = 4242;
    record.startTicks = 987654;
    record.uid = 1000;
    record.host = "plan-pc";
    record.at = QDateTime(QDate(2026, 12, 15), QTime(10, 20, 30), Qt::UTC);
    record.user = "Иванов\nИван";
    const RewriteRecord::Content newContent{8192, QByteArray(64, 'a')};
    const RewriteRecord::Content oldContent{12288, QByteArray(64, 'b')};
    const QByteArray head = RewriteRecordHead(record);
    const QByteArray ready = head + RewriteRecordReadyPart(newContent, oldContent);

    const auto begun = ParseRewriteRecord(head);
    ASSERT_TRUE(begun);
    EXPECT_FALSE(begun->ready());
    EXPECT_EQ(begun->file, record.file);
    EXPECT_EQ(begun->fileName, record.fileName);
    EXPECT_EQ(begun->pid, 4242);
    EXPECT_EQ(begun->startTicks, 987654);
    EXPECT_EQ(begun->uid, 1000u);
    EXPECT_EQ(begun->host, "plan-pc");
    EXPECT_EQ(begun->at, record.at);
    EXPECT_EQ(begun->user, "Иванов Иван");

    const auto whole = ParseRewriteRecord(ready);
    ASSERT_TRUE(whole && whole->ready());
    EXPECT_EQ(whole->newContent, newContent);
    EXPECT_EQ(whole->oldContent, oldContent);
    EXPECT_EQ(whole->closed, RewriteRecord::Closed::No);
    EXPECT_EQ(ParseRewriteRecord(ready + kRewriteRecordDoneLine)->closed, RewriteRecord::Closed::Done);
    EXPECT_EQ(ParseRewriteRecord(ready + kRewriteRecordAsideLine)->closed, RewriteRecord::Closed::SetAside);

    // A ready part cut short or damaged leaves the record not ready; a head so leaves none.
    for (qsizetype cut = head.size(); cut < ready.size(); ++cut) EXPECT_FALSE(ParseRewriteRecord(ready.left(cut))->ready());
    for (qsizetype cut = 0; cut < head.size(); ++cut) EXPECT_FALSE(ParseRewriteRecord(head.left(cut))) << cut;
    for (const QByteArray& damaged : {QByteArray(ready).replace("new 8192", "new -8192"),
                                      QByteArray(ready).replace(QByteArray(64, 'a'), QByteArray(64, 'A')),
                                      QByteArray(ready).replace(QByteArray(64, 'a'), QByteArray(63, 'a'))})
        EXPECT_FALSE(ParseRewriteRecord(damaged)->ready());
    for (const QByteArray& damaged : {QByteArray(head).replace("by 4242", "by 0"),
                                      QByteArray(head).replace("veredan rewrite 2", "veredan rewrite 3"),
                                      QByteArray(head).replace("file 2049", "file x2049"),
                                      QByteArray(head).replace(record.fileName.toHex(), "2f6574632f706173737764"),
                                      QByteArray(head).replace(record.fileName.toHex(), "2e2e"),
                                      QByteArray(head).replace("987654", "98 7654")})
        EXPECT_FALSE(ParseRewriteRecord(damaged)) << damaged.constData();

}

}  // namespace
}  // namespace veredan
