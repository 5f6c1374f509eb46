#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <thread>

#include "platform/office/office_converter.h"
#include "support/office_programs.h"
#include "support/process_table.h"
#include "support/temp_home.h"

// The real office worker with the real LibreOffice; skipped without it.
namespace veredan {
namespace {

using testing::allProcesses;
using testing::liveMembers;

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

// The office worker started by the process, or 0.
pid_t workerOf(pid_t parent) {
    for (const testing::ProcessStat& process : allProcesses()) {
        if (process.parent != parent || process.state == 'Z') continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(process.pid));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("veredan-office")) return process.pid;
    }
    return 0;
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

// Sends the signal to the editor's worker once it holds the document open:
// LibreOffice has it from the load's start until the conversion is written,
// and the answer comes only after that.
class SignalWhileConverting final : public WorkProgress {
public:
    SignalWhileConverting(int signal, const QString& document) : m_signal(signal), m_document(document) {}
    void beginStage(const QString& text, qint64) override {
        if (!text.startsWith(QStringLiteral("Преобразование")) || killer.joinable()) return;
        worker = workerOf(::getpid());
        killer = std::thread([this, worker = worker] {
            const QRegularExpression held("/in/" + QRegularExpression::escape(m_document) + "$");
            const auto converting = [&] { return !testing::openFiles(worker).filter(held).isEmpty(); };
            seen = worker > 0 && waitFor(converting, 240000);
            if (worker > 0 && m_signal == SIGKILL) ::kill(-worker, SIGKILL);
            if (worker > 0) ::kill(worker, m_signal);
        });
    }
    void advance(qint64) override {}
    bool cancelRequested() const override { return false; }
    std::thread killer;
    pid_t worker = 0;
    bool seen = false;

private:
    int m_signal;
    QString m_document;
};

// The worker killed while it writes: the document fails in Russian with
// nothing written, and the next conversion gets a new worker that works.
TEST_F(OfficeWorkerIntegration, KilledWhileConvertingFailsTheDocumentAndTheNextWorks) {
    LibreOfficeConverter converter;
    SignalWhileConverting progress(SIGKILL, "d1.fodt");
    const QString target = dir.filePath("long.pdf");
    const OfficeFilesConversion killed =
        converter.convertFiles({{dir.filePath("long.fodt"), target}}, "pdf", OfficeSuiteProgram::Writer, progress);
    progress.killer.join();
    ASSERT_TRUE(progress.seen) << "the worker never held the document open";
    ASSERT_EQ(killed.failures.size(), 1u) << killed.error.toStdString();
    EXPECT_TRUE(killed.failures[0].message.startsWith("LibreOffice аварийно завершил работу"))
        << killed.failures[0].message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));

    const OfficeFilesConversion next = converter.convertFiles({{dir.filePath("long.fodt"), target}}, "pdf",
                                                              OfficeSuiteProgram::Writer);
    EXPECT_EQ(next.written, QStringList{target}) << next.error.toStdString();
    EXPECT_TRUE(testing::readBytes(target).startsWith("%PDF"));
}

// The worker ended by SIGTERM in the middle of a run (the end of a desktop
// session sends it to every process): it takes its temporary folder with it,
// the document it was on fails alone and a fresh worker converts the rest.
TEST_F(OfficeWorkerIntegration, EndedMidRunItsFolderGoesAndAFreshWorkerTakesTheDocumentsLeft) {
    QTemporaryDir temporary;
    const QByteArray systemTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    std::vector<OfficeFileJob> jobs;
    for (const QString name : {"first", "second", "third"}) {
        QFile::copy(dir.filePath("long.fodt"), dir.filePath(name + ".fodt"));
        jobs.push_back({dir.filePath(name + ".fodt"), dir.filePath(name + ".pdf")});
    }
    OfficeFilesConversion result;
    QStringList foldersLeft;
    {
        LibreOfficeConverter converter;
        SignalWhileConverting progress(SIGTERM, "d1.fodt");
        result = converter.convertFiles(jobs, "pdf", OfficeSuiteProgram::Writer, progress);
        progress.killer.join();
        ASSERT_TRUE(progress.seen) << "the worker never held the document open";
        // The fresh worker's folder alone is left, while it runs.
        foldersLeft = QDir(temporary.path()).entryList({"veredan-office-*"}, QDir::AllEntries | QDir::Hidden);
    }
    if (systemTemporary.isNull()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", systemTemporary);
    ASSERT_EQ(result.failures.size(), 1u) << result.error.toStdString();
    EXPECT_EQ(result.failures[0].message, "LibreOffice аварийно завершил работу при преобразовании файла " +
                                              QDir::toNativeSeparators(jobs[0].source));
    EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_EQ(result.written, (QStringList{jobs[1].target, jobs[2].target}));
    EXPECT_TRUE(testing::readBytes(jobs[2].target).startsWith("%PDF"));
    EXPECT_EQ(foldersLeft.size(), 1) << foldersLeft.join('|').toStdString();
    EXPECT_EQ(QDir(temporary.path()).entryList({"veredan-office-*", "lu*.tmp"}, QDir::AllEntries | QDir::Hidden),
              QStringList());
}

// The editor killed while its worker converts: the worker notices its input
// closing and ends, leaving nothing of its process group, and none of
// LibreOffice's temporary files.
TEST_F(OfficeWorkerIntegration, EditorEndedWhileConvertingLeavesNoLibreOffice) {
    QProcess editor;
    // An editor that converts over and over, marking each conversion, until it is killed.
    editor.setProgram(VEREDAN_CONVERTING_EDITOR);
    editor.setArguments({dir.filePath("long.fodt"), dir.filePath("mark")});
    QTemporaryDir temporary;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", temporary.path());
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
    // The killed editor's own copies of the document may stay; the worker's folder may not.
    EXPECT_EQ(QDir(temporary.path()).entryList({"veredan-office-*", "lu*.tmp"}, QDir::AllEntries | QDir::Hidden),
              QStringList());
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
