// Whom the look for saves cut short trusts, what it changes, and what it
// tells: records and contents that are not a writer's own files, a hard link
// of another file under a content's name, two saves that both fit the plan,
// a torn plan whose saver may no longer write it, a reader's lock of the
// plan, contents that cannot be read whole, and the temporaries a killed
// save leaves.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <atomic>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/file_replacement.h"
#include "platform/files/interrupted_rewrite.h"
#include "platform/files/left_temporaries.h"
#include "platform/files/office_folder_fixture.h"
#include "platform/files/rewrite_record.h"
#include "platform/files/rewritten_file_state.h"
#include "platform/files/unique_descriptor.h"
#include "platform/user_names.h"
#include "support/as_nobody.h"
#include "support/read_look.h"
#include "support/temp_home.h"

namespace veredan::look_trust {
namespace {

using namespace office_folder;
using testing::filesIn;
using testing::kNobody;
using testing::readBytes;
using testing::RunAsUser;
using testing::writeBytes;

constexpr uid_t kReader = 4244;

const QByteArray kOldPlan = planText('o', 3 * 4096);
const QByteArray kNewPlan = planText('n', 2 * 4096);
const QByteArray kTornPlan = kNewPlan.left(4096) + kOldPlan.mid(4096);

RewriteRecord::Content statedFor(const QByteArray& bytes) {
    return {bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()};
}

FileIdentity identityOf(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return FileIdentity::of(info);
}

// A record of a save of the plan by the user, of a process that has ended.
RewriteRecord endedSaveOf(const QString& plan, uid_t user) {
    RewriteRecord record;
    record.file = identityOf(plan);
    record.fileName = QFile::encodeName(QFileInfo(plan).fileName());
    record.pid = 999999999;
    record.uid = user;
    record.host = QSysInfo::machineHostName();
    record.at = QDateTime::currentDateTimeUtc();
    record.user = UserNameOf(user);
    return record;
}

// Writes a save's three files under the stem, in the plan's folder: the
// record states the contents given, the files hold the bytes given.
RewriteFiles writeSave(const QString& plan, const QByteArray& stem, const RewriteRecord& record,
                       const QByteArray& newBytes, const QByteArray& oldBytes, const RewriteRecord::Content& newStated,
                       const RewriteRecord::Content& oldStated) {
    const RewriteFiles files =
        RewriteFiles::of(stem, record.file.inode).in(QFile::encodeName(QFileInfo(plan).path()));
    writeBytes(QFile::decodeName(files.newContent), newBytes);
    writeBytes(QFile::decodeName(files.oldContent), oldBytes);
    writeBytes(QFile::decodeName(files.record), RewriteRecordHead(record) + RewriteRecordReadyPart(newStated, oldStated));
    return files;
}

// The look as the user, in a child process: "<outcome>\n<message>".
QByteArray lookAs(uid_t user, const QString& plan) {
    return RunAsUser({user, user == kColleague ? kOffice : user, {kOffice}}, [&] {
        const InterruptedRewrite found = testing::LookAsARead(plan);
        return QByteArray::number(int(found.outcome())) + '\n' + InterruptedRewriteMessage(found, plan).toUtf8();
    });
}

InterruptedRewrite::Outcome outcomeOf(const QByteArray& answer) {
    return InterruptedRewrite::Outcome(answer.left(answer.indexOf('\n')).toInt());
}

// Another plan of the saver nobody in the office's folder.
QString nobodysOtherPlan(const OfficeFolder& office) {
    const QString other = office.folder + "/Чужой.vrd";
    writeBytes(other, "nobody's other plan");
    setOwner(other, kNobody, kOffice, 0660);
    return other;
}

// A hard link of another plan of the saver put under a content's name: the
// file's owner is the saver, but the file is not the save's. No look empties
// it or reads the plan from it, whether beside a record whose head only was
// written or beside a torn save's ready one.
TEST(LookTrust, AHardLinkUnderAContentsNameKeepsTheLinkedFilesBytes) {
    for (const bool ready : {false, true}) {
        SCOPED_TRACE(ready ? "beside a ready record" : "beside a head only");
        OfficeFolder office(kOldPlan);
        if (::geteuid() != 0) GTEST_SKIP() << "only root may act as the office's users";
        QByteArray stem;
        if (ready) {
            const QByteArray killed = saveTornByNobody(office, kNewPlan, 4096);
            ASSERT_TRUE(killed.isEmpty()) << killed.constData();
            for (const QString& name : filesIn(office.folder))
                if (name.endsWith(".rewrite")) stem = QFile::encodeName(name.left(15));
        } else {
            stem = ".~vrdHeadOnly01";
            const RewriteFiles files = RewriteFiles::of(stem, identityOf(office.plan).inode).in(QFile::encodeName(office.folder));
            writeBytes(QFile::decodeName(files.record), RewriteRecordHead(endedSaveOf(office.plan, kNobody)));
            setOwner(QFile::decodeName(files.record), kNobody, kOffice, 0660);
        }
        ASSERT_FALSE(stem.isEmpty());
        const QString other = nobodysOtherPlan(office);
        const QByteArray newName = QFile::encodeName(office.folder) + '/' + stem + ".new";
        ::unlink(newName.constData());
        ASSERT_EQ(::link(QFile::encodeName(other).constData(), newName.constData()), 0);
        const QByteArray planBefore = readBytes(office.plan);

        const QByteArray answer = lookAs(kColleague, office.plan);

        EXPECT_EQ(readBytes(other), "nobody's other plan") << answer.constData();
        EXPECT_EQ(readBytes(office.plan), planBefore);
    }
}

// A member whom the plan lets only read it hard-links three ordinary files
// of a writer, which the group may write, under a record's names and writes
// a ready record into them that names the writer, with contents between
// which the plan looks torn. The files' owner is the writer, but a file with
// a second name is no file of the writer's alone: the plan stays as it was.
TEST(LookTrust, ARecordMadeOfHardLinksToAWritersFilesIsNoRecord) {
    OfficeFolder office(kOldPlan);
    if (::geteuid() != 0) GTEST_SKIP() << "only root may act as the office's users";
    letUserOnlyRead(office.plan, kReader);
    QStringList writers;
    for (const char* name : {"/a.txt", "/b.txt", "/c.txt"}) {
        writers << office.folder + name;
        writeBytes(writers.last(), "the writer's notes");
        setOwner(writers.last(), kNobody, kOffice, 0664);
    }
    const QByteArray forged = RunAsUser({kReader, kReader, {kOffice}}, [&] {
        if (::open(QFile::encodeName(office.plan).constData(), O_WRONLY) >= 0) return QByteArray("the reader may write");
        const QByteArray plan = readBytes(office.plan);
        const QByteArray evil = plan.left(4096) + QByteArray(plan.size() - 4096, 'E');
        const QByteArray forgedOld = QByteArray(4096, 'G') + plan.mid(4096);
        const RewriteFiles files =
            RewriteFiles::of(".~vrdLinked0001", identityOf(office.plan).inode).in(QFile::encodeName(office.folder));
        const QByteArray names[] = {files.record, files.newContent, files.oldContent};
        const QByteArray bytes[] = {
            RewriteRecordHead(endedSaveOf(office.plan, kNobody)) + RewriteRecordReadyPart(statedFor(evil), statedFor(forgedOld)),
            evil, forgedOld};
        for (int i = 0; i < 3; ++i) {
            if (::link(QFile::encodeName(writers[i]).constData(), names[i].constData()) != 0)
                return QByteArray("skip no hard link of another's file here");
            QFile file(QFile::decodeName(names[i]));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes[i]) != bytes[i].size())
                return QByteArray("not written");
        }
        return QByteArray();
    });
    if (forged.startsWith("skip ")) GTEST_SKIP() << forged.constData();
    ASSERT_EQ(forged, QByteArray());
    for (const uid_t user : {kColleague, kNobody}) {
        const QByteArray answer = lookAs(user, office.plan);
        EXPECT_EQ(outcomeOf(answer), InterruptedRewrite::Outcome::None) << answer.constData();
        EXPECT_EQ(readBytes(office.plan), kOldPlan);
    }
}

