#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <grp.h>
#include <initializer_list>
#include <sys/wait.h>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/files/access_list_rights.h"
#include "platform/files/extended_attributes.h"
#include "platform/files/file_replacement.h"
#include "platform/files/interrupted_rewrite.h"
#include "platform/files/save_steps.h"
#include "support/as_nobody.h"
#include "support/read_look.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::readBytes;
using testing::RunAsUser;
using testing::TestUser;
using testing::writeBytes;

constexpr uid_t kPlanOwner = 4243;
constexpr uid_t kSaver = 4244;           // writes the plan by a named entry of its access list, not in its group
constexpr uid_t kMember = 4245;          // in the folder's group only: the plan grants this user nothing
constexpr uid_t kPlanMember = 4246;      // in the plan's group
constexpr uid_t kReader = 4247;          // reads the plan by a named entry of its access list
constexpr gid_t kFolderGroup = 4250;     // the group of the shared folder: every user of the office is in it
constexpr gid_t kPlanGroup = 4251;       // the plan's group: the saver is not in it
constexpr gid_t kSaversOwnGroup = 4252;  // a group of the saver's own

const TestUser kOwnerUser{kPlanOwner, kPlanGroup, {kPlanGroup, kFolderGroup}, 007};
const TestUser kPlanMemberUser{kPlanMember, kPlanGroup, {kPlanGroup, kFolderGroup}, 007};
const TestUser kSaverUser{kSaver, kFolderGroup, {kFolderGroup}, 007};
const TestUser kMemberUser{kMember, kFolderGroup, {kFolderGroup}, 007};
const TestUser kReaderUser{kReader, kFolderGroup, {kFolderGroup}, 007};
const TestUser kRoot{0, 0, {0}, 022};

struct OfficeUser {
    const char* name;
    TestUser user;
};
const OfficeUser kOfficeUsers[] = {{"the plan's owner", kOwnerUser}, {"a member of the plan's group", kPlanMemberUser},
                                   {"a named writer", kSaverUser},   {"the folder's member", kMemberUser},
                                   {"a named reader", kReaderUser},  {"root", kRoot}};

constexpr char kDefaultAccessList[] = "system.posix_acl_default";

// The plan's access list: its owner reads and writes, the saver too (by a
// named entry), the reader reads, its group may what groupBits say, nobody
// else anything.
QByteArray accessListLettingSaverWrite(std::uint16_t groupBits = 4) {
    return AccessListValue({{AccessListEntry::Owner, 6, ~0u},
                            {AccessListEntry::User, 6, kSaver},
                            {AccessListEntry::User, 4, kReader},
                            {AccessListEntry::OwningGroup, groupBits, ~0u},
                            {AccessListEntry::Mask, 6, ~0u},
                            {AccessListEntry::Others, 0, ~0u}});
}

// The default list `setfacl -d -m g:<folder's group>:rwx` gives a folder of mode 2770.
QByteArray defaultListOfTheFoldersGroup() {
    return AccessListValue({{AccessListEntry::Owner, 7, ~0u},
                            {AccessListEntry::OwningGroup, 7, ~0u},
                            {AccessListEntry::Group, 7, kFolderGroup},
                            {AccessListEntry::Mask, 7, ~0u},
                            {AccessListEntry::Others, 0, ~0u}});
}

bool setList(const QString& path, const char* attribute, const QByteArray& list) {
    return ::setxattr(QFile::encodeName(path).constData(), attribute, list.constData(), size_t(list.size()), 0) == 0;
}

QByteArray accessListOf(const QString& path) {
    QByteArray value(4096, '\0');
    const ssize_t got =
        ::getxattr(QFile::encodeName(path).constData(), kAccessListAttribute, value.data(), size_t(value.size()));
    return got < 0 ? QByteArray() : value.left(got);
}

