#include <gtest/gtest.h>

#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <thread>

#include "support/fake_office_worker.h"
#include "support/process_table.h"
#include "platform/office/libreoffice_profile.h"
#include "platform/office/office_converter.h"
#include "platform/office/office_worker_protocol.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::FakeOfficeWorker;
using testing::kCopyingWorker;

TEST(OfficeConverter, WithoutLibreOfficeNamesThePackageToInstall) {
    // No soffice on the PATH and no VEREDAN_SOFFICE.
    QTemporaryDir emptyPath;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(emptyPath.path()));
    QTemporaryDir dir;
    testing::writeBytes(dir.filePath("a.doc"), "x");
    LibreOfficeConverter converter;
    const OfficeConversion writer = converter.convert(dir.filePath("a.doc"), "docx", OfficeSuiteProgram::Writer);
    const OfficeConversion calc = converter.convert(dir.filePath("a.doc"), "xlsx", OfficeSuiteProgram::Calc);
    qputenv("PATH", path);
    EXPECT_TRUE(writer.converterMissing);
    EXPECT_FALSE(writer.bytes);
    EXPECT_EQ(writer.error, QStringLiteral("Для этой операции нужен LibreOffice. Установите пакет libreoffice-writer-nogui"));
    EXPECT_TRUE(calc.error.endsWith("libreoffice-calc-nogui"));
}

// A VEREDAN_SOFFICE that names no program says so, with the path, instead
// of asking for a package that may well be installed.
TEST(OfficeConverter, ChosenSofficeThatIsNotThereIsNamed) {
    QTemporaryDir dir;
    testing::writeBytes(dir.filePath("not-a-program"), "x");
    QDir(dir.path()).mkdir("folder");
    struct Case {
        QString chosen;
        const char* problem;
    };
    for (const Case& c : {Case{dir.filePath("missing/soffice"), "(такого файла нет)"},
                          Case{dir.filePath("folder"), "(это не файл)"},
                          Case{dir.filePath("not-a-program"), "(файл не является исполняемым)"}}) {
        qputenv("VEREDAN_SOFFICE", QFile::encodeName(c.chosen));
        const OfficeConversion result =
            LibreOfficeConverter().convert(dir.filePath("not-a-program"), "pdf", OfficeSuiteProgram::Writer);
        qunsetenv("VEREDAN_SOFFICE");
        EXPECT_TRUE(result.converterMissing);
        EXPECT_TRUE(result.error.startsWith(
            "Не найдена программа LibreOffice, указанная в переменной окружения VEREDAN_SOFFICE: " + c.chosen + " " +
            c.problem + ". Исправьте путь"))
            << result.error.toStdString();
        EXPECT_FALSE(result.error.contains("Установите пакет"));
    }
}

// A field with the protocol's separators survives the line it travels on.
TEST(OfficeConverter, ProtocolLinesCarryAnyText) {
    using namespace office_worker;
    const std::vector<std::vector<std::string>> cases{
        {"convert", "file:///tmp/a%20b.doc", "file:///tmp/out/d1.pdf", "pdf"},
        {"failed", "line one\nline two\ttabbed \\ back\\slash\r"},
        {"done"},
        {"", ""},
    };
    for (const std::vector<std::string>& fields : cases) {
        const std::string line = joinLine(fields);
        EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
        EXPECT_EQ(splitLine(line.substr(0, line.size() - 1)), fields) << line;
    }
}

pid_t lastWorkerPid(const FakeOfficeWorker& fake) {
    const QStringList pids = recordedLines(fake).filter(QRegularExpression("^pid "));
    return pids.isEmpty() ? -1 : pid_t(pids.last().mid(4).toLongLong());
}

