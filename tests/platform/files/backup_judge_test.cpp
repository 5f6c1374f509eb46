// The backup's judge asked by the look of another plan of the folder. A
// colleague's save of the office's plan, rewritten in place, is killed as its
// copy of the old content is to become the colleague's backup; the plan's
// owner opens the plan, which finishes the save but may not move the
// colleague's copy. The colleague then opens another plan of the folder,
// whose look clears the colleague's leftovers of every plan: it keeps the
// copy while the plan's own backup record waits to place it, judged by that
// plan under its lock, and keeps it too where the plan cannot be judged now.
// The colleague's open of the plan then puts it into the backup. Where no
// plan stands under its name any more, the copy is kept where the user sees
// it, and the colleague is told where.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/xattr.h>
#include <unistd.h>

#include "office_folder_fixture.h"
#include "platform/files/access_list_rights.h"
#include "platform/files/file_replacement.h"
#include "support/as_nobody.h"
#include "support/case_names.h"
#include "support/read_look.h"
#include "support/temp_home.h"

namespace veredan {
// Named, as a unity build compiles this file with others of the folder.
namespace backup_judge {
namespace {

using office_folder::colleagueToo;
using office_folder::kColleague;
using office_folder::kOffice;
using office_folder::kOtherMember;
using office_folder::OfficeFolder;
using office_folder::Pause;
using office_folder::PausedSave;
using office_folder::setAccessList;
using office_folder::setOwner;
using testing::kNobody;
using testing::readBytes;
using testing::writeBytes;

// The office's sticky folder with nobody's plan "version 0", which the colleague may write through its access list
// (so the colleague's save rewrites it in place), the colleague's own backup "earlier", which nobody may not
// replace, and another plan.
struct OfficeOfColleaguesBackup : OfficeFolder {
    QString backup = folder + "/План_bak.vrd";
    QString otherPlan = folder + "/Другой.vrd";
    OfficeOfColleaguesBackup() : OfficeFolder("version 0") {
        setOwner(plan, kNobody, kOffice, 0660);
        setAccessList(plan, colleagueToo());
        writeBytes(backup, "earlier");
        setOwner(backup, kColleague, kOffice, 0660);
        setAccessList(backup, colleagueToo());
        writeBytes(otherPlan, "other");
        setOwner(otherPlan, kNobody, kOffice, 0660);
    }
};

// The system's calls of a save, but the process ends as the version before it is to be renamed over the backup.
class KilledAsTheBackupIsPlaced final : public FileCalls {
public:
    int rename(const QByteArray& from, const QByteArray& to) const override {
        if (to.endsWith("/План_bak.vrd")) ::_exit(0);
        return FileCalls::rename(from, to);
    }
};

QByteArray runAs(uid_t user, const std::function<QByteArray()>& work) {
    return testing::RunAsUser({user, kOffice, {kOffice}, 077}, work);
}

// What an open's look by the user tells of the file.
QString lookAs(uid_t user, const QString& path) {
    return QString::fromUtf8(runAs(user, [&] { return testing::LookAsAReadTells(path).toUtf8(); }));
}

// The rewrite's copies of the old content beside the plan.
QStringList oldContentsIn(const QString& folder) {
    return QDir(folder).entryList({".~vrd*.old"}, QDir::Files | QDir::Hidden | QDir::System);
}

// What stands in the way of the judge as the colleague's look of another plan asks it.
enum class Meanwhile {
    Nothing,
    AnotherSaveHoldsThePlan,  // another member's save holds its lock, half of its content written over the plan
    PlanClosedToTheSaver,     // the plan's rights let the colleague neither read nor write it (given back after)
    PlanRenamed,              // the plan moved to another name: none stands under the record's
    // As PlanRenamed, before the owner's open: the colleague opens the plan under its new name, twice.
    PlanRenamedThenOpenedBySaver,
};

struct JudgeRow {
    const char* what;
    Meanwhile meanwhile;
};

class BackupJudge : public ::testing::TestWithParam<JudgeRow> {};

TEST_P(BackupJudge, TheLookOfAnotherPlanKeepsTheVersionThatIsToBecomeTheBackup) {
    const JudgeRow& row = GetParam();
    const OfficeOfColleaguesBackup office;
    const QByteArray killed = runAs(kColleague, [&] {
        replaceFile(office.plan, {"version 1"}, BackupOldFile::Yes, KilledAsTheBackupIsPlaced());
        return QByteArray("lived");
    });
    if (killed.startsWith("skip")) GTEST_SKIP() << killed.constData();
    ASSERT_EQ(killed, QByteArray()) << "the save is killed as its backup is placed";
    ASSERT_EQ(readBytes(office.plan), "version 1");
    const bool ownerFirst = row.meanwhile != Meanwhile::PlanRenamedThenOpenedBySaver;
    const QString byOwner = ownerFirst ? lookAs(kNobody, office.plan) : QString();
    ASSERT_EQ(oldContentsIn(office.folder).size(), 1) << byOwner.toStdString();

    QString told;
    switch (row.meanwhile) {
    case Meanwhile::Nothing: told = lookAs(kColleague, office.otherPlan); break;
    case Meanwhile::AnotherSaveHoldsThePlan: {
        PausedSave saver(office.plan, "VERSION 2", kOtherMember, Pause::MidRewriteThenNoRoom);
        ASSERT_TRUE(saver.reachedItsRewrite());
        told = lookAs(kColleague, office.otherPlan);
        EXPECT_FALSE(saver.finish()) << "no room for the rest of the other member's save";
        ASSERT_EQ(readBytes(office.plan), "version 1");
        break;
    }
    case Meanwhile::PlanClosedToTheSaver:
        ASSERT_EQ(::removexattr(QFile::encodeName(office.plan).constData(), kAccessListAttribute), 0)
            << std::strerror(errno);
        setOwner(office.plan, kNobody, kOffice, 0600);
        told = lookAs(kColleague, office.otherPlan);
        setOwner(office.plan, kNobody, kOffice, 0660);
        setAccessList(office.plan, colleagueToo());
        break;
    case Meanwhile::PlanRenamed:
    case Meanwhile::PlanRenamedThenOpenedBySaver: {
        const QString renamed = office.folder + "/Дом.vrd";
        ASSERT_TRUE(QFile::rename(office.plan, renamed));
        told = lookAs(kColleague, ownerFirst ? office.otherPlan : renamed);
        if (!ownerFirst) told += '\n' + lookAs(kColleague, renamed);
        break;
    }
    }
    told += '\n' + byOwner;

    if (row.meanwhile == Meanwhile::PlanRenamed || !ownerFirst) {
        // No look will judge it: it is kept as a version beside the plans, and the colleague is told where.
        const QStringList kept =
            QDir(office.folder).entryList({"План (прежний вариант до записи *).vrd"}, QDir::Files);
        ASSERT_EQ(kept.size(), 1) << told.toStdString();
        EXPECT_EQ(readBytes(office.folder + '/' + kept[0]), "version 0");
        EXPECT_TRUE(told.contains("Прежний вариант файла \"План.vrd\"")) << told.toStdString();
        EXPECT_TRUE(told.contains(kept[0])) << told.toStdString();
        EXPECT_EQ(readBytes(office.backup), "earlier");
    } else {
        EXPECT_EQ(oldContentsIn(office.folder).size(), 1) << told.toStdString();
        told += '\n' + lookAs(kColleague, office.plan);
        EXPECT_EQ(readBytes(office.backup), "version 0") << told.toStdString();
    }
    EXPECT_EQ(QDir(office.folder).entryList({".~*"}, QDir::Files | QDir::Hidden | QDir::System), QStringList())
        << told.toStdString();
}

const JudgeRow kJudgeRows[] = {
    {"nothing else", Meanwhile::Nothing},
    {"another save holds the plan", Meanwhile::AnotherSaveHoldsThePlan},
    {"the plan closed to the saver", Meanwhile::PlanClosedToTheSaver},
    {"the plan renamed", Meanwhile::PlanRenamed},
    {"the plan renamed then opened by the saver", Meanwhile::PlanRenamedThenOpenedBySaver},
};

INSTANTIATE_TEST_SUITE_P(Meanwhile, BackupJudge, ::testing::ValuesIn(kJudgeRows),
                         [](const ::testing::TestParamInfo<JudgeRow>& info) {
                             return testing::CaseName(info.param.what);
                         });

}  // namespace
}  // namespace backup_judge
}  // namespace veredan
