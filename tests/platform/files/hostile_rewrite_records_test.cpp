// What a look for saves cut short makes of a folder that others may write:
// files that hold neither content of the save, names swapped at the very
// call where the swap would win, records forged by a member who may only
// read the plan, a folder full of names of the record's form, and a save
// that still runs beside the look.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "platform/files/file_replacement.h"
#include "platform/files/interrupted_rewrite.h"
#include "platform/files/office_folder_fixture.h"
#include "platform/files/rewrite_record.h"
#include "platform/user_names.h"
#include "support/as_nobody.h"
#include "support/read_look.h"
#include "support/temp_home.h"

namespace veredan::hostile_records {
namespace {

using namespace office_folder;
using testing::filesIn;
using testing::kNobody;
using testing::readBytes;
using testing::RunAsUser;
using testing::writeBytes;

const QByteArray kOld = planText('o', 3 * 4096);
const QByteArray kNew = planText('n', 2 * 4096);
const QByteArray kTorn = kNew.left(4096) + kOld.mid(4096);

// The office's plan after nobody's save of it was torn at a page boundary.
struct TornOffice {
    OfficeFolder office{kOld};
    QString stem;  // the save's hidden files, without their endings
    bool made = false;

    TornOffice() {
        const QByteArray killed = saveTornByNobody(office, kNew, 4096);
        if (!killed.isEmpty() || readBytes(office.plan) != kTorn) return;
        for (const QString& name : filesIn(office.folder))
            if (name.endsWith(".rewrite")) stem = office.folder + '/' + name.left(15);
        made = !stem.isEmpty();
    }
    QString newContent() const { return stem + ".new"; }
    QString oldContent() const { return stem + ".old"; }
};

// The look as the plan's owner, in a child process: "<outcome>\n<message>".
QByteArray lookAsColleague(const QString& plan, const FileCalls& calls = systemFileCalls()) {
    return RunAsUser({kColleague, kOffice, {kOffice}}, [&] {
        const InterruptedRewrite found = testing::LookAsARead(plan, calls);
        return QByteArray::number(int(found.outcome())) + '\n' + InterruptedRewriteMessage(found, plan).toUtf8();
    });
}

InterruptedRewrite::Outcome outcomeIn(const QByteArray& answer) {
    return InterruptedRewrite::Outcome(answer.left(answer.indexOf('\n')).toInt());
}

// A file of the opener's own outside the folder, which only the opener may read.
struct PrivateFile {
    QString path;
    explicit PrivateFile(const OfficeFolder& office) : path(office.root.filePath("личное.txt")) {
        writeBytes(path, "private bytes");
        ::chmod(QFile::encodeName(path).constData(), 0600);
    }
};

// The system's calls, but at the first open (or read) of a name ending so,
// the action runs first: the swap a hostile member of the office makes at
// the moment it would win.
class SwapAt final : public FileCalls {
public:
    SwapAt(QByteArray ending, bool atRead, std::function<void()> swap)
        : m_ending(std::move(ending)), m_atRead(atRead), m_swap(std::move(swap)) {}
    int openIn(int folder, const QByteArray& name, int flags, int& descriptor) const override {
        const bool ours = !m_done && name.endsWith(m_ending);
        if (ours && !m_atRead) swapNow();
        const int error = FileCalls::openIn(folder, name, flags, descriptor);
        if (ours && error == 0) m_descriptor = descriptor;
        return error;
    }
    int readAt(int descriptor, char* data, qint64 size, qint64 offset, qint64& got) const override {
        if (m_atRead && descriptor == m_descriptor) swapNow();
        return FileCalls::readAt(descriptor, data, size, offset, got);
    }

private:
    void swapNow() const {
        if (m_done) return;
        m_done = true;
        m_swap();
    }
    QByteArray m_ending;
    bool m_atRead;
    std::function<void()> m_swap;
    mutable bool m_done = false;
    mutable int m_descriptor = -1;
};

void replaceByLink(const QString& name, const QString& target) {
    ::unlink(QFile::encodeName(name).constData());
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()), 0);
}

