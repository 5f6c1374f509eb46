#include <gtest/gtest.h>

#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "platform/files/file_replacement.h"
#include "platform/files/name_standing.h"
#include "platform/files/save_messages.h"
#include "platform/files/save_steps.h"
#include "support/as_nobody.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::filesIn;
using testing::kStepsOfARename;
using testing::kStepsOfARewrite;
using testing::readBytes;
using testing::SaveReachingStep;
using testing::Step;
using testing::stepName;
using testing::writeBytes;

const QByteArray kPlanAsItWas(40000, 'o');
const QByteArray kPlanSaved(60000, 'n');

enum class PutThere { Fifo, LinkToAPrivateFile, AnotherFile };

const char* whatIsPut(PutThere put) {
    switch (put) {
    case PutThere::Fifo: return "a FIFO";
    case PutThere::LinkToAPrivateFile: return "a link to a private file outside the folder";
    case PutThere::AnotherFile: return "another plan";
    }
    return "";
}

// A FIFO, a link to a private file outside the folder, or another plan put
// under the plan's name at each step of its save (the plan itself taken
// away): nothing hangs, the thing put there stays exactly as it is (the
// private file and the other plan keep their bytes), and the save says what
// happened: the saved content lies in a file it names, the old one in the
// backup, and no file of the save is left. Put there as the save took the
// file's lock, before anything was written: another plan is saved over as
// another save's result is, with its backup; anything else stops the save
// with nothing written.
TEST(SavedFileSwappedUnderItsName, WhatIsPutUnderTheNameIsLeftAsItIsAndTheSaveSaysWhereItsContentIs) {
    for (const bool inPlace : {true, false}) {
        for (const PutThere put : {PutThere::Fifo, PutThere::LinkToAPrivateFile, PutThere::AnotherFile}) {
            for (const Step step : inPlace ? kStepsOfARewrite : kStepsOfARename) {
                SCOPED_TRACE(std::string(inPlace ? "in place, " : "by rename, ") + whatIsPut(put) + ", " +
                             stepName(step));
                testing::TempHome home;
                const QString folder = home.file("Планы");
                const QString plan = folder + "/План.vrd";
                writeBytes(plan, kPlanAsItWas);
                const QString privateFile = home.file("личное.txt");
                writeBytes(privateFile, "private bytes");
                ::chmod(QFile::encodeName(privateFile).constData(), 0600);
                const QString other = folder + "/Другой.vrd";
                writeBytes(other, "another plan");
                const QByteArray name = QFile::encodeName(plan);
                const SaveReachingStep calls(step, inPlace, plan, [&] {
                    if (put == PutThere::AnotherFile) {
                        ASSERT_EQ(::rename(QFile::encodeName(other).constData(), name.constData()), 0);
                        return;
                    }
                    ASSERT_EQ(::unlink(name.constData()), 0);
                    if (put == PutThere::Fifo) ASSERT_EQ(::mkfifo(name.constData(), 0660), 0);
                    else ASSERT_EQ(::symlink(QFile::encodeName(privateFile).constData(), name.constData()), 0);
                });

                const FileReplacement saved = replaceFile(plan, {kPlanSaved}, BackupOldFile::Yes, calls);

                ASSERT_TRUE(calls.reached());
                EXPECT_EQ(readBytes(privateFile), QByteArray("private bytes"));
                struct stat there {};
                ASSERT_EQ(::lstat(name.constData(), &there), 0);
                switch (put) {
                case PutThere::Fifo: EXPECT_TRUE(S_ISFIFO(there.st_mode)); break;
                case PutThere::LinkToAPrivateFile: EXPECT_TRUE(S_ISLNK(there.st_mode)); break;
                case PutThere::AnotherFile: break;
                }
                for (const QString& file : filesIn(folder)) EXPECT_FALSE(file.startsWith(".~vrd")) << file.toStdString();
                if (step == Step::Locked) {
                    if (put == PutThere::AnotherFile) {
                        EXPECT_TRUE(saved.ok()) << saved.error.toStdString();
                        EXPECT_EQ(readBytes(plan), kPlanSaved);
                        EXPECT_EQ(readBytes(folder + "/План_bak.vrd"), QByteArray("another plan"));
                    } else {
                        EXPECT_FALSE(saved.ok());
                        EXPECT_EQ(saved.error, fileReplacedDuringSaveReason(plan, QString()));
                        EXPECT_FALSE(QFileInfo::exists(folder + "/План_bak.vrd"));
                    }
                    continue;
                }
                EXPECT_FALSE(saved.ok());
                EXPECT_EQ(saved.error, fileReplacedDuringSaveReason(plan, saved.newContentKeptIn));
                ASSERT_FALSE(saved.newContentKeptIn.isEmpty());
                EXPECT_EQ(readBytes(saved.newContentKeptIn), kPlanSaved);
                EXPECT_EQ(readBytes(folder + "/План_bak.vrd"), kPlanAsItWas);
                if (put == PutThere::AnotherFile) {
                    EXPECT_EQ(readBytes(plan), QByteArray("another plan"));
                }
            }
        }
    }
}

