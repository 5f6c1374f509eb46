// An open reads a plan after the look for saves cut short and then checks
// that no rewrite in place wrote it meanwhile: a read beside another
// editor's save never passes for the plan's whole content.
#include <gtest/gtest.h>

#include <QFile>

#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <unistd.h>

#include "platform/files/interrupted_rewrite.h"
#include "platform/files/office_folder_fixture.h"
#include "platform/files/rewrite_record.h"
#include "platform/files/unique_descriptor.h"
#include "platform/files/whole_read_check.h"
#include "support/read_look.h"
#include "support/temp_home.h"

namespace veredan::whole_read {
namespace {

using namespace office_folder;
using testing::writeBytes;

const QByteArray kPlan = planText('o', 3 * 4096);
const QByteArray kSaved = planText('n', 2 * 4096);

TEST(WholeReadCheck, AReadIsWholeOnlyWhenNoRewriteWroteOrBeganSinceTheLook) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may save as another user";
    struct Case {
        const char* name;
        std::function<void(const OfficeFolder&, const FileReadMark&)> meanwhile;
        bool whole;
    };
    const Case cases[] = {
        {"nothing happened", [](const OfficeFolder&, const FileReadMark&) {}, true},
        {"the plan written in place", [](const OfficeFolder& o, const FileReadMark&) {
             QFile plan(o.plan);
             ASSERT_TRUE(plan.open(QIODevice::ReadWrite));
             plan.write("x");
         }, false},
        {"a colleague's save rewrote it whole", [](const OfficeFolder& o, const FileReadMark&) {
             PausedSaveByNobody saver(o.plan, kSaved);
             ASSERT_TRUE(saver.reachedItsRewrite());
             ASSERT_TRUE(saver.finish());
         }, false},
        {"a record of the plan begun", [](const OfficeFolder& o, const FileReadMark& mark) {
             writeBytes(QFile::decodeName(RewriteFiles::of(".~vrdBegun00001", mark.identity.inode)
                                              .in(QFile::encodeName(o.folder))
                                              .record),
                        "veredan rew");
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OfficeFolder office(kPlan);
        const InterruptedRewrite looked = testing::LookAsARead(office.plan);
        ASSERT_TRUE(looked.readMark.valid);
        c.meanwhile(office, looked.readMark);
        EXPECT_EQ(ReadWasWhole(office.plan, looked.readMark), c.whole);
    }
}

// A save that begins while the plan is read: the read is not whole while
// the save is under way, nor once it has ended, until another look.
TEST(WholeReadCheck, AReadBesideASaveUnderWayIsNotWhole) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may save as another user";
    OfficeFolder office(kPlan);
    const InterruptedRewrite looked = testing::LookAsARead(office.plan);
    PausedSaveByNobody saver(office.plan, kSaved);
    ASSERT_TRUE(saver.reachedItsRewrite());
    EXPECT_FALSE(ReadWasWhole(office.plan, looked.readMark)) << "the save holds the plan's lock";
    ASSERT_TRUE(saver.finish());
    EXPECT_FALSE(ReadWasWhole(office.plan, looked.readMark)) << "the save wrote the plan";
    const InterruptedRewrite again = testing::LookAsARead(office.plan);
    EXPECT_TRUE(ReadWasWhole(office.plan, again.readMark));
}

// Other reads of the plan, which share its lock, change nothing: a read
// beside them is whole.
TEST(WholeReadCheck, AnotherReadHoldingThePlansLockIsNoChange) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may make the office's folder";
    OfficeFolder office(kPlan);
    const InterruptedRewrite looked = testing::LookAsARead(office.plan);
    const UniqueDescriptor reading(::open(QFile::encodeName(office.plan).constData(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(reading.get(), LOCK_SH), 0);
    EXPECT_TRUE(ReadWasWhole(office.plan, looked.readMark));
}

}  // namespace
}  // namespace veredan::whole_read