// The worker gets LibreOffice's program folder and the editor's profile with
// macros off; it works on an ASCII copy and never on the source.
TEST(OfficeConverter, WorkerRunsOnAsciiCopiesInItsOwnProfileWithoutMacros) {
    testing::TempHome home;
    FakeOfficeWorker fake(kCopyingWorker);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Шаблон чертежа; rm -rf.dot"));
    testing::writeBytes(source, "original");
    LibreOfficeConverter converter;
    const OfficeConversion result = converter.convert(source, "docx", OfficeSuiteProgram::Writer);
    ASSERT_TRUE(result.bytes) << result.error.toStdString();
    EXPECT_EQ(*result.bytes, QByteArray("original"));
    EXPECT_EQ(testing::readBytes(source), QByteArray("original"));

    const QStringList lines = recordedLines(fake);
    ASSERT_GE(lines.size(), 5) << lines.join('|').toStdString();
    EXPECT_EQ(lines[0], "start");
    EXPECT_EQ(lines[1], QFileInfo(fake.file("program")).canonicalFilePath());
    EXPECT_EQ(lines[2], QUrl::fromLocalFile(LibreOfficeProfile::standardFolder()).toString());
    EXPECT_TRUE(LibreOfficeProfile::standardFolder().startsWith(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME") + "/")));
    EXPECT_TRUE(QRegularExpression("^convert file:///\\S+/in/d1\\.dot file:///\\S+/out/d1\\.docx docx$")
                    .match(lines[4])
                    .hasMatch())
        << lines[4].toStdString();
    const QByteArray profile =
        testing::readBytes(LibreOfficeProfile::standardFolder() + "/user/registrymodifications.xcu");
    EXPECT_TRUE(profile.contains("DisableMacrosExecution\" oor:op=\"fuse\"><value>true"));
}

// One worker serves every document of a call and every later call; each
// converted file lands at its own target; a missing source and a document
// LibreOffice rejects fail alone, the rejection with LibreOffice's words, and
// the worker that rejected a document is replaced before the next request.
TEST(OfficeConverter, OneWorkerServesEveryDocumentAndEveryLaterCall) {
    testing::TempHome home;
    FakeOfficeWorker fake(kCopyingWorker);
    qputenv("FAKE_FAIL", "d4");
    QTemporaryDir dir;
    std::vector<OfficeFileJob> jobs;
    for (const QString name : {"План Титульный.odt", "План Участок.odt", "нет такого.odt", "План ОКС.odt"}) {
        if (!name.startsWith("нет")) testing::writeBytes(dir.filePath(name), name.toUtf8());
        jobs.push_back({dir.filePath(name), dir.filePath("pdf/" + name + ".pdf")});
    }
    testing::writeBytes(jobs[1].target, "old");
    testing::writeBytes(jobs[3].target, "earlier print");
    LibreOfficeConverter converter;
    const OfficeFilesConversion result = converter.convertFiles(jobs, "pdf", OfficeSuiteProgram::Writer);
    const OfficeConversion later = converter.convert(jobs[0].source, "docx", OfficeSuiteProgram::Writer);
    qunsetenv("FAKE_FAIL");
    EXPECT_EQ(recordedLines(fake).count("start"), 2);
    EXPECT_EQ(recordedLines(fake).indexOf("start", 1), recordedLines(fake).size() - 5);  // for the later call
    EXPECT_EQ(later.bytes.value_or("none"), QByteArray("План Титульный.odt"));
    EXPECT_EQ(result.written, (QStringList{jobs[0].target, jobs[1].target}));
    for (const int i : {0, 1}) EXPECT_EQ(testing::readBytes(jobs[i].target), QFileInfo(jobs[i].source).fileName().toUtf8());
    ASSERT_EQ(result.failures.size(), 2u);
    EXPECT_EQ(result.failures[0].source, jobs[2].source);
    EXPECT_TRUE(result.failures[0].message.startsWith("Файл не найден: ")) << result.failures[0].message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(jobs[2].target));
    EXPECT_EQ(result.failures[1].source, jobs[3].source);
    EXPECT_EQ(result.failures[1].reason, "source file could not be loaded");
    EXPECT_TRUE(result.failures[1].message.startsWith("LibreOffice не смог преобразовать файл "));
    EXPECT_EQ(testing::readBytes(jobs[3].target), QByteArray("earlier print"));
    EXPECT_TRUE(result.error.isEmpty());
}

// The kept profile keeps LibreOffice's own settings from run to run; the
// macro settings and the hidden input line are put back whatever a run left; a second run meanwhile
// gets a profile of its own.
TEST(OfficeConverter, ProfileIsKeptWithMacrosOffAndNeverShared) {
    const QByteArray macrosOff = withConverterSettings(QByteArray());
    EXPECT_TRUE(macrosOff.contains("MacroSecurityLevel\" oor:op=\"fuse\"><value>3"));
    EXPECT_TRUE(macrosOff.contains("<node oor:name=\"26100\" oor:op=\"replace\"><prop oor:name=\"Visible\" "
                                   "oor:op=\"fuse\"><value>false</value>"));
    const QByteArray written =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\">\n"
        "<item oor:path=\"/org.openoffice.Setup/L10N\"><prop oor:name=\"ooLocale\" oor:op=\"fuse\"><value>ru-RU</value></prop></item>\n"
        "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop oor:name=\"DisableMacrosExecution\" "
        "oor:op=\"fuse\"><value>false</value></prop></item>\n"
        "<item oor:path=\"/org.openoffice.Office.Views/Windows\"><node oor:name=\"26100\" oor:op=\"replace\">"
        "<prop oor:name=\"Visible\" oor:op=\"fuse\"><value>true</value></prop></node></item>\n"
        "</oor:items>\n";
    const QByteArray mended = withConverterSettings(written);
    EXPECT_TRUE(mended.contains("ooLocale"));
    EXPECT_TRUE(mended.contains("DisableMacrosExecution\" oor:op=\"fuse\"><value>true"));
    EXPECT_FALSE(mended.contains("<value>true</value></prop></node>"));
    EXPECT_EQ(mended.count("DisableMacrosExecution"), 1);
    EXPECT_EQ(withConverterSettings(mended), mended);
    EXPECT_EQ(withConverterSettings("not settings"), macrosOff);

    testing::TempHome home;
    LibreOfficeProfile first;
    QString error;
    ASSERT_TRUE(first.prepare(&error)) << error.toStdString();
    EXPECT_TRUE(first.persistent());
    EXPECT_EQ(first.folder(), LibreOfficeProfile::standardFolder());
    {
        LibreOfficeProfile second;
        EXPECT_FALSE(second.persistent());
        EXPECT_NE(second.folder(), first.folder());
        EXPECT_TRUE(second.prepare(&error));
    }
}

// Cancels once the second document is begun.
class CancelAtSecond final : public WorkProgress {
public:
    void beginStage(const QString& text, qint64) override { stages << text; }
    void advance(qint64 done) override { m_cancel = m_cancel || done >= 1; }
    bool cancelRequested() const override { return m_cancel; }
    QStringList stages;

private:
    bool m_cancel = false;
};

struct ThreeDocuments {
    QTemporaryDir dir;
    std::vector<OfficeFileJob> jobs;
    ThreeDocuments() {
        for (const QString name : {"a.odt", "b.odt", "c.odt"}) {
            testing::writeBytes(dir.filePath(name), name.toUtf8());
            jobs.push_back({dir.filePath(name), dir.filePath(name + ".pdf")});
        }
        testing::writeBytes(jobs[1].target, "earlier print");
    }
};

bool processGone(pid_t pid) {
    for (int i = 0; i < 100; ++i) {
        if (::kill(pid, 0) != 0) return true;
        // A killed child of another stays a zombie until it is reaped.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ")) return true;
        QThread::msleep(50);
    }
    return false;
}

// Cancel kills the worker; the documents it had finished are written, the
// one it was writing leaves its target as it was, and the next call starts a
// new worker.
TEST(OfficeConverter, CancelKeepsFinishedDocumentsDropsTheHalfWrittenOneAndRestarts) {
    testing::TempHome home;
    FakeOfficeWorker fake(kCopyingWorker);
    qputenv("FAKE_HALT", "d2");
    ThreeDocuments three;
    CancelAtSecond progress;
    LibreOfficeConverter converter;
    QElapsedTimer timer;
    timer.start();
    const OfficeFilesConversion result = converter.convertFiles(three.jobs, "pdf", OfficeSuiteProgram::Writer, progress);
    qunsetenv("FAKE_HALT");
    EXPECT_LT(timer.elapsed(), 20000);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.written, QStringList{three.jobs[0].target});
    EXPECT_EQ(testing::readBytes(three.jobs[1].target), QByteArray("earlier print"));
    EXPECT_FALSE(QFileInfo::exists(three.jobs[2].target));
    EXPECT_TRUE(result.failures.empty());
    EXPECT_EQ(progress.stages.first(), "Запуск LibreOffice...");
    EXPECT_TRUE(progress.stages.contains("Преобразование в формат pdf: b.odt")) << progress.stages.join('|').toStdString();
    const pid_t first = lastWorkerPid(fake);
    EXPECT_TRUE(processGone(first));

    const OfficeConversion next = converter.convert(three.jobs[2].source, "docx", OfficeSuiteProgram::Writer);
    EXPECT_EQ(next.bytes.value_or("none"), QByteArray("c.odt"));
    EXPECT_EQ(recordedLines(fake).count("start"), 2);
}

