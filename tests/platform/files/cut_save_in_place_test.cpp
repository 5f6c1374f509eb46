// A member's save of the office's plan, rewritten in place, cut short at each
// of its calls that change a file: killed there (a crash, a power cut, the
// session manager's SIGKILL) or refused there as a full disk refuses it. Then
// the next users open the plan and one saves it, first what it holds, then
// another version. Whatever the call, the backup the save writes into holds
// the version before the last save that changed the plan once its saver has
// looked, and nothing of the save is left beside the plan.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <variant>
#include <sys/xattr.h>
#include <unistd.h>

#include "office_folder_fixture.h"
#include "platform/files/access_list_rights.h"
#include "platform/files/file_replacement.h"
#include "support/as_nobody.h"
#include "support/read_look.h"
#include "support/temp_home.h"

namespace veredan {
// Named, as a unity build compiles this file with others of the folder.
namespace cut_save_in_place {
namespace {

using office_folder::colleagueToo;
using office_folder::kColleague;
using office_folder::kOffice;
using office_folder::kOtherMember;
using office_folder::OfficeFolder;
using office_folder::setAccessList;
using office_folder::setOwner;
using testing::kNobody;
using testing::readBytes;
using testing::writeBytes;

// How the save is cut short at the call the test names.
enum class Cut {
    Killed,    // the process ends at that call, before it is made
    FullDisk,  // that write fails with no room, that sync with an input/output error
};

// The system's calls of a save, but its at-th call that changes a file (Killed), or its at-th write or sync
// (FullDisk), is cut short; at 0 none is. The calls counted are answered, so that a run uncut tells how many
// there are to cut.
class CutAtCall final : public FileCalls {
public:
    CutAtCall(Cut how, int at) : m_how(how), m_at(at) {}
    int counted() const { return m_count; }

    int createNew(const QByteArray& path, mode_t mode, int& descriptor) const override {
        if (const int error = cut(false, EIO)) return error;
        return FileCalls::createNew(path, mode, descriptor);
    }
    int truncate(int descriptor, qint64 size) const override {
        if (const int error = cut(false, EIO)) return error;
        return FileCalls::truncate(descriptor, size);
    }
    int writeAll(int descriptor, const char* data, qint64 size) const override {
        if (const int error = cut(true, ENOSPC)) return error;
        return FileCalls::writeAll(descriptor, data, size);
    }
    int writeAllAt(int descriptor, const char* data, qint64 size, qint64 offset) const override {
        if (const int error = cut(true, ENOSPC)) return error;
        return FileCalls::writeAllAt(descriptor, data, size, offset);
    }
    int sync(int descriptor) const override {
        if (const int error = cut(true, EIO)) return error;
        return FileCalls::sync(descriptor);
    }
    int syncFolder(const QByteArray& folder) const override {
        if (const int error = cut(true, EIO)) return error;
        return FileCalls::syncFolder(folder);
    }
    int rename(const QByteArray& from, const QByteArray& to) const override {
        if (const int error = cut(false, EIO)) return error;
        return FileCalls::rename(from, to);
    }
    int link(const QByteArray& existing, const QByteArray& newName) const override {
        if (const int error = cut(false, EIO)) return error;
        return FileCalls::link(existing, newName);
    }
    int remove(const QByteArray& path) const override {
        if (const int error = cut(false, EIO)) return error;
        return FileCalls::remove(path);
    }
    int removeIn(int folder, const QByteArray& name) const override {
        if (const int error = cut(false, EIO)) return error;
        return FileCalls::removeIn(folder, name);
    }

private:
    // The error the call is refused with, 0 where it runs.
    int cut(bool writeOrSync, int error) const {
        if (m_how == Cut::FullDisk && !writeOrSync) return 0;
        if (++m_count != m_at) return 0;
        if (m_how == Cut::Killed) ::_exit(0);
        return error;
    }