// The kernel's answer to the user for each path, as faccessat gives it: "rw", "r-", "-w" or "--".
QByteArrayList rightsOf(const TestUser& user, const QStringList& paths) {
    return RunAsUser(user, [&] {
               QByteArray answer;
               for (const QString& path : paths) {
                   const QByteArray name = QFile::encodeName(path);
                   answer += ::faccessat(AT_FDCWD, name.constData(), R_OK, AT_EACCESS) == 0 ? 'r' : '-';
                   answer += ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) == 0 ? 'w' : '-';
                   answer += ' ';
               }
               return answer;
           })
        .split(' ')
        .mid(0, paths.size());
}

// Expects every path to give each user of the office what the plan gave them (planRights, in kOfficeUsers' order).
void expectThePlansRights(const QStringList& paths, const std::vector<QByteArray>& planRights) {
    for (std::size_t u = 0; u < std::size(kOfficeUsers); ++u) {
        const QByteArrayList rights = rightsOf(kOfficeUsers[u].user, paths);
        ASSERT_EQ(rights.size(), paths.size()) << kOfficeUsers[u].name;
        for (qsizetype p = 0; p < paths.size(); ++p)
            EXPECT_EQ(rights[p].toStdString(), planRights[u].toStdString())
                << kOfficeUsers[u].name << " on " << paths[p].toStdString();
    }
}

std::vector<QByteArray> plansRights(const QString& plan) {
    std::vector<QByteArray> rights;
    for (const OfficeUser& user : kOfficeUsers) rights.push_back(rightsOf(user.user, {plan}).value(0));
    return rights;
}

QStringList hiddenFilesIn(const QString& folder) {
    QStringList paths;
    for (const QString& name : QDir(folder).entryList({".~vrd*"}, QDir::Files | QDir::Hidden, QDir::Name))
        paths << folder + '/' + name;
    return paths;
}

struct SharedFolder {
    QTemporaryDir root;
    QString folder;
    QString plan;

    SharedFolder(mode_t folderMode, uid_t owner, gid_t group, mode_t planMode) {
        ::chmod(QFile::encodeName(root.path()).constData(), 0755);
        folder = root.filePath("Общая");
        QDir().mkdir(folder);
        ::chown(QFile::encodeName(folder).constData(), 0, kFolderGroup);
        ::chmod(QFile::encodeName(folder).constData(), folderMode);
        plan = folder + "/План.vrd";
        writeBytes(plan, QByteArray(20000, 'o'));
        ::chown(QFile::encodeName(plan).constData(), owner, group);
        ::chmod(QFile::encodeName(plan).constData(), planMode);
    }
};

