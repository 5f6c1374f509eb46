// A save told to give its file the rights of the plan it stands for (the
// user agreed to replace another's file under the plan's name): the other
// file goes only by a rename, and the new file has the rights given, never
// that file's; where the folder lets only that file's owner replace its
// name, nothing is written, since written over in place the plan would stay
// that user's file with that user's rights.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <string>
#include <sys/stat.h>

#include "office_folder_fixture.h"
#include "platform/files/file_replacement.h"
#include "platform/files/write_failure.h"
#include "support/as_nobody.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using office_folder::kColleague;
using office_folder::kOffice;
using office_folder::OfficeFolder;

// The system's calls, the new file given the rights of a plan of the saver's, the office's to write.
class PlanRightsCalls final : public FileCalls {
public:
    std::optional<FileRights> rightsInPlaceOfFile() const override {
        return FileRights{testing::kNobody, kOffice, 0660, std::nullopt};
    }
};

struct FolderCase {
    const char* what;
    mode_t folderMode;
    bool replaced;
};

// The colleague's 0660 file under the name, the saver nobody a member of the office; the plan's content other than
// that file's, or the same: the file still takes the rights given, and its content, the plan's, goes to no backup.
TEST(OthersFileReplacement, TheNewFileHasTheRightsGivenOrNothingIsWritten) {
    const FolderCase cases[] = {
        {"a 2770 folder, where a member may replace the name", 02770, true},
        {"a 3770 folder, where only the file's owner may", 03770, false},
    };
    for (const FolderCase& c : cases) {
        for (const QByteArray& saving : {QByteArray("the plan"), QByteArray("another's file")}) {
            SCOPED_TRACE(std::string(c.what) + ", saving " + saving.toStdString());
            OfficeFolder office("another's file");
            office_folder::setOwner(office.folder, 0, kOffice, c.folderMode);
            office_folder::setOwner(office.plan, kColleague, kOffice, 0660);
            const QByteArray answer = testing::RunAsNobody({kOffice}, [&] {
                const FileReplacement result = replaceFile(office.plan, {saving}, BackupOldFile::Yes, PlanRightsCalls());
                if (result.ok()) return QByteArray("ok");
                return result.error == othersFileNotReplacedReason() ? QByteArray("refused") : result.error.toUtf8();
            });
            if (answer.startsWith("skip")) GTEST_SKIP() << answer.constData();
            const struct stat there = [&] {
                struct stat info {};
                ::lstat(QFile::encodeName(office.plan).constData(), &info);
                return info;
            }();
            const QStringList files = QDir(office.folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
            if (c.replaced) {
                EXPECT_EQ(answer, QByteArray("ok"));
                EXPECT_EQ(testing::readBytes(office.plan), saving);
                EXPECT_EQ(there.st_uid, testing::kNobody);
                EXPECT_EQ(there.st_gid, kOffice);
                EXPECT_EQ(there.st_mode & 07777, 0660u);
                if (saving == "another's file") {
                    EXPECT_EQ(files, QStringList{QFileInfo(office.plan).fileName()});
                } else {
                    EXPECT_EQ(testing::readBytes(backupPathFor(office.plan)), QByteArray("another's file"));
                }
            } else {
                EXPECT_EQ(answer, QByteArray("refused"));
                EXPECT_EQ(testing::readBytes(office.plan), QByteArray("another's file"));
                EXPECT_EQ(there.st_uid, kColleague);
                EXPECT_EQ(files, QStringList{QFileInfo(office.plan).fileName()});
            }
        }
    }
}

}  // namespace
}  // namespace veredan