    Cut m_how;
    int m_at;
    mutable int m_count = 0;
};

// What stands under the backup's name before the member's save.
enum class BackupBefore { None, PlanOwners, AnotherMembers, SaversOwn };

// Who opens the plan after the save cut short, then saves it (the saver looks once more between and at the end:
// at another plan of the folder first, whose look clears the saver's leftovers of every plan, then at this plan).
enum class NextUser { PlanOwner, AnotherMember, Saver };

uid_t uidOf(NextUser user) {
    switch (user) {
    case NextUser::PlanOwner: return kNobody;
    case NextUser::AnotherMember: return kOtherMember;
    case NextUser::Saver: return kColleague;
    }
    return kNobody;
}

// The office's sticky group folder with nobody's plan "version 0" (0660), which the colleague, whom the user
// database does not know as a member, may write through its access list: the colleague's save rewrites it in
// place. Beside it the backup the row names, "earlier" in it, with the same access list, and another plan.
struct OfficeOfCutSave : OfficeFolder {
    QString otherPlan = folder + "/Другой.vrd";
    explicit OfficeOfCutSave(BackupBefore before) : OfficeFolder("version 0") {
        writeBytes(otherPlan, "other");
        setOwner(otherPlan, kNobody, kOffice, 0660);
        setOwner(plan, kNobody, kOffice, 0660);
        setAccessList(plan, colleagueToo());
        const uid_t owners[] = {0, kNobody, kOtherMember, kColleague};
        if (before == BackupBefore::None) return;
        const QString backup = folder + "/План_bak.vrd";
        writeBytes(backup, "earlier");
        setOwner(backup, owners[int(before)], kOffice, 0660);
        setAccessList(backup, colleagueToo());
    }
};

// What a save of the plan by the user answered: whether it wrote the plan, where its old content went other than
// the plain backup, what it told, and how many calls it counted.
struct SaveAnswer {
    QString skipped;
    bool answered = false;  // the process lived to answer
    bool ok = false;
    QString keptIn;
    QString told;
    int counted = 0;
};

SaveAnswer saveAs(uid_t user, const QString& plan, const QByteArray& content, Cut how = Cut::Killed, int at = 0) {
    const QByteArray answer = testing::RunAsUser({user, kOffice, {kOffice}, 077}, [&] {
        const CutAtCall calls(how, at);
        const FileReplacement r = replaceFile(plan, {content}, BackupOldFile::Yes, calls);
        const auto* kept = std::get_if<FileReplacement::BackupKeptBeside>(&r.backup);
        return QByteArray(r.ok() ? "ok" : "failed") + '\n' + QByteArray::number(calls.counted()) + '\n' +
               (kept ? kept->keptIn.toUtf8() : QByteArray()) + '\n' + r.notice.text.toUtf8() + ' ' +
               (r.ok() ? r.warning : r.error).toUtf8();
    });
    if (answer.startsWith("skip")) return {QString::fromUtf8(answer), false, false, {}, {}, 0};
    const QList<QByteArray> parts = answer.split('\n');
    if (parts.size() < 4) return {};
    return {{}, true, parts[0] == "ok", QString::fromUtf8(parts[2]), QString::fromUtf8(parts.mid(3).join('\n')),
            parts[1].toInt()};
}

QString lookAs(uid_t user, const QString& plan) {
    return QString::fromUtf8(
        testing::RunAsUser({user, kOffice, {kOffice}, 077}, [&] { return testing::LookAsAReadTells(plan).toUtf8(); }));
}

// The content of the file, or "(none)" where none stands there.
QByteArray contentOf(const QString& path) { return QFile::exists(path) ? readBytes(path) : QByteArray("(none)"); }

// The calls of a save are cut in turn, every fourth one by each of four tests, so that none of them runs long.
constexpr int kCallParts = 4;

struct CutSaveCase {
    BackupBefore backup;
    NextUser next;
    Cut cut;
    int part;  // the calls cut: those whose number leaves this remainder by kCallParts
};

class CutSaveInPlace : public ::testing::TestWithParam<CutSaveCase> {};

TEST_P(CutSaveInPlace, TheBackupHoldsTheVersionBeforeTheLastSaveThatChangedThePlan) {
    const CutSaveCase c = GetParam();
    // The save uncut: how many calls there are to cut, and which file takes the version before it.
    QString backupName;
    int calls = 0;
    {
        const OfficeOfCutSave office(c.backup);
        const SaveAnswer whole = saveAs(kColleague, office.plan, "version 1", c.cut);
        if (!whole.skipped.isEmpty()) GTEST_SKIP() << whole.skipped.toStdString();
        ASSERT_TRUE(whole.ok) << whole.told.toStdString();
        backupName = whole.keptIn.isEmpty() ? QStringLiteral("План_bak.vrd") : QFileInfo(whole.keptIn).fileName();
        ASSERT_EQ(contentOf(office.folder + '/' + backupName), "version 0");
        calls = whole.counted;
        ASSERT_GT(calls, 5);
    }
    for (int at = 1 + c.part; at <= calls; at += kCallParts) {
        SCOPED_TRACE("cut at call " + std::to_string(at));
        const OfficeOfCutSave office(c.backup);
        const QString backup = office.folder + '/' + backupName;
        const QByteArray backupBefore = contentOf(backup);
        const SaveAnswer cut = saveAs(kColleague, office.plan, "version 1", c.cut, at);
        ASSERT_EQ(cut.answered, c.cut == Cut::FullDisk);
        // One look after another, in this order (the operands of a + are evaluated in any order).
        QString told = cut.told;
        for (const auto& [user, path] : {std::pair(uidOf(c.next), office.plan), std::pair(kColleague, office.otherPlan),
                                         std::pair(kColleague, office.plan)})
            told += '\n' + lookAs(user, path);

        // The plan holds one whole version; where the save changed it, the version before is in the backup, unless
        // the save told that it kept none. Where that backup is the saver's own beside another member's, that
        // member's look puts the version into the plain backup, its own, and says so: the saver's stays as it was.
        const QByteArray plan = readBytes(office.plan);
        ASSERT_TRUE(plan == "version 0" || plan == "version 1") << plan.toStdString();
        const bool noneKept = cut.told.contains(QStringLiteral("Резервная копия прежнего варианта не сделана"));
        const QByteArray expected = plan == "version 1" && !noneKept ? QByteArray("version 0") : backupBefore;
        const QString plain = office.folder + "/План_bak.vrd";
        const bool intoPlain = backup != plain && told.contains("сохранен в резервной копии \"" + plain + '"');
        const QString holder = intoPlain ? plain : backup;
        EXPECT_EQ(contentOf(holder), expected) << told.toStdString();
        if (intoPlain) {
            EXPECT_EQ(contentOf(backup), backupBefore) << told.toStdString();
        }

        // A save of what the plan holds leaves the backup as it is; the next save that changes the plan keeps what
        // it held.
        const SaveAnswer same = saveAs(uidOf(c.next), office.plan, plan);
        ASSERT_TRUE(same.ok) << same.told.toStdString();
        EXPECT_EQ(contentOf(holder), expected) << same.told.toStdString();
        const SaveAnswer next = saveAs(uidOf(c.next), office.plan, "version 2");
        ASSERT_TRUE(next.ok) << next.told.toStdString();
        EXPECT_EQ(contentOf(next.keptIn.isEmpty() ? plain : next.keptIn), plan)
            << next.told.toStdString();
        told += '\n' + lookAs(kColleague, office.plan);
        EXPECT_EQ(QDir(office.folder).entryList({".~*"}, QDir::Files | QDir::Hidden | QDir::System), QStringList())
            << told.toStdString();
    }
}

std::string nameOf(const ::testing::TestParamInfo<CutSaveCase>& info) {
    static const char* const backups[] = {"NoBackup", "PlanOwnersBackup", "AnotherMembersBackup", "SaversOwnBackup"};
    static const char* const users[] = {"ThenPlanOwner", "ThenAnotherMember", "ThenSaver"};
    return std::string(info.param.cut == Cut::Killed ? "Killed" : "FullDisk") + backups[int(info.param.backup)] +
           users[int(info.param.next)] + "_Calls" + std::to_string(info.param.part + 1) + "Of" +
           std::to_string(kCallParts);
}

std::vector<CutSaveCase> everyCase() {
    std::vector<CutSaveCase> cases;
    for (const Cut cut : {Cut::Killed, Cut::FullDisk})
        for (const BackupBefore backup :
             {BackupBefore::None, BackupBefore::PlanOwners, BackupBefore::AnotherMembers, BackupBefore::SaversOwn})
            for (const NextUser next : {NextUser::PlanOwner, NextUser::AnotherMember, NextUser::Saver})
                for (int part = 0; part < kCallParts; ++part) cases.push_back({backup, next, cut, part});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryCall, CutSaveInPlace, ::testing::ValuesIn(everyCase()), nameOf);

}  // namespace
}  // namespace cut_save_in_place
}  // namespace veredan