// A save of the plan by the user in a process of its own, stopped at the
// step until look() has run in the test's process: the save's answer, the
// number of its outcome (and its warning, where it has one) or its error (""
// where it ended without one). With attributes, the save's extended-attribute
// calls are those.
QByteArray saveLookingAt(const TestUser& saver, const QString& plan, const QByteArray& content, testing::Step step,
                         const std::function<void()>& look, const ExtendedAttributeCalls* attributes = nullptr) {
    int said[2], word[2], told[2];
    if (::pipe(said) != 0 || ::pipe(word) != 0 || ::pipe(told) != 0) return "no pipes";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(said[0]);
        ::close(word[1]);
        ::close(told[0]);
        ::umask(saver.umask);
        if (::setgroups(saver.groups.size(), saver.groups.data()) != 0 || ::setgid(saver.gid) != 0 ||
            ::setuid(saver.uid) != 0)
            ::_exit(2);
        testing::SaveReachingStep calls(step, false, plan, [&] {
            char byte = 'r';
            if (::write(said[1], &byte, 1) != 1 || ::read(word[0], &byte, 1) != 1) ::_exit(3);
        });
        if (attributes) calls.useAttributeCalls(*attributes);
        const FileReplacement saved = replaceFile(plan, {content}, BackupOldFile::Yes, calls);
        QByteArray answer = saved.ok() ? QByteArray::number(int(saved.outcome)) : saved.error.toUtf8();
        if (saved.ok() && !saved.warning.isEmpty()) answer += ' ' + saved.warning.toUtf8();
        const bool written = ::write(told[1], answer.constData(), size_t(answer.size())) == answer.size();
        ::_exit(written ? 0 : 1);
    }
    ::close(said[1]);
    ::close(word[0]);
    ::close(told[1]);
    char byte = 0;
    if (child > 0 && ::read(said[0], &byte, 1) == 1) {
        look();
        (void)::write(word[1], "g", 1);
    }
    ::close(word[1]);
    QByteArray answer;
    char buffer[512];
    for (ssize_t got = 0; child > 0 && (got = ::read(told[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        answer.append(buffer, got);
    }
    ::close(said[0]);
    ::close(told[0]);
    int status = 0;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return answer;
}

// Every file a save leaves, and every file of its own while it runs, gives
// each user of the office what the plan gives them, as the kernel judges an
// access (faccessat as each user): in a group folder with and without a
// default access list, for a plan with and without a list, whoever saves:
// its owner and root by rename, a member of its group and a writer named
// in its list in place. So a folder's default list never makes a file of
// the save open to a user the plan shuts out (the folder's member), nor
// closed to one the plan lets in (the plan's owner reading a colleague's
// backup); and the plan itself keeps its owner, group, mode and list.
TEST(SavedFileRights, EveryFileOfASaveGivesEachUserWhatThePlanGives) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may act as the office's users";
    struct Saver {
        const char* name;
        TestUser user;
        bool needsList;  // may write the plan only by its list
        FileReplacement::Outcome way;
    };
    const Saver savers[] = {{"the owner", kOwnerUser, false, FileReplacement::Outcome::Renamed},
                            {"a member of the plan's group", kPlanMemberUser, false,
                             FileReplacement::Outcome::RewrittenInPlace},
                            {"a named writer outside the plan's group", kSaverUser, true,
                             FileReplacement::Outcome::RewrittenInPlace},
                            {"root", kRoot, false, FileReplacement::Outcome::Renamed}};
    for (const bool folderList : {false, true}) {
        for (const bool planList : {false, true}) {
            for (const Saver& saver : savers) {
                if (saver.needsList && !planList) continue;
                SCOPED_TRACE(std::string(folderList ? "a folder with a default list, " : "a folder without one, ") +
                             (planList ? "a plan with a list, saved by " : "a plan without one, saved by ") +
                             saver.name);
                SharedFolder office(02770, kPlanOwner, kPlanGroup, 0660);
                if (folderList && !setList(office.folder, kDefaultAccessList, defaultListOfTheFoldersGroup()))
                    GTEST_SKIP() << "no access lists here: " << std::strerror(errno);
                if (planList && !setList(office.plan, kAccessListAttribute, accessListLettingSaverWrite(6)))
                    GTEST_SKIP() << "no access lists here: " << std::strerror(errno);
                struct stat before {};
                ASSERT_EQ(::stat(QFile::encodeName(office.plan).constData(), &before), 0);
                const QByteArray listBefore = accessListOf(office.plan);
                const std::vector<QByteArray> planRights = plansRights(office.plan);

                const bool inPlace = saver.way == FileReplacement::Outcome::RewrittenInPlace;
                QStringList ofTheSave;
                const QByteArray answer = saveLookingAt(
                    saver.user, office.plan, QByteArray(30000, 'n'),
                    inPlace ? testing::Step::OldCopied : testing::Step::NewWritten, [&] {
                        ofTheSave = hiddenFilesIn(office.folder);
                        expectThePlansRights(ofTheSave, planRights);
                    });
                EXPECT_EQ(answer, QByteArray::number(int(saver.way)));
                // In place: the record and both contents; by rename: the old plan's second name and the new file.
                EXPECT_EQ(ofTheSave.size(), inPlace ? 3 : 2);

                const QString backup = office.folder + "/План_bak.vrd";
                EXPECT_EQ(readBytes(office.plan), QByteArray(30000, 'n'));
                EXPECT_EQ(readBytes(backup), QByteArray(20000, 'o'));
                expectThePlansRights({office.plan, backup}, planRights);
                struct stat after {};
                ASSERT_EQ(::stat(QFile::encodeName(office.plan).constData(), &after), 0);
                EXPECT_EQ(after.st_ino == before.st_ino, inPlace);
                EXPECT_EQ(after.st_uid, kPlanOwner);
                EXPECT_EQ(after.st_gid, kPlanGroup);
                EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
                EXPECT_EQ(accessListOf(office.plan), listBefore);
                EXPECT_TRUE(hiddenFilesIn(office.folder).isEmpty());
            }
        }
    }
}

// The plan, in a folder of that mode with the access list given, saved by
// the writer named in that list (outside the plan's group) and cut short
// halfway through its rewrite: the plan is left torn.
void tearTheWritersSave(const SharedFolder& office, const QByteArray& accessList, const QByteArray& saved) {
    if (!setList(office.plan, kAccessListAttribute, accessList))
        GTEST_SKIP() << "no access lists here: " << std::strerror(errno);
    RunAsUser(kSaverUser, [&] {
        const testing::SaveReachingStep calls(testing::Step::MidRewrite, false, office.plan, [] { ::_exit(0); });
        replaceFile(office.plan, {saved}, BackupOldFile::Yes, calls);
        return QByteArray();
    });
    const QByteArray torn = readBytes(office.plan);
    ASSERT_NE(torn, saved);
    ASSERT_NE(torn, QByteArray(20000, 'o'));
}

// The outcome of the user's look beside the plan, made through the calls
// given, and what the user is told.
QByteArray lookAs(const TestUser& user, const QString& plan, const FileCalls& calls = systemFileCalls()) {
    return RunAsUser(user, [&] {
        const InterruptedRewrite found = testing::LookAsARead(plan, calls);
        return QByteArray::number(int(found.outcome())) + ' ' + InterruptedRewriteMessage(found, plan).toUtf8();
    });
}

QByteArray outcome(InterruptedRewrite::Outcome outcome) { return QByteArray::number(int(outcome)) + ' '; }

// A writer's save cut short in a folder every user may write (1777), whose
// files its writer alone may remove: the plan's owner's next look finishes
// it, the plan whole and the owner told; the old plan is the backup, which
// whoever may read the plan reads and nobody else; the writer's files, left
// to the writer, are emptied and go at the writer's next look.
TEST(SavedFileRights, AWritersSaveCutShortInAFolderOfAllIsFinishedByThePlansOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may act as the office's users";
    SharedFolder office(01777, kPlanOwner, kPlanGroup, 0660);
    const QByteArray saved(30000, 'n');
    tearTheWritersSave(office, accessListLettingSaverWrite(), saved);
    if (HasFatalFailure() || IsSkipped()) return;
    const std::vector<QByteArray> planRights = plansRights(office.plan);

    const QByteArray told = lookAs(kOwnerUser, office.plan);
    EXPECT_TRUE(told.startsWith(outcome(InterruptedRewrite::Outcome::FinishedNew))) << told.constData();
    EXPECT_EQ(readBytes(office.plan), saved);
    const QString backup = office.folder + "/План_bak.vrd";
    EXPECT_EQ(readBytes(backup), QByteArray(20000, 'o'));
    expectThePlansRights({office.plan, backup}, planRights);
    for (const QString& left : hiddenFilesIn(office.folder)) {
        if (!left.endsWith(".rewrite")) {
            EXPECT_EQ(QFileInfo(left).size(), 0) << left.toStdString();
        }
    }

    EXPECT_EQ(lookAs(kSaverUser, office.plan), outcome(InterruptedRewrite::Outcome::None));
    EXPECT_TRUE(hiddenFilesIn(office.folder).isEmpty());
    EXPECT_EQ(readBytes(office.plan), saved);
}

// Where a save's files are left its saver's alone, as on a file system that
// keeps no access lists: the plan's owner, who may write the plan, cannot
// tell whether it is torn, so the plan is neither read nor written, and the
// owner is told whose save it was, which record to ask about, and not to
// copy the plan meanwhile. The saver's own next look finishes it.
TEST(SavedFileRights, ASaveCutShortWhoseFilesAreClosedToTheOpenerIsToldWithItsSaver) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may act as the office's users";
    SharedFolder office(03770, kPlanOwner, kPlanGroup, 0660);
    const QByteArray saved(30000, 'n');
    tearTheWritersSave(office, accessListLettingSaverWrite(), saved);
    if (HasFatalFailure() || IsSkipped()) return;
    const QByteArray torn = readBytes(office.plan);
    for (const QString& file : hiddenFilesIn(office.folder)) {
        ::removexattr(QFile::encodeName(file).constData(), kAccessListAttribute);
        ::chmod(QFile::encodeName(file).constData(), 0600);
    }

    const QByteArray told = lookAs(kOwnerUser, office.plan);
    EXPECT_TRUE(told.startsWith(outcome(InterruptedRewrite::Outcome::Unreadable))) << told.constData();
    EXPECT_TRUE(told.contains(QByteArray::number(kSaver)) && told.contains(".rewrite")) << told.constData();
    EXPECT_TRUE(told.contains("не копируйте")) << told.constData();
    EXPECT_EQ(readBytes(office.plan), torn);

    EXPECT_TRUE(lookAs(kSaverUser, office.plan).startsWith(outcome(InterruptedRewrite::Outcome::FinishedNew)));
    EXPECT_EQ(readBytes(office.plan), saved);
}