// Swaps by the saver of its own files, at the call where each would win,
// against an opener who may write anything (root): the opener's private
// file keeps its bytes, and the plan never takes them.
TEST(HostileRewriteRecords, NamesSwappedAtTheCallWhereTheyWouldWinReachNoFileOutsideTheFolder) {
    struct Case {
        const char* name;
        QByteArray ending;
        bool atRead;
        std::function<void(const TornOffice&, const QString& secret)> swap;
        InterruptedRewrite::Outcome outcome;
        QByteArray planAfter;
    };
    const Case cases[] = {
        // Without the old content the tear cannot be told from another version: the plan is left as it is.
        {"a link over the old content's copy at its open", ".old", false,
         [](const TornOffice& t, const QString& secret) { replaceByLink(t.oldContent(), secret); },
         InterruptedRewrite::Outcome::Damaged, kTorn},
        {"a link over the old content's copy once it is read", ".old", true,
         [](const TornOffice& t, const QString& secret) { replaceByLink(t.oldContent(), secret); },
         InterruptedRewrite::Outcome::FinishedNew, kNew},
        {"the plan's name replaced by a link at its open", "План.vrd", false,
         [](const TornOffice& t, const QString& secret) {
             ::rename(QFile::encodeName(t.office.plan).constData(),
                      QFile::encodeName(t.office.folder + "/aside").constData());
             replaceByLink(t.office.plan, secret);
         },
         InterruptedRewrite::Outcome::None, QByteArray()},
        {"the new content swapped for a link between its check and its emptying", ".new", true,
         [](const TornOffice& t, const QString& secret) { replaceByLink(t.newContent(), secret); },
         InterruptedRewrite::Outcome::FinishedNew, kNew},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TornOffice torn;
        if (!torn.made) GTEST_SKIP() << "no torn save here (root is needed)";
        const PrivateFile secret(torn.office);
        const SwapAt swapping(c.ending, c.atRead, [&] { c.swap(torn, secret.path); });
        const InterruptedRewrite found = testing::LookAsARead(torn.office.plan, swapping);
        EXPECT_EQ(found.outcome(), c.outcome) << InterruptedRewriteMessage(found, torn.office.plan).toStdString();
        EXPECT_EQ(readBytes(secret.path), "private bytes");
        if (!c.planAfter.isEmpty()) {
            EXPECT_EQ(readBytes(torn.office.plan), c.planAfter);
        }
        const QString backup = torn.office.folder + "/План_bak.vrd";
        if (QFileInfo::exists(backup)) {
            EXPECT_EQ(readBytes(backup), kOld);
        }
    }
}

// A content replaced by what a look must never wait on or read whole:
// the look answers at once, the plan stays as it is.
TEST(HostileRewriteRecords, AFifoOrAHugeSparseFileAsTheNewContentLeavesThePlanAsItIs) {
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a sparse file of 4 GiB");
        TornOffice torn;
        if (!torn.made) GTEST_SKIP() << "no torn save here (root is needed)";
        const QByteArray name = QFile::encodeName(torn.newContent());
        ::unlink(name.constData());
        if (fifo) {
            ASSERT_EQ(::mkfifo(name.constData(), 0660), 0);
        } else {
            const int sparse = ::open(name.constData(), O_WRONLY | O_CREAT, 0660);
            ASSERT_GE(sparse, 0);
            ASSERT_EQ(::ftruncate(sparse, off_t(4) << 30), 0);
            ::close(sparse);
        }
        ASSERT_EQ(::chown(name.constData(), kNobody, kOffice), 0);
        const QByteArray answer = lookAsColleague(torn.office.plan);
        EXPECT_EQ(outcomeIn(answer), InterruptedRewrite::Outcome::Damaged) << answer.constData();
        EXPECT_EQ(readBytes(torn.office.plan), kTorn);
    }
}

