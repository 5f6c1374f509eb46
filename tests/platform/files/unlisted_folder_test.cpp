// A plan in a folder its user may enter and write but not list (mode 0300
// for its owner, 0730 for a member of its group): the plan is read whole and
// saved as in any folder, nothing is told of the listing that could not be
// made, and a save cut short there is found by the names it can be reached by.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <ctime>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/file_replacement.h"
#include "platform/files/interrupted_rewrite.h"
#include "platform/files/rewrite_record.h"
#include "platform/files/whole_file_read.h"
#include "platform/files/write_failure.h"
#include "platform/user_names.h"
#include "support/as_nobody.h"
#include "support/ended_save_files.h"
#include "support/temp_home.h"
#include "platform/files/office_folder_fixture.h"

namespace veredan {
namespace {

using testing::filesIn;
using testing::kNobody;
using testing::readBytes;
using testing::RunAsUser;
using testing::TestUser;
using namespace office_folder;

// A folder others may not list, in a root every user may enter, and a plan in it.
struct UnlistedFolder {
    QTemporaryDir root;
    QString folder = root.filePath("Планы");
    QString plan = folder + "/План.vrd";

    UnlistedFolder(uid_t folderOwner, mode_t folderMode, uid_t planOwner, const QByteArray& content) {
        ::chmod(QFile::encodeName(root.path()).constData(), 0755);
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
        testing::writeBytes(plan, content);
        setOwner(plan, planOwner, kOffice, 0660);
        setOwner(folder, folderOwner, kOffice, folderMode);
    }
    ~UnlistedFolder() { ::chmod(QFile::encodeName(folder).constData(), 0700); }
};

// The plan as a whole read gives it, and what the read tells: "<bytes named>|<notice>|<error>".
QByteArray readWhole(const QString& plan, const std::map<QByteArray, QByteArray>& names) {
    const WholeFileBytes read = ReadWholeFile(plan, 1 << 20, 0);
    const QByteArray bytes = read.blocks.join();
    const auto named = names.find(bytes);
    return (named == names.end() ? QByteArray("other bytes") : named->second) + '|' + read.notice.text.toUtf8() +
           '|' + read.error.toUtf8();
}

// A plan in a folder the user may not list is read whole and saved, its
// backup made, and the user told nothing but that it is saved: by its owner
// in the owner's folder of mode 0300 (by rename), and by a member of the
// group in the group's folder of mode 0730, the member's own plan (by
// rename) and a colleague's (in place, with its record).
TEST(UnlistedFolder, APlanIsReadWholeAndSavedAndNothingIsTold) {
    const struct {
        const char* what;
        uid_t folderOwner;
        mode_t folderMode;
        uid_t planOwner;
    } cases[] = {
        {"the owner's folder of mode 0300", kNobody, 0300, kNobody},
        {"the member's own plan in the group's folder of mode 0730", 0, 0730, kNobody},
        {"a colleague's plan in the group's folder of mode 0730", 0, 02730, kColleague},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UnlistedFolder office(c.folderOwner, c.folderMode, c.planOwner, "old plan");
        const QByteArray answer = RunAsUser({kNobody, kNobody, {kOffice}}, [&] {
            const std::map<QByteArray, QByteArray> names{{"old plan", "old plan"}, {"new plan", "new plan"}};
            const QByteArray before = readWhole(office.plan, names);
            const FileReplacement saved = replaceFile(office.plan, {"new plan"}, BackupOldFile::Yes);
            return before + '\n' + QByteArray::number(saved.ok()) + '|' + saved.error.toUtf8() + '|' +
                   saved.warning.toUtf8() + '|' + saved.notice.text.toUtf8() + '\n' + readWhole(office.plan, names);
        });
        if (answer.startsWith("skip ")) GTEST_SKIP() << answer.constData();
        EXPECT_EQ(answer.toStdString(), "old plan||\n1|||\nnew plan||");
        ::chmod(QFile::encodeName(office.folder).constData(), 0700);
        EXPECT_EQ(filesIn(office.folder).join(", ").toStdString(), "План.vrd, План_bak.vrd");
        EXPECT_EQ(readBytes(office.folder + "/План_bak.vrd").toStdString(), "old plan");
    }
}

// A colleague's save torn in a group's folder that its members may not
// list: the plan's owner, who may not list it either, reaches the save's
// record by its name, finishes the plan from its whole new content and is
// told; the saver's own next look there clears its files away.
TEST(UnlistedFolder, ASaveTornThereIsFinishedByALookThatMayNotListIt) {
    const QByteArray oldPlan = planText('o', 3 * 4096);
    const QByteArray newPlan = planText('n', 2 * 4096);
    OfficeFolder office(oldPlan);
    setOwner(office.folder, 0, kOffice, 03730);
    const QByteArray killed = saveTornByNobody(office, newPlan, 4096);
    if (killed.startsWith("skip ")) GTEST_SKIP() << killed.constData();
    ASSERT_TRUE(killed.isEmpty()) << killed.constData();
    ASSERT_EQ(readBytes(office.plan), newPlan.left(4096) + oldPlan.mid(4096)) << "the tear this test is about";

    const QByteArray torn = readBytes(office.plan);
    const auto readAs = [&](const TestUser& user) {
        return RunAsUser(user, [&] {
            return readWhole(office.plan, {{newPlan, "new"}, {oldPlan, "old"}, {torn, "torn"}});
        });
    };
    const QByteArray owners = readAs({kColleague, kOffice, {kOffice}});
    EXPECT_TRUE(owners.startsWith("new|")) << owners.constData();
    EXPECT_TRUE(owners.contains(QString("пользователю " + UserNameOf(kNobody)).toUtf8())) << owners.constData();
    EXPECT_TRUE(owners.endsWith("|")) << "no error: " << owners.constData();
    EXPECT_TRUE(readBytes(office.plan) == newPlan) << "the plan finished";
    EXPECT_TRUE(readBytes(office.folder + "/План_bak.vrd") == oldPlan) << "the old plan its backup";

    EXPECT_EQ(readAs({kNobody, kNobody, {kOffice}}).toStdString(), "new||");
    EXPECT_EQ(filesIn(office.folder).join(", ").toStdString(), "План.vrd, План_bak.vrd");
}

// A member's save torn in a group's folder its members may not list (2730),
// then the plan renamed by its owner, or reached by a second name: another
// member who opens it under that name reaches the save's record by the
// plan's number alone, finishes the plan and is told.
TEST(UnlistedFolder, ASaveTornThereIsFinishedUnderThePlansNewName) {
    const QByteArray oldPlan = planText('o', 3 * 4096);
    const QByteArray newPlan = planText('n', 2 * 4096);
    for (const bool renamed : {true, false}) {
        SCOPED_TRACE(renamed ? "renamed by its owner" : "reached by a second name");
        OfficeFolder office(oldPlan);
        setOwner(office.folder, 0, kOffice, 02730);
        const QByteArray killed = saveTornByNobody(office, newPlan, 4096);
        if (killed.startsWith("skip ")) GTEST_SKIP() << killed.constData();
        ASSERT_TRUE(killed.isEmpty()) << killed.constData();
        const QByteArray torn = readBytes(office.plan);
        ASSERT_EQ(torn, newPlan.left(4096) + oldPlan.mid(4096)) << "the tear this test is about";
        const QString named = office.folder + "/Участок 5.vrd";
        const QByteArray from = QFile::encodeName(office.plan);
        const QByteArray to = QFile::encodeName(named);
        ASSERT_EQ(renamed ? ::rename(from.constData(), to.constData()) : ::link(from.constData(), to.constData()), 0);

        const QByteArray members = RunAsUser({4244, kOffice, {kOffice}}, [&] {
            return readWhole(named, {{newPlan, "new"}, {oldPlan, "old"}, {torn, "torn"}});
        });
        EXPECT_TRUE(members.startsWith("new|")) << members.constData();
        EXPECT_TRUE(members.contains(QString("(" + UserNameOf(kNobody) + " на компьютере").toUtf8()))
            << members.constData();
        EXPECT_TRUE(members.contains("Запись завершена")) << members.constData();
        EXPECT_TRUE(members.endsWith("|")) << "no error: " << members.constData();
        EXPECT_TRUE(readBytes(named) == newPlan) << "the plan finished";
    }
}

// A save of the group's plan cut short on another computer, which numbers
// the share's device its own way and wrote that number in its record, or by
// an earlier version of this program, which named the record's files by the
// device too: the plan's owner here finds it, by name where the folder may
// not be listed, by a listing where it may, and finishes the plan from the
// save's whole new content. A record of the plan under a name it had before
// is the plan's by its number alone.
TEST(UnlistedFolder, ASaveTornOnAnotherComputerOrByAnEarlierVersionIsFinishedHere) {
    const QByteArray oldPlan = planText('o', 3 * 4096);
    const QByteArray newPlan = planText('n', 2 * 4096);
    const QByteArray torn = newPlan.left(4096) + oldPlan.mid(4096);
    struct Case {
        const char* what;
        mode_t folderMode;
        bool otherComputer;  // its device's number and its host in the record are another's
        QByteArray recordedName;
        std::function<RewriteFiles(const struct stat& plan)> files;
    };
    const auto reachable = [](const struct stat& plan) { return RewriteFiles::reachableOf(plan.st_ino)[1]; };
    const Case cases[] = {
        {"another computer's save, the folder not listed", 03730, true, "План.vrd", reachable},
        {"another computer's save, the folder listed", 03770, true, "План.vrd", reachable},
        {"another computer's save of the plan under its former name, found by a listing", 03770, true, "Прежний.vrd",
         [](const struct stat& plan) { return RewriteFiles::of(".~vrdRenamed001", plan.st_ino); }},
        {"an earlier version's save here, the folder not listed", 03730, false, "План.vrd",
         [](const struct stat& plan) { return RewriteFiles::formerlyReachableOf(FileIdentity::of(plan))[2]; }},
        {"an earlier version's save named by the plan's name too, the folder not listed", 03730, false, "План.vrd",
         [](const struct stat& plan) { return RewriteFiles::reachableByNameOf(plan.st_ino, "План.vrd")[1]; }},
        {"an earlier version's save on another computer, found by a listing", 03770, true, "План.vrd",
         [](const struct stat& plan) { return RewriteFiles::formerlyReachableOf({plan.st_dev + 1, plan.st_ino})[0]; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OfficeFolder office(torn);
        setOwner(office.folder, 0, kOffice, c.folderMode);
        struct stat plan {};
        ASSERT_EQ(::stat(QFile::encodeName(office.plan).constData(), &plan), 0);
        const RewriteFiles files = c.files(plan).in(QFile::encodeName(office.folder));
        RewriteRecord record;
        record.file = {c.otherComputer ? plan.st_dev + 1 : plan.st_dev, plan.st_ino};
        record.fileName = c.recordedName;
        record.pid = 999999999;  // above any process number the system hands out
        record.uid = kNobody;
        record.host = c.otherComputer ? QStringLiteral("plan-pc-2") : QSysInfo::machineHostName();
        record.at = QDateTime::currentDateTimeUtc().addSecs(-3600);
        record.user = UserNameOf(kNobody);
        // Written by a member, as its save leaves them: its group may read and write them.
        const QByteArray written = RunAsUser({kNobody, kNobody, {kOffice}, 0007}, [&] {
            testing::writeBytes(QFile::decodeName(files.newContent), newPlan);
            testing::writeBytes(QFile::decodeName(files.oldContent), oldPlan);
            testing::writeBytes(QFile::decodeName(files.record),
                                RewriteRecordHead(record) + RewriteRecordReadyPart(testing::RecordedContentOf(newPlan),
                                                                                   testing::RecordedContentOf(oldPlan)));
            // Changed an hour ago: another computer's save is no longer under way.
            const struct timespec changed[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
            return QByteArray::number(::utimensat(AT_FDCWD, files.record.constData(), changed, 0));
        });
        if (written.startsWith("skip ")) GTEST_SKIP() << written.constData();
        ASSERT_EQ(written, "0");
        const QByteArray owners = RunAsUser({kColleague, kOffice, {kOffice}}, [&] {
            return readWhole(office.plan, {{newPlan, "new"}, {oldPlan, "old"}, {torn, "torn"}});
        });
        EXPECT_TRUE(owners.startsWith("new|")) << owners.constData();
        EXPECT_TRUE(readBytes(office.plan) == newPlan) << "the plan finished";
    }
}

// Files another user put under the names a save's files are reached by
// (a record's, a content's) take nothing from the save: it passes over them
// to the next names, and they keep their bytes.
TEST(UnlistedFolder, FilesUnderTheReachableNamesArePassedOver) {
    OfficeFolder office("old plan");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(office.plan).constData(), &info), 0);
    const std::vector<RewriteFiles> reachable = RewriteFiles::reachableOf(info.st_ino);
    const QStringList taken = {QFile::decodeName(reachable[0].record), QFile::decodeName(reachable[1].newContent),
                               QFile::decodeName(reachable[2].oldContent)};
    for (const QString& name : taken) {
        testing::writeBytes(office.folder + '/' + name, "another's");
        setOwner(office.folder + '/' + name, 4244, 4244, 0644);
    }
    const QByteArray answer = RunAsUser({kNobody, kNobody, {kOffice}}, [&] {
        const FileReplacement saved = replaceFile(office.plan, {"new plan"}, BackupOldFile::Yes);
        return QByteArray::number(int(saved.outcome)) + '|' + saved.error.toUtf8();
    });
    if (answer.startsWith("skip ")) GTEST_SKIP() << answer.constData();
    EXPECT_EQ(answer.toStdString(), std::to_string(int(FileReplacement::Outcome::RewrittenInPlace)) + "|");
    EXPECT_EQ(readBytes(office.plan).toStdString(), "new plan");
    for (const QString& name : taken) EXPECT_EQ(readBytes(office.folder + '/' + name).toStdString(), "another's");
    EXPECT_EQ(filesIn(office.folder).size(), 2 + taken.size()) << filesIn(office.folder).join(", ").toStdString();
}

// Empty files another member put under all four names a save's record of
// the group's plan is reached by: in the group's folder its members may
// list, a member's save makes its record under another name, which another
// member's look finds by listing, so the save torn there is finished whole;
// in one they may not list (3730), the save writes nothing, says so and
// names the files in the way, and the plan stays as it was, the other
// member's read told nothing. (The plan is root's here: the owner's own
// right to list the folder is judged by the user database, which knows
// no colleague of the tests.)
TEST(UnlistedFolder, ASaveWhoseReachableNamesAreAllTakenIsMadeOnlyWhereEveryWriterMayList) {
    const QByteArray oldPlan = planText('o', 3 * 4096);
    const QByteArray newPlan = planText('n', 2 * 4096);
    constexpr uid_t kMember = 4244;
    for (const mode_t folderMode : {mode_t(03770), mode_t(03730)}) {
        const bool listed = folderMode == 03770;
        SCOPED_TRACE(listed ? "a folder its members may list" : "a folder its members may not list");
        OfficeFolder office(oldPlan);
        setOwner(office.plan, 0, kOffice, 0660);
        setOwner(office.folder, 0, kOffice, folderMode);
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(office.plan).constData(), &info), 0);
        QStringList taken;
        for (const RewriteFiles& files : RewriteFiles::reachableOf(info.st_ino)) {
            const QByteArray& name = taken.size() % 2 == 0 ? files.newContent : files.oldContent;
            taken << QFile::decodeName(name);
            testing::writeBytes(office.folder + '/' + taken.last(), {});
            setOwner(office.folder + '/' + taken.last(), kMember, kOffice, 0644);
        }
        // Torn as soon as it writes into the plan: killed there, it answers nothing.
        const QByteArray saved = RunAsUser({kNobody, kNobody, {kOffice}}, [&] {
            const FileReplacement result = replaceFile(office.plan, {newPlan}, BackupOldFile::Yes, TearingCalls(4096));
            return QByteArray::number(result.ok()) + '|' + result.error.toUtf8();
        });
        if (saved.startsWith("skip ")) GTEST_SKIP() << saved.constData();
        const QByteArray membersRead = RunAsUser({kColleague, kOffice, {kOffice}}, [&] {
            return readWhole(office.plan, {{newPlan, "new"}, {oldPlan, "old"}});
        });
        if (listed) {
            EXPECT_TRUE(saved.isEmpty()) << "the save reached the plan: " << saved.constData();
            EXPECT_TRUE(membersRead.startsWith("new|")) << membersRead.constData();
            EXPECT_TRUE(membersRead.endsWith("|")) << "no error: " << membersRead.constData();
        } else {
            ASSERT_TRUE(saved.startsWith("0|")) << saved.constData();
            const QString told = QString::fromUtf8(saved.mid(2));
            EXPECT_TRUE(told.contains("не записан")) << told.toStdString();
            for (const QString& name : taken)
                EXPECT_TRUE(told.contains(name + " (" + UserNameOf(kMember) + ")")) << told.toStdString();
            EXPECT_EQ(membersRead.toStdString(), "old||");
            EXPECT_TRUE(readBytes(office.plan) == oldPlan);
            ::chmod(QFile::encodeName(office.folder).constData(), 0700);
            QStringList expected = taken;
            expected << "План.vrd";
            expected.sort();
            QStringList files = filesIn(office.folder);
            files.sort();
            EXPECT_EQ(files, expected) << "nothing written beside the plan";
        }
        for (const QString& name : taken) EXPECT_EQ(readBytes(office.folder + '/' + name).size(), 0);
    }
}

}  // namespace
}  // namespace veredan