// A plan whose list grants its own group nothing and a writer and a reader
// by name, left by a writer's save cut short as a mix no rewrite leaves (the
// old plan whole, the new one's bytes after it): the copy of it as it stood,
// which the owner's look keeps before it finishes the save, gives each user
// what the plan gives, so the plan's group reads none of it and the named
// writer and reader read it.
TEST(SavedFileRights, ThePlanKeptAsItStoodGivesEachUserWhatThePlanGives) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may act as the office's users";
    SharedFolder office(02770, kPlanOwner, kPlanGroup, 0660);
    const QByteArray saved(30000, 'n');
    tearTheWritersSave(office, accessListLettingSaverWrite(0), saved);
    if (HasFatalFailure() || IsSkipped()) return;
    const QByteArray mix = QByteArray(20000, 'o') + QByteArray(5000, 'n');
    writeBytes(office.plan, mix);
    const std::vector<QByteArray> planRights = plansRights(office.plan);
    ASSERT_EQ(planRights[1], "--") << "the plan's group is to be shut out";
    ASSERT_EQ(planRights[4], "r-") << "the named reader is to read it";

    const QByteArray told = lookAs(kOwnerUser, office.plan);
    EXPECT_TRUE(told.startsWith(outcome(InterruptedRewrite::Outcome::FinishedNew))) << told.constData();
    EXPECT_EQ(readBytes(office.plan), saved);
    const QStringList kept = QDir(office.folder).entryList({"План (*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << told.constData();
    const QString keptPath = office.folder + '/' + kept[0];
    EXPECT_EQ(readBytes(keptPath), mix);
    expectThePlansRights({keptPath}, planRights);
}

// The system's calls, counting the files a save creates.
class CountedCreations final : public FileCalls {
public:
    int createNew(const QByteArray& path, mode_t mode, int& descriptor) const override {
        ++created;
        return FileCalls::createNew(path, mode, descriptor);
    }
    mutable int created = 0;
};

// The saver's own plan in a folder with the set-group-ID bit, whose new
// files take the folder's group: saved by rename only where the plan's
// group can be given to the new file (the saver is in it), and in place
// where it cannot, so the plan never passes to the folder's group; such a
// save makes no new file for a rename it could not make (two for a
// rename: the new file and the record of the old plan, kept by a second
// name, that is to become the backup; four in place: the rewrite's record,
// both its contents, and the backup's record of its old content).
TEST(SavedFileRights, APlanSavedInASetGroupIdFolderKeepsItsGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may act as the office's users";
    struct Case {
        const char* name;
        gid_t planGroup;
        bool renamed;
    };
    for (const Case& c : {Case{"the saver in the plan's group", kSaversOwnGroup, true},
                          Case{"the saver not in the plan's group", kPlanGroup, false}}) {
        SCOPED_TRACE(c.name);
        SharedFolder office(02770, kSaver, c.planGroup, 0660);
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(office.plan).constData(), &before), 0);
        const QByteArray answer = RunAsUser({kSaver, kFolderGroup, {kFolderGroup, kSaversOwnGroup}, 007}, [&] {
            const CountedCreations calls;
            const FileReplacement saved = replaceFile(office.plan, {"new"}, BackupOldFile::Yes, calls);
            return saved.ok() ? QByteArray::number(int(saved.outcome)) + ' ' + QByteArray::number(calls.created)
                              : saved.error.toUtf8();
        });
        const auto expected = c.renamed ? FileReplacement::Outcome::Renamed : FileReplacement::Outcome::RewrittenInPlace;
        EXPECT_EQ(answer, QByteArray::number(int(expected)) + (c.renamed ? " 2" : " 4"));
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(office.plan).constData(), &after), 0);
        EXPECT_EQ(after.st_gid, c.planGroup);
        EXPECT_EQ(after.st_uid, kSaver);
        EXPECT_EQ(after.st_mode & 07777, 0660u);
        EXPECT_EQ(after.st_ino == before.st_ino, !c.renamed);
        EXPECT_EQ(readBytes(office.plan), QByteArray("new"));
    }
}