// Files that hold neither content of the save are kept as they are and
// told; a torn file is finished wherever it came from, found by its name.
// The save set aside keeps its new content: hidden while it is the saver's
// file that the plan's owner may not rename, then under a name the saver
// sees, kept by the saver's next look in the folder, which says where.
TEST(HostileRewriteRecords, AFileThatHoldsNeitherContentIsKeptAndATornOneIsFinished) {
    struct Case {
        const char* name;
        std::function<void(const TornOffice&)> change;
        QString file;  // in the folder; "" for the plan
        InterruptedRewrite::Outcome outcome;
        QByteArray after;  // "" for what the change left
    };
    const QByteArray other = planText('x', 5000);
    const Case cases[] = {
        {"another version copied over the plan by its owner",
         [&](const TornOffice& t) {
             QFile plan(t.office.plan);
             ASSERT_TRUE(plan.open(QIODevice::WriteOnly | QIODevice::Truncate));
             plan.write(other);
         },
         "", InterruptedRewrite::Outcome::ChangedSince, other},
        {"a new file under the plan's name",
         [&](const TornOffice& t) {
             ::unlink(QFile::encodeName(t.office.plan).constData());
             writeBytes(t.office.plan, other);
             setOwner(t.office.plan, kColleague, kOffice, 0660);
         },
         "", InterruptedRewrite::Outcome::ChangedSince, other},
        {"the torn plan copied aside and moved back over its name",
         [&](const TornOffice& t) {
             const QString aside = t.office.folder + "/copy";
             writeBytes(aside, readBytes(t.office.plan));
             setOwner(aside, kColleague, kOffice, 0660);
             ASSERT_EQ(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(t.office.plan).constData()), 0);
         },
         "", InterruptedRewrite::Outcome::FinishedNew, kNew},
        {"the torn plan as it was left", [](const TornOffice&) {}, "", InterruptedRewrite::Outcome::FinishedNew, kNew},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TornOffice torn;
        if (!torn.made) GTEST_SKIP() << "no torn save here (root is needed)";
        c.change(torn);
        const QByteArray answer = lookAsColleague(torn.office.plan);
        EXPECT_EQ(outcomeIn(answer), c.outcome) << answer.constData();
        EXPECT_EQ(readBytes(torn.office.plan), c.after);
        if (c.outcome == InterruptedRewrite::Outcome::ChangedSince) {
            EXPECT_TRUE(answer.contains("изменен и оставлен как есть")) << answer.constData();
            // Set aside for good: the next look acts on it no more, and the owner's look clears it away.
            EXPECT_EQ(outcomeIn(lookAsColleague(torn.office.plan)),
                      InterruptedRewrite::Outcome::None);
            EXPECT_EQ(readBytes(torn.office.plan), c.after);
            EXPECT_TRUE(QFileInfo::exists(torn.newContent())) << "the saver's version stays";
            // The saver's next look, of any file of the folder.
            const QString another = torn.office.folder + "/Другой.vrd";
            writeBytes(another, "another plan");
            setOwner(another, kNobody, kOffice, 0660);
            const QByteArray toSaver = testing::RunAsNobody({kOffice}, [&] {
                return InterruptedRewriteMessage(testing::LookAsARead(another), another).toUtf8();
            });
            QStringList left = filesIn(torn.office.folder);
            left.removeAll("План.vrd");
            left.removeAll("Другой.vrd");
            // The backup's record of that save, stale, is judged by a look of its plan alone.
            EXPECT_EQ(left.removeAll(".~План_bak.vrd"), 1) << left.join(", ").toStdString();
            ASSERT_EQ(left.size(), 1) << left.join(", ").toStdString();
            EXPECT_TRUE(left[0].startsWith("План (не сохранено " + UserNameOf(kNobody) + ' ') &&
                        left[0].endsWith(").vrd"))
                << left[0].toStdString();
            EXPECT_EQ(readBytes(torn.office.folder + '/' + left[0]), kNew);
            EXPECT_TRUE(toSaver.contains(left[0].toUtf8())) << toSaver.constData();
            EXPECT_EQ(readBytes(torn.office.plan), c.after);
            testing::RunAsNobody({kOffice}, [&] { return testing::LookAsAReadTells(torn.office.plan).toUtf8(); });
            EXPECT_FALSE(QFileInfo::exists(torn.office.folder + "/.~План_bak.vrd"));
        }
    }
}

// A value list of the office torn in its save is finished as a plan is.
TEST(HostileRewriteRecords, ATornValueListIsFinished) {
    OfficeFolder office(kOld);
    const QString list = office.folder + "/Списки.txt";
    writeBytes(list, kOld);
    setOwner(list, kColleague, kOffice, 0660);
    office.plan = list;
    const QByteArray killed = saveTornByNobody(office, kNew, 4096);
    if (killed.startsWith("skip ")) GTEST_SKIP() << killed.constData();
    ASSERT_EQ(readBytes(list), kTorn);
    const QByteArray answer = lookAsColleague(list);
    EXPECT_EQ(outcomeIn(answer), InterruptedRewrite::Outcome::FinishedNew) << answer.constData();
    EXPECT_TRUE(answer.contains("Запись файла")) << answer.constData();
    EXPECT_EQ(readBytes(list), kNew);
    EXPECT_EQ(readBytes(office.folder + "/Списки_bak.txt"), kOld);
}

RewriteRecord::Content contentOf(const QByteArray& bytes) {
    return {bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()};
}