// The saver nobody's torn plan, whose owner then copied it aside (umask 022,
// so that the group may only read the copy) and moved the copy back over its
// name: the saver may no longer write the plan, so nobody may finish it.
// Whoever opens it is told whose save tore it, that it is left as it is,
// and where that save's whole content lies.
TEST(LookTrust, APlanTornByASaverWhoMayNoLongerWriteItIsTold) {
    OfficeFolder office(kOldPlan);
    const QByteArray killed = saveTornByNobody(office, kNewPlan, 4096);
    if (killed.startsWith("skip ")) GTEST_SKIP() << killed.constData();
    ASSERT_TRUE(killed.isEmpty()) << killed.constData();
    ASSERT_EQ(readBytes(office.plan), kTornPlan);
    const QString aside = office.folder + "/copy.vrd";
    writeBytes(aside, kTornPlan);
    setOwner(aside, kColleague, kOffice, 0644);
    ASSERT_EQ(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(office.plan).constData()), 0);

    for (const uid_t user : {kColleague, kNobody}) {
        SCOPED_TRACE(user);
        const QByteArray answer = lookAs(user, office.plan);
        EXPECT_EQ(outcomeOf(answer), InterruptedRewrite::Outcome::LeftTorn) << answer.constData();
        EXPECT_TRUE(answer.contains(UserNameOf(kNobody).toUtf8()) && answer.contains("оставлен как есть") &&
                    answer.contains(".new"))
            << answer.constData();
        EXPECT_EQ(readBytes(office.plan), kTornPlan);
    }
}