// Extended-attribute calls as a file system that keeps none answers them
// (ramfs; an NFSv4 or CIFS mount keeps no access list of this form): a plan
// there has no list, and none can be given.
class NoAccessListCalls final : public ExtendedAttributeCalls {
public:
    int read(int, const char*, QByteArray&) const override { return ENOTSUP; }
    int list(int, QByteArray&) const override { return ENOTSUP; }
    int set(int, const char*, const QByteArray&) const override { return ENOTSUP; }
    int remove(int, const char*) const override { return ENOTSUP; }
};

// The system's calls, but no access list can be set: the plan's list is read, none is given.
class RefusedAccessListCalls final : public ExtendedAttributeCalls {
public:
    int set(int descriptor, const char* name, const QByteArray& value) const override {
        if (std::strcmp(name, kAccessListAttribute) == 0) return ENOTSUP;
        return ExtendedAttributeCalls::set(descriptor, name, value);
    }
};

// The system's calls of a save or a look, on a file system that keeps no access lists.
class CallsWithoutAccessLists final : public FileCalls {
public:
    const ExtendedAttributeCalls& attributeCalls() const override { return m_attributes; }

private:
    NoAccessListCalls m_attributes;
};

// What the save tells its saver where its files are its own alone.
constexpr char kOnlyYours[] = "доступны только вам";