// A member whom the plan's access list lets only read it forges the record
// of a save that would turn the plan into its own content: as the new
// content the plan's first page with its own text after it, as the old one
// its own first page with the plan's rest, so that the plan looks torn
// between them. Nobody's look acts on it, at any open.
TEST(HostileRewriteRecords, ARecordForgedByAMemberWhoMayOnlyReadThePlanIsNeverActedOn) {
    OfficeFolder office(kOld);
    letUserOnlyRead(office.plan, kNobody);
    const QByteArray forged = RunAsUser({kNobody, kOffice, {kOffice}}, [&] {
        if (::open(QFile::encodeName(office.plan).constData(), O_WRONLY) >= 0 || errno != EACCES)
            return QByteArray("nobody may write the plan");
        // The plan is then the forged new content's first page on the forged old content's rest.
        const QByteArray plan = readBytes(office.plan);
        const QByteArray evil = plan.left(4096) + QByteArray(plan.size() - 4096, 'E');
        const QByteArray forgedOld = QByteArray(4096, 'G') + plan.mid(4096);
        struct stat info {};
        ::stat(QFile::encodeName(office.plan).constData(), &info);
        const RewriteFiles files =
            RewriteFiles::of(".~vrdForged0001", info.st_ino).in(QFile::encodeName(office.folder));
        writeBytes(QFile::decodeName(files.newContent), evil);
        writeBytes(QFile::decodeName(files.oldContent), forgedOld);
        RewriteRecord record;
        record.file = FileIdentity::of(info);
        record.fileName = "План.vrd";
        record.pid = 999999999;
        record.uid = kColleague;  // claims to be the plan's owner
        record.host = QSysInfo::machineHostName();
        record.at = QDateTime::currentDateTimeUtc();
        record.user = UserNameOf(kColleague);
        writeBytes(QFile::decodeName(files.record),
                   RewriteRecordHead(record) + RewriteRecordReadyPart(contentOf(evil), contentOf(forgedOld)));
        for (const QByteArray& name : {files.newContent, files.oldContent, files.record}) ::chmod(name.constData(), 0664);
        return QByteArray();
    });
    if (forged.startsWith("skip ")) GTEST_SKIP() << forged.constData();
    ASSERT_EQ(forged, QByteArray());
    for (int open = 1; open <= 2; ++open) {
        SCOPED_TRACE(open);
        const QByteArray answer = lookAsColleague(office.plan);
        EXPECT_EQ(outcomeIn(answer), InterruptedRewrite::Outcome::None) << answer.constData();
        EXPECT_EQ(readBytes(office.plan), kOld);
    }
}

// Thousands of names of the record's form, made by another member, beside
// one real save cut short: the look finds it and finishes it, with no more
// descriptors than a user's session allows by default.
TEST(HostileRewriteRecords, ThousandsOfNamesBesideARealRecordDoNotHideIt) {
    TornOffice torn;
    if (!torn.made) GTEST_SKIP() << "no torn save here (root is needed)";
    testing::RunAsNobody({kOffice}, [&] {
        for (int i = 0; i < 3000; ++i) {
            const QString name = torn.office.folder + QStringLiteral("/.~vrd%1.1-2.rewrite").arg(i, 10, 10, QLatin1Char('0'));
            writeBytes(name, "veredan rewrite 2\nfile 1 2 6869\n");
        }
        return QByteArray();
    });
    const QByteArray answer = RunAsUser({kColleague, kOffice, {kOffice}}, [&] {
        const struct rlimit fewDescriptors {256, 256};
        if (::setrlimit(RLIMIT_NOFILE, &fewDescriptors) != 0) return QByteArray("no limit");
        return QByteArray::number(int(testing::LookAsARead(torn.office.plan).outcome())) + '\n';
    });
    EXPECT_EQ(outcomeIn(answer), InterruptedRewrite::Outcome::FinishedNew) << answer.constData();
    EXPECT_EQ(readBytes(torn.office.plan), kNew);
}

// A save that runs in another process, its rewrite about to begin: the look
// beside it takes it for one under way and touches nothing; the save then
// ends whole.
TEST(HostileRewriteRecords, ASaveUnderWayInAnotherProcessIsLeftToIt) {
    OfficeFolder office(kOld);
    if (::geteuid() != 0) GTEST_SKIP() << "only root may save as another user";
    PausedSave saver(office.plan, kNew);
    ASSERT_TRUE(saver.reachedItsRewrite());
    const QByteArray answer = lookAsColleague(office.plan, ShortLockWait());
    EXPECT_EQ(outcomeIn(answer), InterruptedRewrite::Outcome::UnderWay) << answer.constData();
    EXPECT_EQ(readBytes(office.plan), kOld);
    EXPECT_TRUE(saver.finish());
    EXPECT_EQ(readBytes(office.plan), kNew);
}

}  // namespace
}  // namespace veredan::hostile_records