// Records made by the user in a folder of the user's own (root's, as tests run).
struct OwnFolder {
    testing::TempHome home;
    QString plan = home.file("План.vrd");
    explicit OwnFolder(const QByteArray& content) { writeBytes(plan, content); }
};

const QByteArray kShortNew = "new plan";
const QByteArray kShortOld = "the old plan";
const QByteArray kShortTorn = kShortNew.left(4) + kShortOld.mid(4);

// Two ended saves, each of which the plan fits as a tear: which one to
// finish cannot be told, so neither is applied; the plan stays as it is,
// each save's new content and old content (the plan's last whole version
// may be either old one) is kept under a name the user sees, and the message
// names them.
TEST(LookTrust, TwoSavesThatBothFitThePlanAsATearAreNeitherApplied) {
    OwnFolder own(kShortTorn);
    RewriteRecord first = endedSaveOf(own.plan, ::geteuid());
    first.at = QDateTime::currentDateTimeUtc().addSecs(-120);
    writeSave(own.plan, ".~vrdFirst00001", first, kShortNew, kShortOld, statedFor(kShortNew), statedFor(kShortOld));
    const QByteArray secondNew = "new ";
    const QByteArray secondOld = "xxxxold plan";
    writeSave(own.plan, ".~vrdSecond0001", endedSaveOf(own.plan, ::geteuid()), secondNew, secondOld,
              statedFor(secondNew), statedFor(secondOld));

    const InterruptedRewrite found = testing::LookAsARead(own.plan);

    EXPECT_EQ(found.outcome(), InterruptedRewrite::Outcome::Conflicting);
    EXPECT_EQ(readBytes(own.plan), kShortTorn);
    QStringList kept = filesIn(own.home.path());
    kept.removeAll("План.vrd");
    ASSERT_EQ(kept.size(), 4) << kept.join(", ").toStdString();
    QByteArrayList newContents;
    QByteArrayList oldContents;
    for (const QString& name : kept) {
        const bool isNew = name.startsWith("План (не сохранено ");
        EXPECT_TRUE(isNew || name.startsWith("План (прежний вариант до записи ")) << name.toStdString();
        (isNew ? newContents : oldContents) << readBytes(own.home.file(name));
    }
    std::sort(newContents.begin(), newContents.end());
    std::sort(oldContents.begin(), oldContents.end());
    EXPECT_EQ(newContents, QByteArrayList({secondNew, kShortNew}));
    EXPECT_EQ(oldContents, QByteArrayList({kShortOld, secondOld}));
    EXPECT_EQ(std::get<InterruptedRewrite::Conflicting>(found.told).oldVersionsIn.size(), 2);
    const QString told = InterruptedRewriteMessage(found, own.plan);
    for (const QString& name : kept) EXPECT_TRUE(told.contains(name)) << told.toStdString();
}

// Counts the waits for a lock it shows, waiting only a moment.
class CountedLockWait final : public FileCalls {
public:
    qint64 lockWaitMilliseconds() const override { return 50; }
    void waitingForLock(int, int) const override { ++waits; }
    mutable std::atomic<int> waits{0};
};