// Where a save's files cannot be given the plan's rights by an access list
// (a file system that keeps none; one that refuses it; a plan whose rights
// no list of the saver's file can say), they take the plan's group and mode
// bits where these give nobody more, else the saver's alone, which the saver
// is told. Each case as the kernel judges each user of the office, for every
// file of a save in place while it runs and for its backup: no user gains a
// right the plan does not give; where the saver is not told, whoever may
// write the plan reads and writes them; and where the case says so, each
// user has exactly the plan's rights.
TEST(SavedFileRights, WhereNoAccessListCanBeGivenNobodyGainsARightAndTheWritersKeepTheFiles) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may act as the office's users";
    const NoAccessListCalls noLists;
    const RefusedAccessListCalls refused;
    using E = AccessListEntry;
    enum class Given { ThePlansRights, NoMore, SaversAlone };
    struct Case {
        const char* name;
        const ExtendedAttributeCalls* attributes;  // none: the system's
        gid_t planGroup;
        mode_t planMode;
        AccessList list;  // none where empty
        TestUser saver;
        Given given;
    };
    const Case cases[] = {
        {"no lists: a member saves a group plan", &noLists, kPlanGroup, 0660, {}, kPlanMemberUser,
         Given::ThePlansRights},
        {"no lists: a member saves a plan others read", &noLists, kPlanGroup, 0664, {}, kPlanMemberUser,
         Given::ThePlansRights},
        {"no lists: a user outside the plan's group saves a plan all may write", &noLists, kPlanGroup, 0666, {},
         kMemberUser, Given::ThePlansRights},
        {"no lists: a member saves a plan its owner may only read, whom the group's bits would let write", &noLists,
         kPlanGroup, 0460, {}, kPlanMemberUser, Given::SaversAlone},
        {"a list of a denied group and a writer outside the plan's group", nullptr, kPlanGroup, 0664,
         {{E::Owner, 6, ~0u}, {E::User, 6, kSaver}, {E::OwningGroup, 6, ~0u}, {E::Group, 0, kSaversOwnGroup},
          {E::Mask, 6, ~0u}, {E::Others, 4, ~0u}},
         kSaverUser, Given::SaversAlone},
        {"the owner outside the plan's group saves a plan whose mask is narrower than a named reader's entry",
         nullptr, kSaversOwnGroup, 0640,
         {{E::Owner, 6, ~0u}, {E::User, 6, kReader}, {E::OwningGroup, 4, ~0u}, {E::Mask, 4, ~0u},
          {E::Others, 0, ~0u}},
         kOwnerUser, Given::ThePlansRights},
        {"lists refused: the same plan, its file in the folder's group", &refused, kSaversOwnGroup, 0640,
         {{E::Owner, 6, ~0u}, {E::User, 6, kReader}, {E::OwningGroup, 4, ~0u}, {E::Mask, 4, ~0u},
          {E::Others, 0, ~0u}},
         kOwnerUser, Given::NoMore},
        {"lists refused: a member saves a plan a named reader may only read", &refused, kPlanGroup, 0660,
         {{E::Owner, 6, ~0u}, {E::User, 4, kReader}, {E::OwningGroup, 6, ~0u}, {E::Mask, 6, ~0u},
          {E::Others, 0, ~0u}},
         kPlanMemberUser, Given::SaversAlone},
        {"lists refused: a member saves a plan that denies the folder's group", &refused, kPlanGroup, 0660,
         {{E::Owner, 6, ~0u}, {E::OwningGroup, 6, ~0u}, {E::Group, 0, kFolderGroup}, {E::Mask, 6, ~0u},
          {E::Others, 0, ~0u}},
         kPlanMemberUser, Given::ThePlansRights},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SharedFolder office(02770, kPlanOwner, c.planGroup, c.planMode);
        if (!c.list.empty() && !setList(office.plan, kAccessListAttribute, AccessListValue(c.list)))
            GTEST_SKIP() << "no access lists here: " << std::strerror(errno);
        const std::vector<QByteArray> planRights = plansRights(office.plan);
        QStringList ofTheSave;
        std::vector<QByteArrayList> during;
        const QByteArray answer = saveLookingAt(
            c.saver, office.plan, QByteArray(30000, 'n'), testing::Step::OldCopied,
            [&] {
                ofTheSave = hiddenFilesIn(office.folder);
                for (const OfficeUser& user : kOfficeUsers) during.push_back(rightsOf(user.user, ofTheSave));
            },
            c.attributes);
        EXPECT_TRUE(answer.startsWith(QByteArray::number(int(FileReplacement::Outcome::RewrittenInPlace))))
            << answer.constData();
        EXPECT_EQ(answer.contains(kOnlyYours), c.given == Given::SaversAlone) << answer.constData();
        EXPECT_EQ(ofTheSave.size(), 3);
        const QString backup = office.folder + "/План_bak.vrd";
        ASSERT_EQ(readBytes(backup), QByteArray(20000, 'o'));
        for (std::size_t u = 0; u < std::size(kOfficeUsers); ++u) {
            QByteArrayList rights = during.at(u);
            QStringList paths = ofTheSave;
            rights += rightsOf(kOfficeUsers[u].user, {backup});
            paths << backup;
            ASSERT_EQ(rights.size(), paths.size());
            const QByteArray plan = planRights[u];
            for (qsizetype p = 0; p < paths.size(); ++p) {
                const QByteArray file = rights[p];
                SCOPED_TRACE(std::string(kOfficeUsers[u].name) + " on " + paths[p].toStdString() + ", the plan " +
                             plan.toStdString() + ", the file " + file.toStdString());
                EXPECT_TRUE(file[0] == '-' || plan[0] == 'r') << "reads what the plan does not let read";
                EXPECT_TRUE(file[1] == '-' || plan[1] == 'w') << "writes what the plan does not let write";
                if (c.given != Given::SaversAlone && plan[1] == 'w') {
                    EXPECT_EQ(file, "rw") << "a writer of the plan shut out";
                }
                if (c.given == Given::ThePlansRights) {
                    EXPECT_EQ(file, plan);
                }
            }
        }
    }
}

