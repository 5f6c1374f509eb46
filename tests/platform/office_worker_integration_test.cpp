#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <thread>

#include "platform/office/office_converter.h"
#include "support/office_programs.h"
#include "support/temp_home.h"

// The real office worker with the real LibreOffice; skipped without it.
namespace veredan {
namespace {

// A flat text document long enough that converting it takes a while.
void writeLongDocument(const QString& path) {
    QByteArray body;
    for (int i = 0; i < 4000; ++i) {
        body += "<text:p>Строка " + QByteArray::number(i) + " градостроительного плана земельного участка.</text:p>";
    }
    testing::writeBytes(path,
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.3\" "
                        "office:mimetype=\"application/vnd.oasis.opendocument.text\"><office:body><office:text>" +
                            body + "</office:text></office:body></office:document>\n");
}

struct ProcessStat {
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t group = 0;
    char state = '?';
};

std::vector<ProcessStat> allProcesses() {
    std::vector<ProcessStat> all;
    for (const QString& name : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(name.toLongLong(&number));
        if (!number) continue;
        QFile stat("/proc/" + name + "/stat");
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 3) continue;
        all.push_back({pid, pid_t(fields[1].toLongLong()), pid_t(fields[2].toLongLong()), fields[0].isEmpty() ? '?' : fields[0].at(0)});
    }
    return all;
}

// The office worker started by the process, or 0.
pid_t workerOf(pid_t parent) {
    for (const ProcessStat& process : allProcesses()) {
        if (process.parent != parent || process.state == 'Z') continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(process.pid));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("veredan-office")) return process.pid;
    }
    return 0;
}

// The live processes of a process group (a zombie waits for a reaper only).
int liveMembers(pid_t group) {
    int count = 0;
    for (const ProcessStat& process : allProcesses()) count += process.group == group && process.state != 'Z';
    return count;
}

bool waitFor(const std::function<bool()>& condition, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms) return false;
        QThread::msleep(50);
    }
    return true;
}

class OfficeWorkerIntegration : public ::testing::Test {
protected:
    void SetUp() override {
        VEREDAN_NEEDS_OFFICE_PROGRAMS(testing::OfficeProgram::LibreOffice);
        writeLongDocument(dir.filePath("long.fodt"));
    }
    testing::TempHome home;
    QTemporaryDir dir;
};

// The worker killed while it writes: the document fails in Russian with
// nothing written, and the next conversion gets a new worker that works.
TEST_F(OfficeWorkerIntegration, KilledWhileConvertingFailsTheDocumentAndTheNextWorks) {
    LibreOfficeConverter converter;
    // Kills the worker a moment after the document is handed to it.
    class KillWhileConverting final : public WorkProgress {
    public:
        void beginStage(const QString& text, qint64) override {
            if (!text.startsWith(QStringLiteral("Преобразование")) || killer.joinable()) return;
            const pid_t worker = workerOf(::getpid());
            killer = std::thread([worker] {
                QThread::msleep(300);
                if (worker > 0) ::kill(-worker, SIGKILL);
            });
        }
        void advance(qint64) override {}
        bool cancelRequested() const override { return false; }
        std::thread killer;
    } progress;
    const QString target = dir.filePath("long.pdf");
    const OfficeFilesConversion killed =
        converter.convertFiles({{dir.filePath("long.fodt"), target}}, "pdf", OfficeSuiteProgram::Writer, progress);
    progress.killer.join();
    ASSERT_EQ(killed.failures.size(), 1u) << killed.error.toStdString();
    EXPECT_TRUE(killed.failures[0].message.startsWith("LibreOffice аварийно завершил работу"))
        << killed.failures[0].message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));

    const OfficeFilesConversion next = converter.convertFiles({{dir.filePath("long.fodt"), target}}, "pdf",
                                                              OfficeSuiteProgram::Writer);
    EXPECT_EQ(next.written, QStringList{target}) << next.error.toStdString();
    EXPECT_TRUE(testing::readBytes(target).startsWith("%PDF"));
}

// Run by EditorEndedWhileConvertingLeavesNoLibreOffice as the editor: it
// converts until it is killed, and marks when its worker has converted once.
TEST_F(OfficeWorkerIntegration, DISABLED_EditorConvertingUntilKilled) {
    const QString mark = qEnvironmentVariable("WORKER_TEST_MARK");
    ASSERT_FALSE(mark.isEmpty());
    LibreOfficeConverter converter;
    for (;;) {
        converter.convertFiles({{dir.filePath("long.fodt"), dir.filePath("long.pdf")}}, "pdf", OfficeSuiteProgram::Writer);
        testing::writeBytes(mark, "converted");
    }
}

// The editor killed while its worker converts: the worker notices its input
// closing and ends, leaving nothing of its process group.
TEST_F(OfficeWorkerIntegration, EditorEndedWhileConvertingLeavesNoLibreOffice) {
    QProcess editor;
    editor.setProgram(QCoreApplication::applicationFilePath());
    editor.setArguments({"--gtest_also_run_disabled_tests",
                         "--gtest_filter=OfficeWorkerIntegration.DISABLED_EditorConvertingUntilKilled"});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("WORKER_TEST_MARK", dir.filePath("mark"));
    editor.setProcessEnvironment(environment);
    editor.start();
    ASSERT_TRUE(editor.waitForStarted());
    const bool converted = waitFor([&] { return QFileInfo::exists(dir.filePath("mark")); }, 240000);
    const pid_t worker = workerOf(pid_t(editor.processId()));
    // Mid-conversion: the editor converts again at once.
    ::kill(pid_t(editor.processId()), SIGKILL);
    editor.waitForFinished();
    ASSERT_TRUE(converted);
    ASSERT_GT(worker, 0);
    EXPECT_TRUE(waitFor([&] { return liveMembers(worker) == 0; }, 20000)) << liveMembers(worker) << " left";
    if (liveMembers(worker) > 0) ::kill(-worker, SIGKILL);
}

// Two editors printing at once: each its own worker and profile, both PDFs written.
TEST_F(OfficeWorkerIntegration, TwoEditorsConvertAtOnce) {
    LibreOfficeConverter first;
    LibreOfficeConverter second;
    OfficeFilesConversion secondResult;
    std::thread other([&] {
        secondResult = second.convertFiles({{dir.filePath("long.fodt"), dir.filePath("second.pdf")}}, "pdf",
                                           OfficeSuiteProgram::Writer);
    });
    const OfficeFilesConversion firstResult =
        first.convertFiles({{dir.filePath("long.fodt"), dir.filePath("first.pdf")}}, "pdf", OfficeSuiteProgram::Writer);
    other.join();
    EXPECT_EQ(firstResult.written.size(), 1) << firstResult.error.toStdString();
    EXPECT_EQ(secondResult.written.size(), 1) << secondResult.error.toStdString();
    EXPECT_TRUE(testing::readBytes(dir.filePath("first.pdf")).startsWith("%PDF"));
    EXPECT_TRUE(testing::readBytes(dir.filePath("second.pdf")).startsWith("%PDF"));
}

}  // namespace
}  // namespace veredan
