// A save of the plan while another window or program saves the same file:
// the window waits its turn, then asks before writing over the other's whole
// result or says that the file is busy; and what became of the backup is
// told in a message.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStatusBar>

#include <functional>
#include <vector>

#include "fake_document_operations.h"
#include "platform/files/unique_descriptor.h"
#include "shell/document_commands.h"
#include "platform/files/file_replacement.h"
#include "platform/files/name_standing.h"
#include "platform/files/write_failure.h"
#include "shell/files/agreed_file_calls.h"
#include "shell_fixture.h"

namespace veredan {
namespace {

using testing::readBytes;
using testing::writeBytes;

// The system's calls with a short wait for another's lock, and a step run as the wait begins.
class ShortLockWait final : public FileCalls {
public:
    std::function<void()> onWait;
    mutable int waits = 0;
    qint64 lockWaitMilliseconds() const override { return 30; }
    void waitingForLock(int, int) const override {
        ++waits;
        if (onWait) onWait();
    }
};

// Another window's hold of a file: the flock of a descriptor of its own,
// exclusive as a save takes it or shared as a read does.
class OtherHolder {
public:
    explicit OtherHolder(const QString& path, int operation = LOCK_EX)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {
        EXPECT_EQ(::flock(m_fd.get(), operation | LOCK_NB), 0);
    }
    void release() { (void)::flock(m_fd.get(), LOCK_UN); }

private:
    UniqueDescriptor m_fd;
};

class ConcurrentSaveWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        shell.fileCalls = &calls;
        window = &shell.create();
        window->setDocumentOperations(&doc);
        window->load();
        commands = window->documentCommands();
        ASSERT_NE(commands, nullptr);
        writeBytes(file(), "old");
        doc.readable << file();
        ASSERT_TRUE(commands->openFile(file(), false));
        window->setModified(true);
        commands->refreshTitle();
        doc.log.clear();
    }

    QString file() const { return shell.home.file(kPlansFolder) + "/Дом.vrd"; }
    QString status() const { return window->statusBar()->currentMessage(); }

    ShortLockWait calls;
    testing::ShellFixture shell;
    testing::FakeDocumentOperations doc;
    MainWindow* window = nullptr;
    DocumentCommands* commands = nullptr;
};

// Another window holds the file all the while the save waits: nothing is
// written, the user is told in a message that another window saves the
// file (or reads it, where only reads held it), and the plan stays
// modified. Once that hold is over the plan saves asking nothing, the file
// being as the plan found it.
TEST_F(ConcurrentSaveWindowTest, ASaveWhoseFileAnotherHoldsSaysItIsBusyAndKeepsThePlanModified) {
    const struct {
        const char* what;
        int lock;
        const char* told;
        const char* status;
    } cases[] = {
        {"a save", LOCK_EX, "сохраняет другое окно программы", "Файл не сохранен: его сохраняет другое окно"},
        {"a read", LOCK_SH, "сейчас читает другое окно программы", "Файл не сохранен: его читает другое окно"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window->setModified(true);
        calls.waits = 0;
        const std::size_t asked = shell.prompts.messages().size();
        OtherHolder other(file(), c.lock);
        shell.prompts.then(Answer::Ok);
        EXPECT_FALSE(commands->saveCommand());

        EXPECT_EQ(calls.waits, 1);
        EXPECT_EQ(readBytes(file()), "old");
        ASSERT_EQ(shell.prompts.messages().size(), asked + 1);
        const QString told = shell.prompts.messages()[asked].text;
        EXPECT_TRUE(told.contains("\"" + file() + "\"")) << told.toStdString();
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.told))) << told.toStdString();
        EXPECT_EQ(shell.prompts.messages()[asked].icon, MessageIcon::Exclamation);
        EXPECT_TRUE(status().startsWith(QString::fromUtf8(c.status))) << status().toStdString();
        EXPECT_TRUE(window->isModified());
        EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Дом*")));
        other.release();
    }

    EXPECT_TRUE(commands->saveCommand());
    EXPECT_EQ(readBytes(file()), "written");
    EXPECT_FALSE(window->isModified());
    EXPECT_TRUE(shell.prompts.allAnswered());
}