// A member's save cut short in a group folder (3770) on a file system that
// keeps no access lists: its files took the plan's group and mode bits, so
// the plan's owner, or any other member, finishes it at the next open, the
// plan whole; the old plan becomes the backup, which the owner and every
// member read. The member's user is one the user database knows in the
// group, as the look judges a saver's rights by it.
TEST(SavedFileRights, AMembersSaveCutShortWithoutAccessListsIsFinishedByTheOwnerOrAnotherMember) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may act as the office's users";
    constexpr gid_t kOffice = testing::kNobody;  // the group the user database gives the user nobody
    const TestUser member{testing::kNobody, kOffice, {kOffice}, 007};
    const TestUser owner{kPlanOwner, kOffice, {kOffice}, 007};
    const TestUser otherMember{kPlanMember, kOffice, {kOffice}, 007};
    const NoAccessListCalls noLists;
    const QByteArray saved(30000, 'n');
    for (const auto& [name, finisher] : {std::pair{"the owner", owner}, std::pair{"another member", otherMember}}) {
        SCOPED_TRACE(name);
        SharedFolder office(03770, kPlanOwner, kOffice, 0660);
        ::chown(QFile::encodeName(office.folder).constData(), 0, kOffice);
        ::chmod(QFile::encodeName(office.folder).constData(), 03770);
        RunAsUser(member, [&] {
            testing::SaveReachingStep calls(testing::Step::MidRewrite, false, office.plan, [] { ::_exit(0); });
            calls.useAttributeCalls(noLists);
            replaceFile(office.plan, {saved}, BackupOldFile::Yes, calls);
            return QByteArray();
        });
        ASSERT_NE(readBytes(office.plan), saved);
        ASSERT_EQ(hiddenFilesIn(office.folder).size(), 3);
        for (const QString& left : hiddenFilesIn(office.folder)) {
            struct stat info {};
            ASSERT_EQ(::stat(QFile::encodeName(left).constData(), &info), 0);
            EXPECT_EQ(info.st_gid, kOffice) << left.toStdString();
            EXPECT_EQ(info.st_mode & 07777, 0660u) << left.toStdString();
        }

        const QByteArray told = lookAs(finisher, office.plan, CallsWithoutAccessLists());
        EXPECT_TRUE(told.startsWith(outcome(InterruptedRewrite::Outcome::FinishedNew))) << told.constData();
        EXPECT_EQ(readBytes(office.plan), saved);
        const QString backup = office.folder + "/План_bak.vrd";
        EXPECT_EQ(readBytes(backup), QByteArray(20000, 'o'));
        for (const TestUser& reader : {owner, otherMember, member})
            EXPECT_EQ(rightsOf(reader, {office.plan, backup}), QByteArrayList({"rw", "rw"}));
    }
}

}  // namespace
}  // namespace veredan