// A worker that dies in the middle of a document (LibreOffice crashed, or
// was killed) fails that document alone, in Russian, with nothing of it
// written; the next document gets a new worker.
TEST(OfficeConverter, AWorkerKilledMidConversionFailsItsDocumentAlone) {
    testing::TempHome home;
    FakeOfficeWorker fake(kCopyingWorker);
    qputenv("FAKE_HALT", "d2");
    ThreeDocuments three;
    // Kills the worker once it has half written the second document.
    class KillWhenHalting final : public WorkProgress {
    public:
        explicit KillWhenHalting(const FakeOfficeWorker& fake) : m_fake(fake) {}
        ~KillWhenHalting() override {
            if (m_killer.joinable()) m_killer.join();
        }
        void beginStage(const QString&, qint64) override {}
        void advance(qint64 done) override {
            if (done != 1 || m_killer.joinable()) return;
            m_killer = std::thread([this] {
                for (int i = 0; i < 200 && !recordedLines(m_fake).contains("halting"); ++i) QThread::msleep(50);
                ::kill(lastWorkerPid(m_fake), SIGKILL);
            });
        }
        bool cancelRequested() const override { return false; }

    private:
        const FakeOfficeWorker& m_fake;
        std::thread m_killer;
    } progress(fake);
    LibreOfficeConverter converter;
    const OfficeFilesConversion result = converter.convertFiles(three.jobs, "pdf", OfficeSuiteProgram::Writer, progress);
    qunsetenv("FAKE_HALT");
    EXPECT_FALSE(result.cancelled);
    EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_EQ(result.written, (QStringList{three.jobs[0].target, three.jobs[2].target}));
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].message,
              "LibreOffice аварийно завершил работу при преобразовании файла " +
                  QDir::toNativeSeparators(three.jobs[1].source));
    EXPECT_EQ(testing::readBytes(three.jobs[1].target), QByteArray("earlier print"));
    EXPECT_EQ(recordedLines(fake).count("start"), 2);
}

