#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <future>

#include "platform/office/office_converter.h"
#include "platform/office/office_worker_folder.h"
#include "platform/process_info.h"
#include "support/fake_office_worker.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::FakeOfficeWorker;

// A worker that ignores SIGTERM and SIGHUP, leaves its process group for the
// editor's, and never ends by itself when its input closes. It records its
// process number and group, and answers requests only when FAKE_ANSWER is set.
const QByteArray kStubbornWorker =
    "exec perl -e '\n"
    "  $SIG{TERM} = \"IGNORE\"; $SIG{HUP} = \"IGNORE\"; $SIG{PIPE} = \"IGNORE\";\n"
    "  setpgrp(0, getpgrp(getppid())) or die;\n"
    "  open(my $record, \">>\", $ENV{FAKE_RECORD}); print $record \"pid $$\\ngroup \", getpgrp(0), \"\\n\"; close $record;\n"
    "  $| = 1; print \"ready\\n\";\n"
    "  while (1) { my $line = <STDIN>; if (defined $line) { print \"done\\n\" if $ENV{FAKE_ANSWER}; } else { sleep 1; } }\n"
    "'\n";

// Cancels once a document is handed to the worker.
class CancelAtConversion final : public WorkProgress {
public:
    void beginStage(const QString& text, qint64) override { m_cancel = text.startsWith(QStringLiteral("Преобразование")); }
    void advance(qint64) override {}
    bool cancelRequested() const override { return m_cancel; }

private:
    bool m_cancel = false;
};

// A worker that will not end is ended all the same, in a bounded time,
// however its end comes: the time-out, Cancel, or the editor's end.
TEST(OfficeWorkerProcess, AWorkerThatIgnoresItsEndAndLeavesItsGroupIsStillEnded) {
    testing::TempHome home;
    QTemporaryDir dir;
    testing::writeBytes(dir.filePath("a.odt"), "a");
    const std::vector<OfficeFileJob> jobs{{dir.filePath("a.odt"), dir.filePath("a.pdf")}};
    const struct {
        const char* end;
        bool answers;
        std::function<void(const std::vector<OfficeFileJob>&)> convert;
    } cases[] = {
        {"time-out", false,
         [](const std::vector<OfficeFileJob>& jobs) {
             LibreOfficeConverter(500).convertFiles(jobs, "pdf", OfficeSuiteProgram::Writer);
         }},
        {"Cancel", false,
         [](const std::vector<OfficeFileJob>& jobs) {
             CancelAtConversion progress;
             LibreOfficeConverter().convertFiles(jobs, "pdf", OfficeSuiteProgram::Writer, progress);
         }},
        {"the editor's end", true,
         [](const std::vector<OfficeFileJob>& jobs) {
             LibreOfficeConverter converter;
             converter.convertFiles(jobs, "pdf", OfficeSuiteProgram::Writer);
         }},
    };
    for (const auto& c : cases) {
        FakeOfficeWorker fake(kStubbornWorker);
        if (c.answers) qputenv("FAKE_ANSWER", "1");
        QElapsedTimer timer;
        timer.start();
        auto converting = std::async(std::launch::async, c.convert, jobs);
        const bool ended = converting.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        const QStringList lines = recordedLines(fake);
        const QStringList pids = lines.filter(QRegularExpression("^pid "));
        const pid_t worker = pids.isEmpty() ? 0 : pid_t(pids.first().mid(4).toLongLong());
        if (!ended && worker > 0) ::kill(worker, SIGKILL);  // lets the editor go on, so the test can fail
        converting.wait();
        qunsetenv("FAKE_ANSWER");
        ASSERT_TRUE(ended) << c.end << ": the editor waited for the worker";
        EXPECT_LT(timer.elapsed(), 15000) << c.end;
        ASSERT_GT(worker, 0) << c.end << ": " << lines.join('|').toStdString();
        // It did leave its group: only the worker itself could be signalled.
        EXPECT_TRUE(lines.contains(QStringLiteral("group %1").arg(::getpgrp()))) << c.end;
        EXPECT_FALSE(ProcessOfThisComputer(worker).running) << c.end;
    }
}

// A worker that records its temporary folders, then leaves a folder of its own
// in its folder as LibreOffice does, before it converts by copying.
const QByteArray kTemporaryFilesWorker =
    "echo \"tmp $VEREDAN_WORKER_TEMPORARY_FOLDER|$TMPDIR\" >> \"$FAKE_RECORD\"\n"
    "mkdir \"$VEREDAN_WORKER_TEMPORARY_FOLDER/lu1234abcd.tmp\" && "
    "echo profile > \"$VEREDAN_WORKER_TEMPORARY_FOLDER/lu1234abcd.tmp/file\" && echo made >> \"$FAKE_RECORD\"\n" +
    testing::kCopyingWorker;

