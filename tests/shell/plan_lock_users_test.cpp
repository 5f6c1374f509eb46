// The plan lock between the users of an office sharing a folder through
// their group: each test takes on the users in child processes (as root).
// Apart from the thread-checking program: it starts processes.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <utility>

#include "office_folder.h"
#include "shell/files/plan_file_guard.h"
#include "shell/files/plan_lock.h"
#include "support/scripted_prompts.h"

namespace veredan {
namespace {

using testing::Colleague;
using testing::kColleagues;
using testing::kFourthUser;
using testing::kOfficeGroup;
using testing::OfficeFolder;
using testing::readBytes;
using testing::RunAsUser;
using testing::ScriptedPrompts;

constexpr mode_t kGroupFolder = 02770;
constexpr mode_t kStickyGroupFolder = 03770;
// What the children answer between the parts of their answers.
const QByteArray kPart("\n--\n");

#define SKIP_UNLESS_ANSWERED(answer) \
    if ((answer).startsWith("skip ")) GTEST_SKIP() << (answer).constData()

// The user as the system names them; their number where it has no account.
QString nameOf(uid_t uid) {
    const struct passwd* entry = ::getpwuid(uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(uid);
}

QByteArray failureOf(const PlanLock::Taking& taking) {
    return taking.taken() ? "taken" : QByteArray::number(int(taking.failure));
}
QByteArray failureOf(PlanLock::Failure failure) { return QByteArray::number(int(failure)); }

// The colleague's editor takes the plan's lock and ends without dropping it, as a crash leaves it.
QByteArray crashHolding(uid_t colleague, const QString& plan) {
    return RunAsUser(Colleague(colleague), [&] {
        // Never dropped: the child ends as a crashed editor does.
        auto* lock = new PlanLock();
        return failureOf(lock->take(plan));
    });
}

// Opens the plan as the window does, answering what is asked: the messages the user met.
QByteArray openAs(uid_t colleague, const QString& plan, std::vector<Answer> answers) {
    return RunAsUser(Colleague(colleague), [&] {
        PlanFileGuard guard;
        ScriptedPrompts prompts;
        for (const Answer answer : answers) prompts.then(answer);
        if (guard.beforeOpening(plan, prompts)) guard.opened(plan);
        QByteArrayList told;
        for (const MessageRequest& message : prompts.messages()) told.append(message.text.toUtf8());
        guard.closed();
        return told.join(kPart);
    });
}

// The lock file and the side file are readable by the whole office whatever
// the umask, and the lock writable by whoever may write the plan, in the
// plan's group: a colleague's left-over lock is read, and taken over.
TEST(PlanLockUsers, LockFilesAreTheOfficesWhateverTheUmask) {
    const struct {
        mode_t plan;
        mode_t lock;
    } cases[] = {{0660, 0664}, {0640, 0644}, {0666, 0666}};
    for (const auto& c : cases) {
        OfficeFolder office(kGroupFolder, 0);
        OfficeFolder::setOwnerAndMode(office.plan(), kColleagues[0], kOfficeGroup, c.plan);
        const QByteArray answer = RunAsUser(Colleague(kColleagues[0]), [&] {
            auto* lock = new PlanLock();  // left held, as a crash leaves it
            QByteArray side;
            lock->setHooks({nullptr, [&] {
                                side = QByteArray::number(OfficeFolder::statOf(PlanLockChangePath(office.plan())).st_mode & 07777, 8);
                            }});
            return failureOf(lock->take(office.plan())) + " side " + side;
        });
        SKIP_UNLESS_ANSWERED(answer);
        EXPECT_EQ(answer, "taken side 444") << c.plan;
        const struct stat lock = OfficeFolder::statOf(office.lock());
        EXPECT_EQ(lock.st_mode & 07777, c.lock) << c.plan;
        EXPECT_EQ(lock.st_gid, kOfficeGroup) << c.plan;
        // Another colleague reads it: left over, it is taken over.
        EXPECT_EQ(crashHolding(kColleagues[1], office.plan()), "taken") << c.plan;
        EXPECT_EQ(OfficeFolder::statOf(office.lock()).st_uid, kColleagues[1]) << c.plan;
        EXPECT_EQ(office.files(), QStringList({".~lock.План 1.vrd#", "План 1.vrd"})) << c.plan;
    }
}

// In a sticky group folder a crashed colleague's lock cannot be removed but by
// its owner: another colleague takes it over by rewriting it, and lets it go
// naming nobody, which the next takes over; its owner removes it at last.
TEST(PlanLockUsers, ACrashedColleaguesLockInAStickyFolderIsTakenOverInPlace) {
    OfficeFolder office(kStickyGroupFolder, 0);
    const QByteArray crashed = crashHolding(kColleagues[1], office.plan());
    SKIP_UNLESS_ANSWERED(crashed);
    ASSERT_EQ(crashed, "taken");
    const struct stat left = OfficeFolder::statOf(office.lock());
    ASSERT_EQ(left.st_uid, kColleagues[1]);

    for (const uid_t colleague : {kColleagues[0], kColleagues[2]}) {
        const QByteArray answer = RunAsUser(Colleague(colleague), [&] {
            PlanLock lock;
            const QByteArray taking = failureOf(lock.take(office.plan()));
            const std::optional<PlanLockOwner> named = ParsePlanLockText(readBytes(office.lock()));
            const bool namesMe = named && named->pid == ::getpid();
            lock.drop();
            return taking + (namesMe ? " naming me" : " naming another");
        });
        EXPECT_EQ(answer, "taken naming me") << colleague;
        const struct stat after = OfficeFolder::statOf(office.lock());
        EXPECT_EQ(after.st_ino, left.st_ino) << "rewritten in place";
        const QByteArray freed = readBytes(office.lock());
        EXPECT_TRUE(freed.endsWith('\n') && !ParsePlanLockText(freed)) << freed.constData();
    }
    // Its owner takes it and removes it as it lets go.
    const QByteArray owners = RunAsUser(Colleague(kColleagues[1]), [&] { return failureOf(PlanLock().take(office.plan())); });
    EXPECT_EQ(owners, "taken");
    EXPECT_EQ(office.files(), QStringList{"План 1.vrd"});
}

// A colleague's lock this user may not read (an older editor's, made under
// umask 077) names its owner: the user is asked as for a live lock, and the
// lock is never removed nor replaced - the take-over says so.
TEST(PlanLockUsers, ALockThatCannotBeReadIsAskedAboutAndKept) {
    for (const mode_t folder : {kGroupFolder, kStickyGroupFolder}) {
        OfficeFolder office(folder, 0);
        office.leaveLock(kColleagues[1], 0600);
        const QByteArray before = readBytes(office.lock());
        const ino_t lockFile = OfficeFolder::statOf(office.lock()).st_ino;
        const QByteArray taking = RunAsUser(Colleague(kColleagues[0]), [&] {
            PlanLock lock;
            const PlanLock::Taking taken = lock.take(office.plan());
            const std::optional<PlanLockOwner> holder = lock.heldByOther(office.plan());
            return failureOf(taken) + ' ' + (taken.holder ? taken.holder->user.toUtf8() : "-") + ' ' +
                   (holder && holder->unreadable ? holder->user.toUtf8() : "-") + ' ' + failureOf(lock.takeOver(office.plan()));
        });
        SKIP_UNLESS_ANSWERED(taking);
        const QByteArray owner = nameOf(kColleagues[1]).toUtf8();
        EXPECT_EQ(taking, failureOf(PlanLock::Failure::Unreadable) + ' ' + owner + ' ' + owner + ' ' +
                              failureOf(PlanLock::Failure::Unreadable))
            << folder;

        const QString messages = QString::fromUtf8(openAs(kColleagues[0], office.plan(), {Answer::No, Answer::Ok}));
        const QStringList parts = messages.split(QString::fromUtf8(kPart));
        ASSERT_EQ(parts.size(), 2) << messages.toStdString();
        EXPECT_TRUE(parts[0].contains("уже открыт для правки: файл блокировки нельзя прочесть, он принадлежит "
                                      "пользователю " + owner))
            << parts[0].toStdString();
        EXPECT_TRUE(parts[1].contains("не заблокирован: файл блокировки"));
        EXPECT_TRUE(parts[1].contains("нельзя прочесть, он принадлежит пользователю " + owner + ", поэтому и заменить его нельзя"))
            << parts[1].toStdString();
        EXPECT_EQ(readBytes(office.lock()), before) << folder;
        EXPECT_EQ(OfficeFolder::statOf(office.lock()).st_ino, lockFile) << folder;
    }
}

// An older editor's lock (0644) a fourth user's editor left in a sticky
// folder can be neither removed nor rewritten by the others: each is told
// the same, who left it and who alone may remove it, and the plan opens.
TEST(PlanLockUsers, ALeftOverLockTheFolderKeepsIsToldAlikeToEveryEditor) {
    OfficeFolder office(kStickyGroupFolder, 0);
    office.leaveLock(kFourthUser, 0644);
    const QByteArray before = readBytes(office.lock());
    const QByteArray taking = RunAsUser(Colleague(kColleagues[0]), [&] { return failureOf(PlanLock().take(office.plan())); });
    SKIP_UNLESS_ANSWERED(taking);
    EXPECT_EQ(taking, failureOf(PlanLock::Failure::LeftOverKept));
    QByteArrayList told;
    for (const uid_t colleague : kColleagues) told.append(openAs(colleague, office.plan(), {Answer::Ok}));
    const QString text = QString::fromUtf8(told[0]);
    const PlanLockOwner namedByLock = *ParsePlanLockText(before);
    EXPECT_TRUE(text.contains(QStringLiteral("(sidorov на компьютере %1 (процесс %2) с ").arg(namedByLock.host).arg(namedByLock.pid)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("удалить его может только пользователь %1 (владелец файла) или %2 "
                                             "(владелец папки)")
                                  .arg(nameOf(kFourthUser), nameOf(0))))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QString::fromUtf8(kPart))) << "told once, asked nothing";
    EXPECT_EQ(told[1], told[0]);
    EXPECT_EQ(told[2], told[0]);
    EXPECT_EQ(readBytes(office.lock()), before);
}

// Taken over from a live editor (another computer's) in a sticky folder, the
// lock the folder keeps is rewritten in place, and given back so at drop;
// where it cannot be written either, the take-over says who may remove it.
TEST(PlanLockUsers, ATakeOverInAStickyFolderRewritesTheHoldersLock) {
    const QByteArray othersLock = PlanLockText({"sidorov", "other-pc", 300, QDateTime::currentDateTime()});
    for (const mode_t mode : {mode_t(0664), mode_t(0644)}) {
        OfficeFolder office(kStickyGroupFolder, kFourthUser);
        office.leaveLock(kColleagues[1], mode, othersLock);
        const QByteArray answer = RunAsUser(Colleague(kColleagues[0]), [&] {
            PlanLock lock;
            const PlanLock::Taking taking = lock.takeOver(office.plan());
            const std::optional<PlanLockOwner> named = ParsePlanLockText(readBytes(office.lock()));
            QByteArray said = failureOf(taking) + (named && named->pid == ::getpid() ? " naming me" : "");
            if (!taking.taken()) said += ' ' + taking.fileOwner.toUtf8() + ' ' + taking.folderOwner.toUtf8();
            lock.drop();
            return said;
        });
        SKIP_UNLESS_ANSWERED(answer);
        EXPECT_EQ(answer, mode == 0664 ? QByteArray("taken naming me")
                                       : failureOf(PlanLock::Failure::HolderKept) + ' ' + nameOf(kColleagues[1]).toUtf8() +
                                             ' ' + nameOf(kFourthUser).toUtf8())
            << mode;
        EXPECT_EQ(readBytes(office.lock()), othersLock) << mode;
    }
}

// The folder's side file another user's editor left that the others may not
// open (0400: made under umask 077 by an editor that ended before it gave the
// file its mode). In their group folder without the sticky bit the next open
// removes it and locks the plan, telling nothing. In a sticky folder, which
// keeps it from them, the user is told at once, with no wait for a holder,
// whose file it is and who alone may remove it, and the plan opens unlocked;
// the side file stays as it is.
TEST(PlanLockUsers, ASideFileTheOthersMayNotOpenIsRemovedWhereTheFolderLetsElseItsOwnerIsToldAtOnce) {
    for (const mode_t folder : {kGroupFolder, kStickyGroupFolder}) {
        for (const uid_t owner : {kFourthUser, kColleagues[1]}) {
            SCOPED_TRACE(QStringLiteral("folder %1, side file of %2").arg(folder, 0, 8).arg(owner).toStdString());
            const bool kept = folder & S_ISVTX;
            OfficeFolder office(folder, 0);
            office.leaveSideFile(owner, 0400);
            const QString side = PlanLockChangePath(office.plan());
            const ino_t sideFile = OfficeFolder::statOf(side).st_ino;
            const QByteArray taking = RunAsUser(Colleague(kColleagues[0]), [&] {
                PlanLock lock;
                const PlanLock::Taking taken = lock.take(office.plan());
                const std::optional<PlanLockOwner> named = ParsePlanLockText(readBytes(office.lock()));
                if (taken.taken()) return QByteArray(named && named->pid == ::getpid() ? "taken naming me" : "taken");
                return failureOf(taken) + ' ' + taken.fileOwner.toUtf8() + ' ' + taken.folderOwner.toUtf8();
            });
            SKIP_UNLESS_ANSWERED(taking);
            const QString ownerName = nameOf(owner);
            EXPECT_EQ(taking, kept ? failureOf(PlanLock::Failure::SideFileKept) + ' ' + ownerName.toUtf8() + ' ' +
                                         nameOf(0).toUtf8()
                                   : QByteArray("taken naming me"));

            if (!kept) office.leaveSideFile(owner, 0400);
            const QString told = QString::fromUtf8(openAs(kColleagues[0], office.plan(), {Answer::Ok}));
            if (kept) {
                for (const QString& part : {QStringLiteral("не заблокирован: служебный файл"),
                                            QStringLiteral("нельзя открыть: он принадлежит пользователю ") + ownerName,
                                            QStringLiteral("Удалить служебный файл может только пользователь %1 "
                                                           "(владелец файла) или %2 (владелец папки)")
                                                .arg(ownerName, nameOf(0))})
                    EXPECT_TRUE(told.contains(part)) << told.toStdString();
                EXPECT_FALSE(told.contains(QString::fromUtf8(kPart))) << "told once, asked nothing";
                EXPECT_EQ(OfficeFolder::statOf(side).st_ino, sideFile);
                EXPECT_EQ(office.files(), QStringList({".~vrd.lock", "План 1.vrd"}));
            } else {
                EXPECT_EQ(told, QString()) << "the plan opened locked, nothing told";
                EXPECT_EQ(office.files(), QStringList{"План 1.vrd"});
            }
        }
    }
}

// A side file its owner's editor left that the others may not open (0400) is
// opened to all by the next editor of that owner, the one user that may open
// it, as it takes it: held by it, the others wait for it rather than remove it.
TEST(PlanLockUsers, ASideFileItsOwnerLeftClosedIsOpenedToAllByItsOwnersNextEditor) {
    OfficeFolder office(kStickyGroupFolder, 0);
    office.leaveSideFile(kColleagues[1], 0400);
    const QByteArray answer = RunAsUser(Colleague(kColleagues[1]), [&] {
        QByteArray side;  // outlives the lock, whose drop takes the side file once more
        PlanLock lock;
        lock.setHooks({nullptr, [&] {
                           side = QByteArray::number(OfficeFolder::statOf(PlanLockChangePath(office.plan())).st_mode & 07777, 8);
                       }});
        return failureOf(lock.take(office.plan())) + " side " + side;
    });
    SKIP_UNLESS_ANSWERED(answer);
    EXPECT_EQ(answer, "taken side 444");
}

// An editor ended while it makes the folder's side file - under umask 077,
// in a sticky folder that would keep a side file it left from the others -
// leaves none under the side file's name: the next colleague takes the plan.
TEST(PlanLockUsers, AnEditorEndedWhileMakingTheSideFileLeavesNoneTheOthersMayNotOpen) {
    OfficeFolder office(kStickyGroupFolder, 0);
    const QByteArray ended = RunAsUser(Colleague(kColleagues[0]), [&] {
        PlanLock lock;
        lock.setHooks({nullptr, nullptr, [] { ::_exit(0); }});
        return failureOf(lock.take(office.plan()));
    });
    SKIP_UNLESS_ANSWERED(ended);
    ASSERT_EQ(ended, QByteArray()) << "the editor ends as it makes the side file";
    EXPECT_FALSE(QFileInfo::exists(PlanLockChangePath(office.plan())));
    EXPECT_EQ(crashHolding(kColleagues[1], office.plan()), "taken");
}

// Rewriting a lock in place, too, changes it only while it is the one read:
// a lock slipped in after the read stays.
TEST(PlanLockUsers, ALockRewrittenInPlaceIsChangedOnlyWhileItIsTheOneRead) {
    const QByteArray slipped = PlanLockText({"sidorov", "other-pc", 300, QDateTime::currentDateTime()});
    for (const bool dropping : {false, true}) {
        OfficeFolder office(kStickyGroupFolder, 0);
        office.leaveLock(kColleagues[1], 0664);
        const QByteArray answer = RunAsUser(Colleague(kColleagues[0]), [&] {
            PlanLock lock;
            // The second change tried is the rewrite, once the removal was refused.
            int changes = 0;
            const PlanLock::Hooks slipIn{[&] {
                if (++changes != 2) return;
                QFile file(office.lock());
                if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(slipped);
            }};
            if (dropping) {
                const QByteArray taking = failureOf(lock.take(office.plan()));
                lock.setHooks(slipIn);
                lock.drop();
                return taking + " dropped";
            }
            lock.setHooks(slipIn);
            return failureOf(lock.take(office.plan()));
        });
        SKIP_UNLESS_ANSWERED(answer);
        EXPECT_EQ(answer, dropping ? QByteArray("taken dropped") : failureOf(PlanLock::Failure::Held));
        EXPECT_EQ(readBytes(office.lock()), slipped) << (dropping ? "dropping" : "taking");
    }
}

}  // namespace
}  // namespace veredan