// A worker that dies in the middle of a document is started again once in a
// run for the documents left; a second death fails the document it died on
// and those left at once, with no third worker.
TEST(OfficeConverter, AWorkerThatDiesIsStartedAgainOnceForTheDocumentsLeft) {
    testing::TempHome home;
    FakeOfficeWorker fake(kCopyingWorker);
    QTemporaryDir dir;
    QStringList sources;
    std::vector<OfficeFileJob> jobs;
    for (const QString name : {"a.odt", "b.odt", "c.odt", "d.odt"}) {
        testing::writeBytes(dir.filePath(name), name.toUtf8());
        sources << dir.filePath(name);
        jobs.push_back({dir.filePath(name), dir.filePath(name + ".pdf")});
    }
    const auto crash = [&](const char* doing, int document) {
        return QStringLiteral("LibreOffice аварийно завершил работу при %1 файла %2")
            .arg(doing, QDir::toNativeSeparators(sources[document]));
    };
    const struct {
        const char* die;     // FAKE_DIE: the copies the worker dies on
        QList<int> written;  // the documents converted
        QList<int> failed;   // the documents failed alone
        int errorAt;         // the document the run's error names, -1 none
        int requests;        // the documents handed to a worker
        int starts;          // the workers started
    } cases[] = {
        {"d2", {0, 2, 3}, {1}, -1, 4, 2},
        {"d4", {0, 1, 2}, {3}, -1, 4, 1},
        {"d2 d3", {0}, {1}, 2, 3, 2},
        {"d2 d4", {0, 2}, {1}, 3, 4, 2},
        {"d1 d2", {}, {0}, 1, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.die);
        qputenv("FAKE_DIE", c.die);
        for (const OfficeFileJob& job : jobs) QFile::remove(job.target);
        QFile::remove(fake.file("record"));
        const OfficeFilesConversion converted = LibreOfficeConverter().convertFiles(jobs, "pdf", OfficeSuiteProgram::Writer);
        QStringList written;
        for (const int document : c.written) written << jobs[document].target;
        EXPECT_EQ(converted.written, written);
        ASSERT_EQ(converted.failures.size(), std::size_t(c.failed.size()));
        for (int i = 0; i < c.failed.size(); ++i) {
            EXPECT_EQ(converted.failures[i].message, crash("преобразовании", c.failed[i]));
        }
        EXPECT_EQ(converted.error, c.errorAt < 0 ? QString() : crash("преобразовании", c.errorAt));
        EXPECT_EQ(recordedLines(fake).count("start"), c.starts);
        EXPECT_EQ(recordedLines(fake).filter(QRegularExpression("^convert ")).size(), c.requests);

    }
    qunsetenv("FAKE_DIE");
}