// Another window's save ends while this one waits for its turn: its whole
// result is never written over unasked. No keeps it and the plan modified;
// yes writes this plan over it, the other's save then being the old content.
TEST_F(ConcurrentSaveWindowTest, AnotherSaveThatLandsDuringTheWaitIsAskedAboutBeforeItIsWrittenOver) {
    const struct {
        const char* what;
        Answer answer;
        QByteArray ends;
        bool saved;
    } cases[] = {
        {"kept", Answer::No, "the other window's plan", false},
        {"replaced", Answer::Yes, "written", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(file(), "old");
        ASSERT_TRUE(commands->openFile(file(), false));
        window->setModified(true);
        calls.waits = 0;
        const std::size_t asked = shell.prompts.messages().size();
        OtherHolder other(file());
        // The other save writes its content and lets the file go the moment this one begins to wait.
        calls.onWait = [&] {
            writeBytes(file(), "the other window's plan");
            other.release();
        };
        shell.prompts.then(c.answer);
        EXPECT_EQ(commands->saveCommand(), c.saved);
        calls.onWait = nullptr;

        EXPECT_EQ(calls.waits, 1);
        EXPECT_EQ(readBytes(file()), c.ends);
        ASSERT_EQ(shell.prompts.messages().size(), asked + 1);
        const QString question = shell.prompts.messages()[asked].text;
        EXPECT_TRUE(question.contains(QStringLiteral("только что сохранило другое окно"))) << question.toStdString();
        EXPECT_EQ(shell.prompts.messages()[asked].buttons, MessageButtons::YesNo);
        EXPECT_EQ(window->isModified(), !c.saved);
        EXPECT_EQ(status(), c.saved ? QStringLiteral("Файл успешно сохранен.") : QStringLiteral("Файл не сохранен."));
        EXPECT_TRUE(shell.prompts.allAnswered());
    }
}

// The old content kept under the user's own backup, or nowhere: told in a
// message, not only in the status line, whose text begins with it.
TEST_F(ConcurrentSaveWindowTest, ABackupNotAtItsNameIsToldInAMessageAndFirstInTheStatus) {
    using At = FileReplacement::BackupNotKept::At;
    const QString own = shell.home.file(kPlansFolder) + "/Дом_bak_ivanov.vrd";
    const struct {
        const char* what;
        QString keptIn;
        bool notKept;
        int notMadeError;
        FileReplacement::BackupNotKept::At notMadeAt;
        std::vector<GivenMore> widerTo;
        QString message;
        MessageIcon icon;
        QString status;
    } cases[] = {
        {"kept under the user's own name", own, false, 0, At::Copy, {}, "Прежний вариант файла сохранен в файле \"" + own + "\"",
         MessageIcon::Information, QStringLiteral("Файл успешно сохранен. Резервная копия - в файле \"Дом_bak_ivanov.vrd\".")},
        {"kept under the user's own name, the backup wider than the plan", own, false, 0, At::Copy,
         {{GivenMore::User, 4246}},
         "дают больше, чем права на план (пользователю 4246), поэтому программа не пишет в нее содержимое плана. "
         "Чтобы она снова обновлялась, ее владелец или администратор должен убрать с нее эти права. Прежний вариант "
         "сохранен в вашей копии \"" + own + "\"",
         MessageIcon::Information, QStringLiteral("Файл успешно сохранен. Резервная копия - в файле \"Дом_bak_ivanov.vrd\".")},
        {"kept nowhere", QString(), true, 0, At::Copy, {}, QStringLiteral("Прежний вариант плана не сохранен нигде."),
         MessageIcon::Exclamation, QStringLiteral("Файл сохранен без резервной копии: прежний вариант не сохранен нигде.")},
        {"its copy not made", QString(), true, ENOSPC, At::Copy, {},
         QStringLiteral("скопировать его не удалось. ") + writeFailureReason(ENOSPC), MessageIcon::Exclamation,
         QStringLiteral("Файл сохранен без резервной копии: прежний вариант не сохранен нигде.")},
        {"its copy made, its record not written", QString(), true, ENOSPC, At::Mark, {},
         QStringLiteral("его копия сделана, но записать к ней отметку, по которой ее переносят в резервную копию, не "
                        "удалось. ") + writeFailureReason(ENOSPC),
         MessageIcon::Exclamation, QStringLiteral("Файл сохранен без резервной копии: прежний вариант не сохранен нигде.")},
        {"its copy and record made, the record's name not made durable", QString(), true, EIO, At::RecordName, {},
         QStringLiteral("его копия сделана и помечена, но подтвердить запись ее имени на диск, чтобы после сбоя ее "
                        "можно было найти, не удалось. ") + writeFailureReason(EIO),
         MessageIcon::Exclamation, QStringLiteral("Файл сохранен без резервной копии: прежний вариант не сохранен нигде.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window->setModified(true);
        doc.backupKeptIn = c.keptIn;
        doc.backupKeptInMadeNow = !c.keptIn.isEmpty();
        doc.backupNotKept = c.notKept;
        doc.backupNotMadeError = c.notMadeError;
        doc.backupNotMadeAt = c.notMadeAt;
        doc.backupWiderTo = c.widerTo;
        const std::size_t asked = shell.prompts.messages().size();
        shell.prompts.then(Answer::Ok);
        EXPECT_TRUE(commands->saveCommand());

        ASSERT_EQ(shell.prompts.messages().size(), asked + 1);
        const MessageRequest& told = shell.prompts.messages()[asked];
        EXPECT_TRUE(told.text.contains(c.message)) << told.text.toStdString();
        EXPECT_TRUE(told.text.contains("\"" + file().chopped(4) + "_bak.vrd\"")) << told.text.toStdString();
        EXPECT_EQ(told.icon, c.icon);
        EXPECT_EQ(status(), c.status);
        // A window too narrow for the line shows it whole where it is pointed at.
        EXPECT_EQ(window->statusBar()->toolTip(), c.status);
        EXPECT_FALSE(window->isModified());
        EXPECT_TRUE(shell.prompts.allAnswered());
    }
}

// Where another's backup in a sticky office folder cannot take the old
// content, the save keeps it under the saver's own backup name: the box says
// so when the save made that file, whichever window or editor run it is; the
// saves that reuse it, a later run's too, say so in the status line alone.
TEST_F(ConcurrentSaveWindowTest, ABackupUnderTheSaversOwnNameIsToldInABoxWhenTheSaveMadeItThenInTheStatus) {
    const QString folder = shell.home.file(kPlansFolder);
    const struct {
        const char* what;
        bool newRun;  // the editor started again, the plan opened in it
        QString plan;  // saved with Ctrl+S where it is the open one, else by "Сохранить как"
        QString keptIn;
        bool madeNow;
    } saves[] = {
        {"the plan's first, which made it", false, file(), folder + "/Дом_bak_ivanov.vrd", true},
        {"the plan's second", false, file(), folder + "/Дом_bak_ivanov.vrd", false},
        {"the next editor run's first, the backup there already", true, file(), folder + "/Дом_bak_ivanov.vrd", false},
        {"that run's second", false, file(), folder + "/Дом_bak_ivanov.vrd", false},
        {"another plan's first, which made its own", false, folder + "/Сарай.vrd", folder + "/Сарай_bak_ivanov.vrd",
         true},
        {"that plan's second", false, folder + "/Сарай.vrd", folder + "/Сарай_bak_ivanov.vrd", false},
        {"once the user removed it, made again", false, folder + "/Сарай.vrd", folder + "/Сарай_bak_ivanov.vrd",
         true},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.what);
        if (save.newRun) {
            window = &shell.create();
            window->setDocumentOperations(&doc);
            window->load();
            commands = window->documentCommands();
            ASSERT_TRUE(commands->openFile(save.plan, false));
        }
        const std::vector<MessageRequest>& messages = shell.prompts.messages();
        window->setModified(true);
        doc.backupKeptIn = save.keptIn;
        doc.backupKeptInMadeNow = save.madeNow;
        const std::size_t asked = messages.size();
        const bool savedAs = save.plan != commands->documentFile();
        if (savedAs) shell.prompts.thenFiles({save.plan});
        if (save.madeNow) shell.prompts.then(Answer::Ok);
        EXPECT_TRUE(savedAs ? commands->saveAsCommand() : commands->saveCommand());

        ASSERT_EQ(messages.size(), asked + (save.madeNow ? 1 : 0));
        if (save.madeNow) {
            EXPECT_TRUE(messages.back().text.contains("Прежний вариант файла сохранен в файле \"" + save.keptIn + "\""))
                << messages.back().text.toStdString();
            EXPECT_EQ(messages.back().icon, MessageIcon::Information);
        }
        EXPECT_EQ(status(), "Файл успешно сохранен. Резервная копия - в файле \"" + QFileInfo(save.keptIn).fileName() +
                                "\".");
        EXPECT_FALSE(window->isModified());
        EXPECT_EQ(commands->documentFile(), save.plan);
        EXPECT_TRUE(shell.prompts.allAnswered());
    }
}

// The calls a save of the plan makes hold its lock only while the file is
// the one agreed; any change since lets the lock go and writes nothing.
// Locks of other files, and shared ones, are the system's alone.
TEST(AgreedFileCalls, TheLockOfTheFileIsKeptOnlyWhileItIsTheOneAgreed) {
    testing::TempHome home;
    const QString plan = home.file("План.vrd");
    const QString other = home.file("Другой.vrd");
    // Sets the time of change, so that a change of the content alone is not seen by its time.
    const auto setTime = [](const QString& path, time_t seconds) {
        const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    };
    const struct {
        const char* what;
        std::function<void()> change;  // made after the stamp was agreed
        const char* locked;            // the file locked
        int operation;
        int answer;
    } cases[] = {
        {"unchanged", [] {}, "plan", LOCK_EX, 0},
        {"rewritten in place, same size", [&] { writeBytes(plan, "NEW"); setTime(plan, 2000000); }, "plan", LOCK_EX,
         EWOULDBLOCK},
        {"rewritten in place, same time", [&] { writeBytes(plan, "longer"); setTime(plan, 1000000); }, "plan",
         LOCK_EX, EWOULDBLOCK},
        {"another file renamed over it", [&] {
             writeBytes(other, "old");
             setTime(other, 1000000);
             ASSERT_TRUE(QFile::remove(plan));
             ASSERT_TRUE(QFile::rename(other, plan));
         }, "plan", LOCK_EX, EWOULDBLOCK},
        {"changed, a shared lock", [&] { writeBytes(plan, "longer"); }, "plan", LOCK_SH, 0},
        {"changed, another file locked", [&] { writeBytes(plan, "longer"); }, "other", LOCK_EX, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(plan, "old");
        setTime(plan, 1000000);
        writeBytes(other, "other");
        const AgreedFileCalls calls(systemFileCalls(), plan, PlanFileStamp::of(plan));
        c.change();
        const QString locked = QString::fromLatin1(c.locked) == "plan" ? plan : other;
        UniqueDescriptor fd(::open(QFile::encodeName(locked).constData(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(fd.valid());
        EXPECT_EQ(calls.lockFile(fd.get(), c.operation, {calls.lockWaitMilliseconds(), nullptr, nullptr}), c.answer);
        EXPECT_EQ(calls.changedWhileWaiting(), c.answer != 0);
        // Whether the lock is held still: another descriptor's exclusive lock is refused while it is.
        UniqueDescriptor probe(::open(QFile::encodeName(locked).constData(), O_RDONLY | O_CLOEXEC));
        EXPECT_EQ(::flock(probe.get(), LOCK_EX | LOCK_NB) != 0, c.answer == 0);
        if (::testing::Test::HasFatalFailure()) return;
    }
    // A file agreed while there was none: one there by the lock is a change.
    ASSERT_TRUE(QFile::remove(plan));
    const AgreedFileCalls calls(systemFileCalls(), plan, PlanFileStamp::of(plan));
    writeBytes(plan, "new");
    UniqueDescriptor fd(::open(QFile::encodeName(plan).constData(), O_RDONLY | O_CLOEXEC));
    EXPECT_EQ(calls.lockFile(fd.get(), LOCK_EX, {calls.lockWaitMilliseconds(), nullptr, nullptr}), EWOULDBLOCK);
    EXPECT_TRUE(calls.changedWhileWaiting());
}

// The calls of a save neither follow nor replace a link put under the plan's
// name: the path is the plan's as the window resolved it, and a rename over a
// link there is refused (and told), reached by its path or through the
// folder's descriptor; a link under another name (the backup's) is replaced
// as the system replaces it.
TEST(AgreedFileCalls, ALinkUnderThePlansNameIsNeitherFollowedNorReplaced) {
    testing::TempHome home;
    const QString plan = home.file("План.vrd");
    const QString backup = home.file("План_bak.vrd");
    const QString secret = home.file("secret.txt");
    const QString made = home.file("made.tmp");
    writeBytes(secret, "secret");
    ASSERT_EQ(::symlink(QFile::encodeName(secret).constData(), QFile::encodeName(plan).constData()), 0);
    const UniqueDescriptor folder(::open(QFile::encodeName(home.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    const QByteArray throughFolder = "/proc/self/fd/" + QByteArray::number(folder.get()) + "/" + QFile::encodeName("План.vrd");
    for (const QByteArray& target : {QFile::encodeName(plan), throughFolder}) {
        SCOPED_TRACE(target.constData());
        const AgreedFileCalls calls(systemFileCalls(), plan, PlanFileStamp::of(plan));
        EXPECT_EQ(calls.fileAtPath(plan), plan);
        writeBytes(made, "made");
        EXPECT_EQ(calls.rename(QFile::encodeName(made), target), ELOOP);
        EXPECT_TRUE(calls.linkUnderName());
        EXPECT_TRUE(QFileInfo(plan).isSymLink());
        EXPECT_EQ(readBytes(secret), "secret");
    }
    ASSERT_EQ(::symlink(QFile::encodeName(secret).constData(), QFile::encodeName(backup).constData()), 0);
    const AgreedFileCalls calls(systemFileCalls(), plan, PlanFileStamp::of(plan));
    EXPECT_EQ(calls.rename(QFile::encodeName(made), QFile::encodeName(backup)), 0);
    EXPECT_FALSE(calls.linkUnderName());
    EXPECT_FALSE(QFileInfo(backup).isSymLink());
    EXPECT_EQ(readBytes(backup), "made");
    EXPECT_EQ(readBytes(secret), "secret");
}

// A whole save through those calls, a link to another file standing under
// the plan's name or a name leading to none: nothing is written through it,
// nothing made beside what it leads to, and the link stays.
TEST(AgreedFileCalls, ASaveThroughThemNeverWritesThroughALinkUnderThePlansName) {
    testing::TempHome home;
    const QString plan = home.file("План.vrd");
    const QString secret = home.file("личное/secret.txt");
    writeBytes(secret, "secret");
    for (const QString& target : {secret, home.file("личное/new.txt")}) {
        SCOPED_TRACE(target.toStdString());
        QFile::remove(plan);
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(plan).constData()), 0);
        const AgreedFileCalls calls(systemFileCalls(), plan, PlanFileStamp::of(plan));
        const FileReplacement written = replaceFile(plan, {"the plan"}, BackupOldFile::Yes, calls);
        EXPECT_FALSE(written.ok());
        // Found before anything is written: the save makes no file of its own to rename over it.
        EXPECT_EQ(written.error, notAFileUnderNameReason(plan, StandingKind::Link));
        EXPECT_EQ(QFileInfo(plan).symLinkTarget(), target);
        EXPECT_EQ(readBytes(secret), "secret");
        EXPECT_EQ(testing::filesIn(home.file("личное")), QStringList{"secret.txt"});
    }
}

}  // namespace
}  // namespace veredan