// A reader of the plan holds its lock (any user who may read a file may):
// the look waits for it no longer than its limit, acts on nothing, and says
// what it waited for: a read where the lock was shared, a save or another
// program where it was exclusive; never that a save that ended long ago is
// under way, nor that anybody saves where only reads held it; it names the
// save cut short it waits to finish. Once the lock is given up, the ended
// save is finished.
TEST(LookTrust, AReadersLockMakesTheLookWaitItsLimitAndBlamesNoEndedSave) {
    OwnFolder own(kShortTorn);
    writeSave(own.plan, ".~vrdEnded00001", endedSaveOf(own.plan, ::geteuid()), kShortNew, kShortOld,
              statedFor(kShortNew), statedFor(kShortOld));
    for (const int lock : {LOCK_SH, LOCK_EX}) {
        SCOPED_TRACE(lock == LOCK_SH ? "shared" : "exclusive");
        const UniqueDescriptor reader(::open(QFile::encodeName(own.plan).constData(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(::flock(reader.get(), lock), 0);
        const CountedLockWait calls;
        const InterruptedRewrite found = testing::LookAsARead(own.plan, calls);
        EXPECT_EQ(found.outcome(), InterruptedRewrite::Outcome::Locked);
        EXPECT_TRUE(found.keepsFileFromUse());
        EXPECT_EQ(calls.waits, 1) << "the wait is shown";
        const auto& locked = std::get<InterruptedRewrite::Locked>(found.told);
        EXPECT_EQ(locked.heldByReaders, lock == LOCK_SH);
        EXPECT_EQ(locked.user, UserNameOf(::geteuid()));
        EXPECT_EQ(locked.host, QSysInfo::machineHostName());
        const QString told = InterruptedRewriteMessage(found, own.plan);
        EXPECT_TRUE(told.startsWith("Прерванную запись плана") && told.contains(locked.user)) << told.toStdString();
        if (lock == LOCK_SH) {
            EXPECT_TRUE(told.contains("читает другое окно программы или другая программа")) << told.toStdString();
            EXPECT_FALSE(told.contains("сохраняет")) << told.toStdString();
        } else {
            EXPECT_TRUE(told.contains("сохраняет другое окно программы или держит занятым другая программа"))
                << told.toStdString();
            EXPECT_FALSE(told.contains("прервана")) << told.toStdString();
        }
        EXPECT_FALSE(told.contains("еще идет")) << told.toStdString();
        EXPECT_EQ(readBytes(own.plan), kShortTorn);
    }
    EXPECT_EQ(testing::LookAsARead(own.plan).outcome(), InterruptedRewrite::Outcome::FinishedNew);
    EXPECT_EQ(readBytes(own.plan), kShortNew);
}

// A look whose wait for the plan's lock ran out tells whose save cut short
// it waited to finish where a record of the plan tells it, and what held
// the lock: reads, or a save or another program.
TEST(InterruptedRewriteMessage, ALookThatWaitedInVainNamesTheSaveItWaitedToFinish) {
    const QString plan = QStringLiteral("/планы/План.vrd");
    struct Case {
        const char* name;
        bool heldByReaders;
        bool recordFound;
        const char* told;
    };
    const Case cases[] = {
        {"reads held it, a record found", true, true,
         "Прерванную запись плана \"/планы/План.vrd\" (ivanov на компьютере plan-pc, 15.12.2026 10:20) нужно "
         "завершить, прежде чем его открыть, а план сейчас читает другое окно программы или другая программа: за 15 с "
         "чтение не закончилось. Попробуйте еще раз немного позже."},
        {"reads held it, the record gone", true, false,
         "Прерванную запись плана \"/планы/План.vrd\" нужно завершить, прежде чем его открыть, а план сейчас читает "
         "другое окно программы или другая программа: за 15 с чтение не закончилось. Попробуйте еще раз немного "
         "позже."},
        {"held exclusively, a record found", false, true,
         "Прерванную запись плана \"/планы/План.vrd\" (ivanov на компьютере plan-pc, 15.12.2026 10:20) нужно "
         "завершить, прежде чем его открыть, а план сохраняет другое окно программы или держит занятым другая "
         "программа: за 15 с он не освободился. Попробуйте еще раз немного позже."},
        {"held exclusively, no record", false, false,
         "План \"/планы/План.vrd\" сохраняет другое окно программы или держит занятым другая программа: за 15 с он "
         "не освободился. Попробуйте еще раз немного позже."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterruptedRewrite::Locked locked{};
        locked.waitedMilliseconds = 15000;
        locked.heldByReaders = c.heldByReaders;
        if (c.recordFound) {
            locked.user = QStringLiteral("ivanov");
            locked.host = QStringLiteral("plan-pc");
            locked.at = QDateTime(QDate(2026, 12, 15), QTime(10, 20));
        }
        InterruptedRewrite found;
        found.told = locked;
        EXPECT_EQ(InterruptedRewriteMessage(found, plan).toStdString(), c.told);
        EXPECT_TRUE(InterruptedRewriteNotice({found, std::nullopt}, plan).refused);
    }
}

// Contents that cannot be read whole: the file is kept from use, and the
// message names the record and its owner, says which content is whole, and
// gives advice that fits the file (a value list is not a plan).
TEST(LookTrust, DamagedContentsAreToldInWordsThatFitTheFile) {
    struct Case {
        const char* name;
        const char* file;
        QByteArray newBytes;
        QByteArray oldBytes;
        bool newWhole;
        bool newLinked = false;  // the new content whole, but with a second name elsewhere
    };
    const Case cases[] = {
        {"a plan, its old content's copy damaged", "План.vrd", kShortNew, "the old plaN", true},
        {"a plan, both damaged", "План.vrd", "new plaN", "the old plaN", false},
        {"a value list, its old content's copy damaged", "Списки.txt", kShortNew, "the old plaN", true},
        {"a value list, both damaged", "Списки.txt", "new plaN", "the old plaN", false},
        {"a plan, its new content with a second name", "План.vrd", kShortNew, kShortOld, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempHome home;
        const QString path = home.file(c.file);
        writeBytes(path, kShortTorn);
        const RewriteFiles files = writeSave(path, ".~vrdDamaged001", endedSaveOf(path, ::geteuid()), c.newBytes,
                                             c.oldBytes, statedFor(kShortNew), statedFor(kShortOld));
        if (c.newLinked) {
            ASSERT_EQ(::link(files.newContent.constData(), QFile::encodeName(home.file("копия.new")).constData()), 0);
        }
        const InterruptedRewrite found = testing::LookAsARead(path);
        ASSERT_EQ(found.outcome(), InterruptedRewrite::Outcome::Damaged);
        EXPECT_TRUE(found.keepsFileFromUse());
        const QString told = InterruptedRewriteMessage(found, path);
        const bool plan = QString::fromUtf8(c.file).endsWith(".vrd");
        EXPECT_TRUE(told.contains(QFileInfo(QFile::decodeName(files.record)).fileName()) &&
                    told.contains(UserNameOf(::geteuid())))
            << told.toStdString();
        EXPECT_EQ(told.contains("план", Qt::CaseInsensitive), plan) << told.toStdString();
        EXPECT_EQ(told.contains("цел и лежит"), c.newWhole) << told.toStdString();
        EXPECT_EQ(told.contains(QFileInfo(QFile::decodeName(files.newContent)).fileName()), c.newWhole || c.newLinked)
            << told.toStdString();
        // A whole content with a second name is told as such, not as one that was not saved whole.
        EXPECT_EQ(told.contains("второе имя (жесткая ссылка)"), c.newLinked) << told.toStdString();
        if (c.newLinked) {
            EXPECT_FALSE(told.contains("целиком")) << told.toStdString();
        }
        EXPECT_EQ(readBytes(path), kShortTorn);
    }
}

// Contents are trusted only where they are files of the record's owner of
// the size it states: a copy of the right bytes by another user, or the
// right bytes with more after them, leave the plan as it is.
TEST(LookTrust, ContentsNotTheSaversOwnOrNotOfTheStatedSizeAreNotTrusted) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    struct Case {
        const char* name;
        QByteArray newBytes;
        uid_t newOwner;
    };
    const Case cases[] = {
        {"the new content a copy of another user's", kShortNew, kNobody},
        {"the new content longer than stated", kShortNew + "tail", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnFolder own(kShortTorn);
        const RewriteFiles files = writeSave(own.plan, ".~vrdContent001", endedSaveOf(own.plan, 0), c.newBytes,
                                             kShortOld, statedFor(kShortNew), statedFor(kShortOld));
        ASSERT_EQ(::chown(files.newContent.constData(), c.newOwner, c.newOwner), 0);
        EXPECT_EQ(testing::LookAsARead(own.plan).outcome(), InterruptedRewrite::Outcome::Damaged);
        EXPECT_EQ(readBytes(own.plan), kShortTorn);
    }
}

// Pages of both contents that no rewrite from the start leaves (the new
// content's second page between the old one's first and third), as a power
// loss may leave them or a user may have made them: where the look takes
// that for a tear that may be one, the plan as it stood is kept under a
// name the user sees before it is finished, and the message says where.
TEST(LookTrust, AMixNoRewriteLeavesIsKeptAsItStoodBeforeItIsFinished) {
    const QByteArray longNew = planText('n', 3 * 4096);
    const QByteArray mixed = kOldPlan.left(4096) + longNew.mid(4096, 4096) + kOldPlan.mid(8192);
    OwnFolder own(mixed);
    writeSave(own.plan, ".~vrdPages00001", endedSaveOf(own.plan, ::geteuid()), longNew, kOldPlan, statedFor(longNew),
              statedFor(kOldPlan));
    RewriteContentFile newContent{::open(QFile::encodeName(own.home.file(".~vrdPages00001.new")).constData(), O_RDONLY),
                                  statedFor(longNew)};
    RewriteContentFile oldContent{::open(QFile::encodeName(own.home.file(".~vrdPages00001.old")).constData(), O_RDONLY),
                                  statedFor(kOldPlan)};
    const UniqueDescriptor closeNew(newContent.descriptor), closeOld(oldContent.descriptor);
    const UniqueDescriptor plan(::open(QFile::encodeName(own.plan).constData(), O_RDONLY));
    const RewrittenFileState::Holds holds =
        StateOfRewrittenFile(plan.get(), mixed.size(), newContent, oldContent, false, systemFileCalls()).holds;
    ASSERT_EQ(holds, RewrittenFileState::Holds::MaybeTorn);

    const InterruptedRewrite found = testing::LookAsARead(own.plan);

    EXPECT_EQ(found.outcome(), InterruptedRewrite::Outcome::FinishedNew);
    EXPECT_EQ(readBytes(own.plan), longNew);
    const QString keptAsFoundIn = std::get<InterruptedRewrite::FinishedNew>(found.told).keptAsFoundIn;
    ASSERT_FALSE(keptAsFoundIn.isEmpty());
    EXPECT_TRUE(QFileInfo(keptAsFoundIn).fileName().startsWith("План (")) << keptAsFoundIn.toStdString();
    EXPECT_EQ(readBytes(keptAsFoundIn), mixed);
    EXPECT_TRUE(InterruptedRewriteMessage(found, own.plan).contains(QFileInfo(keptAsFoundIn).fileName()));
}

// A killed save's temporaries carry no process: only their age tells that
// no save uses them. The user's own regular ones go once old enough; fresh
// ones, another user's, links, folders and a record's files stay.
TEST(LookTrust, OnlyTheUsersOwnOldBareTemporariesAreRemoved) {
    OwnFolder own("plan");
    const QString mine = own.home.file(".~vrdAAAAAAAAAA");
    const QString others = own.home.file(".~vrdBBBBBBBBBB");
    const QString link = own.home.file(".~vrdCCCCCCCCCC");
    const QString content = own.home.file(".~vrdDDDDDDDDDD.new");
    const QString folder = own.home.file(".~vrdEEEEEEEEEE");
    writeBytes(mine, "temporary");
    writeBytes(others, "another's temporary");
    writeBytes(content, "a content");
    ASSERT_EQ(::symlink(QFile::encodeName(own.plan).constData(), QFile::encodeName(link).constData()), 0);
    ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
    const bool anotherUser = ::geteuid() == 0 && ::chown(QFile::encodeName(others).constData(), kNobody, kNobody) == 0;

    testing::LookAsARead(own.plan);
    EXPECT_TRUE(QFileInfo::exists(mine)) << "fresh: a save may still use it";

    const UniqueDescriptor opened(::open(QFile::encodeName(own.home.path()).constData(), O_RDONLY | O_DIRECTORY));
    RemoveLeftTemporaries(opened.get(), 0);
    EXPECT_FALSE(QFileInfo::exists(mine));
    EXPECT_EQ(QFileInfo::exists(others), anotherUser);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(content));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(readBytes(own.plan), "plan");
}

}  // namespace
}  // namespace veredan::look_trust