TEST(OfficeConverter, KillsAWorkerThatOutlivesItsTimeOutWithWhatItStarted) {
    testing::TempHome home;
    FakeOfficeWorker fake(kCopyingWorker);
    qputenv("FAKE_HALT", "d1");
    ThreeDocuments three;
    QElapsedTimer timer;
    timer.start();
    const OfficeFilesConversion result =
        LibreOfficeConverter(500).convertFiles(three.jobs, "pdf", OfficeSuiteProgram::Writer);
    qunsetenv("FAKE_HALT");
    EXPECT_LT(timer.elapsed(), 20000);
    EXPECT_TRUE(result.written.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(three.jobs[0].target));
    EXPECT_EQ(result.error, QStringLiteral("LibreOffice не закончил работу за 0.5 с и был остановлен."));
    // The worker's whole group is gone, its hanging child too; a child killed
    // and left to a reaper that does not come (a container) has ended all the same.
    const pid_t group = lastWorkerPid(fake);
    ASSERT_GT(group, 0);
    for (int i = 0; i < 100 && testing::liveMembers(group) > 0; ++i) QThread::msleep(50);
    EXPECT_EQ(testing::liveMembers(group), 0);
}

// A worker that cannot start LibreOffice, or is no program at all.
TEST(OfficeConverter, AWorkerThatCannotStartIsReportedWithItsReason) {
    testing::TempHome home;
    QTemporaryDir dir;
    testing::writeBytes(dir.filePath("a.doc"), "x");
    const struct {
        QByteArray script;
        QString error;
    } cases[] = {
        {"printf 'failed\\tLibreOffice could not be started from /x\\n'\nexit 1\n",
         "Не удается запустить LibreOffice: LibreOffice could not be started from /x"},
        {"exit 3\n", "Не удается запустить LibreOffice: программа "},
    };
    for (const auto& c : cases) {
        FakeOfficeWorker fake(c.script);
        const OfficeConversion result =
            LibreOfficeConverter().convert(dir.filePath("a.doc"), "docx", OfficeSuiteProgram::Writer);
        EXPECT_FALSE(result.bytes);
        EXPECT_FALSE(result.converterMissing);
        EXPECT_TRUE(result.error.startsWith(c.error)) << result.error.toStdString();
    }
    FakeOfficeWorker fake(kCopyingWorker);
    qputenv("VEREDAN_OFFICE_WORKER", "/nonexistent/worker");
    const OfficeConversion result = LibreOfficeConverter().convert(dir.filePath("a.doc"), "docx", OfficeSuiteProgram::Writer);
    EXPECT_TRUE(result.error.startsWith("Не удается запустить LibreOffice (/nonexistent/worker)")) << result.error.toStdString();
}

// Two editors at once: each has its own worker in its own profile, and both
// get their documents.
TEST(OfficeConverter, TwoEditorsConvertAtOnceEachWithItsOwnWorkerAndProfile) {
    testing::TempHome home;
    FakeOfficeWorker fake(kCopyingWorker);
    ThreeDocuments three;
    LibreOfficeConverter first;
    LibreOfficeConverter second;
    OfficeFilesConversion firstResult;
    OfficeFilesConversion secondResult;
    std::vector<OfficeFileJob> secondJobs{{three.jobs[2].source, three.dir.filePath("second.pdf")}};
    std::thread other([&] { secondResult = second.convertFiles(secondJobs, "pdf", OfficeSuiteProgram::Writer); });
    firstResult = first.convertFiles({three.jobs[0]}, "pdf", OfficeSuiteProgram::Writer);
    other.join();
    EXPECT_EQ(firstResult.written, QStringList{three.jobs[0].target});
    EXPECT_EQ(secondResult.written, QStringList{secondJobs[0].target});
    const QStringList lines = recordedLines(fake);
    const QStringList profiles = lines.filter(QRegularExpression("^file://"));
    ASSERT_EQ(profiles.size(), 2) << lines.join('|').toStdString();
    EXPECT_NE(profiles[0], profiles[1]);
    EXPECT_TRUE(profiles.contains(QUrl::fromLocalFile(LibreOfficeProfile::standardFolder()).toString()));
    EXPECT_EQ(lines.filter(QRegularExpression("^pid ")).removeDuplicates(), 0);
}

}  // namespace
}  // namespace veredan
