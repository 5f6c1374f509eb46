// An open reads a plan after the look for saves cut short and then checks
// that no rewrite in place wrote it meanwhile: a read beside another
// editor's save never passes for the plan's whole content, also where the
// plan's file system keeps no flocks, so that no save waits for the read.
#include <gtest/gtest.h>

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/interrupted_rewrite.h"
#include "platform/files/office_folder_fixture.h"
#include "platform/files/rewrite_record.h"
#include "platform/files/unique_descriptor.h"
#include "platform/files/whole_file_read.h"
#include "support/temp_home.h"

namespace veredan::whole_read {
namespace {

using namespace office_folder;
using testing::writeBytes;

const QByteArray kPlan = planText('o', 3 * 4096);
const QByteArray kSaved = planText('n', 2 * 4096);

// A file system that keeps no flocks: the read is checked once it is done.
class CallsWithoutLocks final : public FileCalls {
public:
    int lockFile(int, int, const LockWait&) const override { return ENOLCK; }
};

// One try of a read of the plan, as the open makes it.
struct PlanRead {
    explicit PlanRead(const QString& plan, const FileCalls& calls) : wait(calls), read(plan, kPlan.size(), wait) {}
    ReadLockWait wait;
    WholeFileRead read;
};

ino_t inodeOf(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_ino;
}

TEST(WholeReadCheck, AReadIsWholeOnlyWhenNoRewriteWroteOrBeganSinceTheLook) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may save as another user";
    struct Case {
        const char* name;
        std::function<void(const OfficeFolder&)> meanwhile;
        bool whole;
    };
    const Case cases[] = {
        {"nothing happened", [](const OfficeFolder&) {}, true},
        {"the plan written in place", [](const OfficeFolder& o) {
             QFile plan(o.plan);
             ASSERT_TRUE(plan.open(QIODevice::ReadWrite));
             plan.write("x");
         }, false},
        {"a colleague's save rewrote it whole", [](const OfficeFolder& o) {
             PausedSave saver(o.plan, kSaved);
             ASSERT_TRUE(saver.reachedItsRewrite());
             ASSERT_TRUE(saver.finish());
         }, false},
        {"a record of the plan begun", [](const OfficeFolder& o) {
             writeBytes(QFile::decodeName(RewriteFiles::of(".~vrdBegun00001", inodeOf(o.plan))
                                              .in(QFile::encodeName(o.folder))
                                              .record),
                        "veredan rew");
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OfficeFolder office(kPlan);
        const CallsWithoutLocks calls;
        const PlanRead read(office.plan, calls);
        ASSERT_TRUE(read.read.ok()) << read.read.told().error.toStdString();
        c.meanwhile(office);
        EXPECT_EQ(read.read.stillWhole(), c.whole);
    }
}

// A save that begins while the plan is read: the read is not whole while
// the save is under way, nor once it has ended, until another look.
TEST(WholeReadCheck, AReadBesideASaveUnderWayIsNotWhole) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may save as another user";
    OfficeFolder office(kPlan);
    const CallsWithoutLocks calls;
    const PlanRead read(office.plan, calls);
    ASSERT_TRUE(read.read.ok()) << read.read.told().error.toStdString();
    PausedSave saver(office.plan, kSaved);
    ASSERT_TRUE(saver.reachedItsRewrite());
    EXPECT_FALSE(read.read.stillWhole()) << "the save is under way";
    ASSERT_TRUE(saver.finish());
    EXPECT_FALSE(read.read.stillWhole()) << "the save wrote the plan";
    const PlanRead again(office.plan, calls);
    ASSERT_TRUE(again.read.ok()) << again.read.told().error.toStdString();
    EXPECT_TRUE(again.read.stillWhole());
}

// Other reads of the plan, which share its lock, change nothing: a read
// beside them is whole.
TEST(WholeReadCheck, AnotherReadHoldingThePlansLockIsNoChange) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may make the office's folder";
    OfficeFolder office(kPlan);
    const UniqueDescriptor reading(::open(QFile::encodeName(office.plan).constData(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(reading.get(), LOCK_SH), 0);
    const PlanRead read(office.plan, systemFileCalls());
    ASSERT_TRUE(read.read.ok()) << read.read.told().error.toStdString();
    EXPECT_TRUE(read.read.stillWhole());
}

}  // namespace
}  // namespace veredan::whole_read