// Before a colleague's save begins, the plan's owner has put a FIFO or a
// socket under the plan's name in the group's 2770 folder: the save writes
// nothing (no file of its own is left either), the thing stays, and the save
// says what stands there.
TEST(SavedFileSwappedUnderItsName, AFifoOrASocketUnderTheNameBeforeTheSaveIsNeverReplaced) {
    constexpr gid_t kOffice = 61000;
    constexpr uid_t kPlansOwner = 61001;
    const testing::TestUser colleague{61002, 61002, {kOffice}, 077};
    for (const mode_t kind : {S_IFIFO, S_IFSOCK}) {
        SCOPED_TRACE(kind == S_IFIFO ? "a FIFO" : "a socket");
        testing::TempHome home;
        const QString folder = home.file("Общая");
        ASSERT_TRUE(QDir().mkpath(folder));
        ::chmod(QFile::encodeName(home.path()).constData(), 0755);
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 0, kOffice), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 02770), 0);
        const QString plan = folder + "/План.vrd";
        const QByteArray name = QFile::encodeName(plan);
        if (kind == S_IFIFO) {
            ASSERT_EQ(::mkfifo(name.constData(), 0660), 0);
        } else {
            const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
            ASSERT_GE(listening, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            ASSERT_LT(size_t(name.size()), sizeof address.sun_path);
            std::copy(name.begin(), name.end(), address.sun_path);
            ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            ::close(listening);
        }
        ASSERT_EQ(::lchown(name.constData(), kPlansOwner, kOffice), 0);

        const QByteArray answer = testing::RunAsUser(colleague, [&] {
            const FileReplacement saved = replaceFile(plan, {kPlanSaved}, BackupOldFile::Yes);
            return saved.ok() ? QByteArray("saved") : saved.error.toUtf8();
        });
        if (answer.startsWith("skip ")) GTEST_SKIP() << answer.constData();

        EXPECT_EQ(QString::fromUtf8(answer), notAFileUnderNameReason(plan, StandingKindOf(kind)));
        struct stat there {};
        ASSERT_EQ(::lstat(name.constData(), &there), 0);
        EXPECT_EQ(there.st_mode & S_IFMT, kind);
        EXPECT_EQ(there.st_uid, kPlansOwner);
        EXPECT_EQ(filesIn(folder), QStringList());
    }
}

// Two saves of one minute, each meeting another plan put under the name
// midway, by rename and in place: each one's content is kept under a name of
// its own beside the plan (the same label, a number after the second), the
// first one's kept version never written over by the second's.
TEST(SavedFileSwappedUnderItsName, TwoKeptVersionsOfOneMinuteBothStay) {
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "in place" : "by rename");
        testing::TempHome home;
        const QString plan = home.file("План.vrd");
        const QByteArray saves[] = {QByteArray(30000, '1'), QByteArray(35000, '2')};
        QStringList keptIn;
        for (const QByteArray& content : saves) {
            writeBytes(plan, kPlanAsItWas);
            const QString other = home.file("Другой.vrd");
            writeBytes(other, "another plan");
            const SaveReachingStep calls(inPlace ? Step::MidRewrite : Step::NewWritten, inPlace, plan, [&] {
                ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(plan).constData()), 0);
            });
            const FileReplacement saved = replaceFile(plan, {content}, BackupOldFile::Yes, calls);
            ASSERT_TRUE(calls.reached());
            EXPECT_FALSE(saved.ok());
            ASSERT_FALSE(saved.newContentKeptIn.isEmpty());
            keptIn << saved.newContentKeptIn;
        }
        ASSERT_EQ(keptIn.size(), 2);
        EXPECT_NE(keptIn[0], keptIn[1]);
        EXPECT_EQ(readBytes(keptIn[0]), saves[0]);
        EXPECT_EQ(readBytes(keptIn[1]), saves[1]);
    }
}

}  // namespace
}  // namespace veredan