// Each worker gets a temporary folder of its own, directly in the system's
// (whose TMPDIR it keeps), which is gone once the worker is, whether it ended
// when asked or was killed: what LibreOffice leaves there never piles up.
TEST(OfficeWorkerProcess, TheWorkersOwnTemporaryFolderIsGoneAfterItsEnd) {
    testing::TempHome home;
    QTemporaryDir dir;
    testing::writeBytes(dir.filePath("a.odt"), "a");
    const std::vector<OfficeFileJob> jobs{{dir.filePath("a.odt"), dir.filePath("a.pdf")}};
    const struct {
        const char* end;
        const char* halt;  // FAKE_HALT: the document the worker hangs on
        std::function<void()> convert;
    } cases[] = {
        {"a normal end", "",
         [&jobs] {
             const OfficeFilesConversion result = LibreOfficeConverter().convertFiles(jobs, "pdf", OfficeSuiteProgram::Writer);
             EXPECT_EQ(result.written.size(), 1) << result.error.toStdString();
         }},
        {"killed at Cancel", "",
         [&jobs] {
             CancelAtConversion progress;
             EXPECT_TRUE(LibreOfficeConverter().convertFiles(jobs, "pdf", OfficeSuiteProgram::Writer, progress).cancelled);
         }},
        {"killed at the time-out", "d1",
         [&jobs] { EXPECT_FALSE(LibreOfficeConverter(500).convertFiles(jobs, "pdf", OfficeSuiteProgram::Writer).error.isEmpty()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        FakeOfficeWorker fake(kTemporaryFilesWorker);
        qputenv("FAKE_HALT", c.halt);
        c.convert();
        qunsetenv("FAKE_HALT");
        const QStringList lines = recordedLines(fake);
        const QStringList folders = lines.filter(QRegularExpression("^tmp "));
        ASSERT_EQ(folders.size(), 1) << lines.join('|').toStdString();
        const QStringList named = folders.first().mid(4).split('|');
        ASSERT_EQ(named.size(), 2);
        const QString folder = named[0];
        EXPECT_EQ(named[1], qEnvironmentVariable("TMPDIR"));
        EXPECT_TRUE(folder.startsWith(QDir::tempPath() + "/veredan-office-")) << folder.toStdString();
        EXPECT_TRUE(lines.contains("made"));  // the folder was there for the worker
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
    }
}

// Starting a worker removes the folders of this user's workers of this host
// that no longer run, as their records tell; a live worker's folder, a folder
// whose record is not (yet) there or is none, one recorded on another host or
// on none (an older editor's: the temporary folder may be shared by several
// computers) and whatever does not pass the worker's guard stay.
TEST(OfficeWorkerProcess, StartingAWorkerRemovesTheFoldersOfWorkersThatNoLongerRun) {
    testing::TempHome home;
    QTemporaryDir temporary;
    QTemporaryDir elsewhere;
    const QByteArray systemTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const ProcessInfo me = ProcessOfThisComputer(::getpid());
    ASSERT_TRUE(me.startTicks);
    const std::string host = office_worker::thisHost();
    ASSERT_FALSE(host.empty());
    // No process ever has a number above the system's largest.
    const qint64 unused = testing::readBytes("/proc/sys/kernel/pid_max").trimmed().toLongLong() + 1;
    const auto record = [](qint64 pid, std::optional<qint64> ticks, std::optional<std::string> on) {
        return QByteArray::fromStdString(office_worker::recordLine({pid, ticks, std::move(on)}));
    };
    const QByteArray ended = record(unused, 1234, host);
    const auto folder = [](const QString& path, const QByteArray& record, QFile::Permissions mode) {
        testing::writeBytes(path + "/plan.vrd", "plan");
        if (!record.isNull()) testing::writeBytes(path + "/worker-process", record);
        QFile::setPermissions(path, mode);
        return path;
    };
    const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QString at = temporary.path() + "/";
    const struct {
        const char* what;
        QString path;
        bool removed;
    } cases[] = {
        {"an ended worker's", folder(at + "veredan-office-ended", ended, own), true},
        {"an ended worker's without its start", folder(at + "veredan-office-ended2", record(unused, {}, host), own), true},
        {"a worker's whose number another process has now",
         folder(at + "veredan-office-reused", record(::getpid(), *me.startTicks + 1, host), own), true},
        {"a live worker's", folder(at + "veredan-office-live", record(::getpid(), *me.startTicks, host), own), false},
        {"a live worker's without its start", folder(at + "veredan-office-live2", record(::getpid(), {}, host), own),
         false},
        {"an ended worker's of another host",
         folder(at + "veredan-office-other-host", record(unused, 1234, host + "-other"), own), false},
        {"an ended worker's recorded without a host", folder(at + "veredan-office-no-host", record(unused, 1234, {}), own),
         false},
        {"an older editor's record without a start or host",
         folder(at + "veredan-office-older-editor", QByteArray::number(unused) + "\n", own), false},
        {"one without its record", folder(at + "veredan-office-starting", QByteArray(), own), false},
        {"one whose record is garbage", folder(at + "veredan-office-garbled", "x " + ended, own), false},
        {"one whose record is cut short", folder(at + "veredan-office-cut", ended.chopped(1), own), false},
        {"one whose record is too long", folder(at + "veredan-office-long", record(unused, 1234, std::string(2000, 'x')), own), false},
        {"one whose record has a field too many", folder(at + "veredan-office-extra", ended.chopped(1) + " x\n", own),
         false},
        {"one whose record's host is empty", folder(at + "veredan-office-empty-host", record(unused, 1234, {}).chopped(1) + " \n", own),
         false},
        {"one others may enter", folder(at + "veredan-office-wide", ended, own | QFile::ExeOther | QFile::ReadOther), false},
        {"one of another name", folder(at + "plans", ended, own), false},
        {"an ended worker's outside the temporary folder", folder(elsewhere.filePath("veredan-office-away"), ended, own),
         false},
    };
    QFile::link(elsewhere.filePath("veredan-office-away"), at + "veredan-office-link");
    {
        FakeOfficeWorker fake(testing::kCopyingWorker);
        QTemporaryDir dir;
        testing::writeBytes(dir.filePath("a.odt"), "a");
        LibreOfficeConverter converter;
        const OfficeFilesConversion result =
            converter.convertFiles({{dir.filePath("a.odt"), dir.filePath("a.pdf")}}, "pdf", OfficeSuiteProgram::Writer);
        EXPECT_EQ(result.written.size(), 1) << result.error.toStdString();
        // The running worker's own folder records it.
        const QStringList pids = recordedLines(fake).filter(QRegularExpression("^pid "));
        ASSERT_EQ(pids.size(), 1);
        const qint64 worker = pids.first().mid(4).toLongLong();
        const QStringList ownFolders = QDir(temporary.path()).entryList({"veredan-office-??????"}, QDir::Dirs);
        ASSERT_EQ(ownFolders.size(), 1) << ownFolders.join('|').toStdString();
        const std::optional<office_worker::WorkerRecord> recorded =
            office_worker::parseRecord(testing::readBytes(at + ownFolders.first() + "/worker-process").toStdString());
        EXPECT_EQ(recorded, std::optional<office_worker::WorkerRecord>(
                                {worker, ProcessOfThisComputer(worker).startTicks, host}));
    }
    if (systemTemporary.isNull()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", systemTemporary);
    for (const auto& c : cases) {
        EXPECT_EQ(QFileInfo::exists(c.path + "/plan.vrd"), !c.removed) << c.what;
    }
    EXPECT_TRUE(QFileInfo(at + "veredan-office-link").isSymLink());
}

// The editor's descriptors that lack close-on-exec never reach the worker.
TEST(OfficeWorkerProcess, TheWorkerGetsNoneOfTheEditorsDescriptors) {
    testing::TempHome home;
    FakeOfficeWorker fake("echo \"fds $(ls /proc/$$/fd | tr '\\n' ' ')\" >> \"$FAKE_RECORD\"\n" + testing::kCopyingWorker);
    QTemporaryDir dir;
    testing::writeBytes(dir.filePath("a.odt"), "a");
    // A descriptor opened without close-on-exec, as a library of the editor may leave one.
    const int leaked = ::open(dir.filePath("a.odt").toLocal8Bit().constData(), O_RDONLY);
    ASSERT_GE(leaked, 0);
    const int kLeaked = 97;
    ASSERT_EQ(::dup2(leaked, kLeaked), kLeaked);
    ::close(leaked);
    const OfficeConversion result = LibreOfficeConverter().convert(dir.filePath("a.odt"), "pdf", OfficeSuiteProgram::Writer);
    ::close(kLeaked);
    EXPECT_TRUE(result.bytes) << result.error.toStdString();
    const QStringList fds = recordedLines(fake).filter(QRegularExpression("^fds "));
    ASSERT_EQ(fds.size(), 1);
    const QStringList numbers = fds.first().mid(4).split(' ', Qt::SkipEmptyParts);
    EXPECT_TRUE(numbers.contains("0") && numbers.contains("1") && numbers.contains("2")) << fds.first().toStdString();
    EXPECT_FALSE(numbers.contains(QString::number(kLeaked))) << fds.first().toStdString();
}

// An installed editor looks for its worker beside itself or in its lib
// folder, never where it was built: from a test program's folder, without the
// variable, there is none.
TEST(OfficeWorkerProcess, WithoutTheVariableTheWorkerIsLookedForOnlyBesideTheProgram) {
    const QByteArray named = qgetenv("VEREDAN_OFFICE_WORKER");
    qunsetenv("VEREDAN_OFFICE_WORKER");
    const QString found = LibreOfficeConverter::findWorker();
    qputenv("VEREDAN_OFFICE_WORKER", named);
    EXPECT_EQ(found, QString());
}

}  // namespace
}  // namespace veredan
