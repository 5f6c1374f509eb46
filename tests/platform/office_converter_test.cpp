#include <gtest/gtest.h>

#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include "platform/office/libreoffice_profile.h"
#include "platform/office/office_converter.h"
#include "platform/fake_soffice.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::FakeSoffice;
using testing::kCopyingSoffice;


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

QStringList recordedStarts(const FakeSoffice& fake) {
    return QString::fromUtf8(testing::readBytes(fake.file("record"))).split("start\n", Qt::SkipEmptyParts);
}

TEST(OfficeConverter, RunsOnAsciiCopiesInItsOwnProfileWithoutMacros) {
    testing::TempHome home;
    FakeSoffice fake(kCopyingSoffice);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Шаблон чертежа; rm -rf.dot"));
    testing::writeBytes(source, "original");
    LibreOfficeConverter converter;
    const OfficeConversion result = converter.convert(source, "docx", OfficeSuiteProgram::Writer);
    ASSERT_TRUE(result.bytes) << result.error.toStdString();
    EXPECT_EQ(*result.bytes, QByteArray("original"));
    EXPECT_EQ(testing::readBytes(source), QByteArray("original"));

    const QStringList args = recordedStarts(fake).value(0).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(args.size(), 9);
    EXPECT_EQ(args.mid(0, 3), (QStringList{"--headless", "--norestore", "--nolockcheck"}));
    EXPECT_EQ(args[3], "-env:UserInstallation=" + QUrl::fromLocalFile(LibreOfficeProfile::standardFolder()).toString());
    EXPECT_TRUE(LibreOfficeProfile::standardFolder().startsWith(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME") + "/")));
    EXPECT_EQ(args.mid(4, 2), (QStringList{"--convert-to", "docx"}));
    EXPECT_TRUE(args[8].endsWith("/in/d1.dot")) << args[8].toStdString();
    const QByteArray profile =
        testing::readBytes(LibreOfficeProfile::standardFolder() + "/user/registrymodifications.xcu");
    EXPECT_TRUE(profile.contains("DisableMacrosExecution\" oor:op=\"fuse\"><value>true"));
}

// One start converts every document; each converted file lands at its own
// target, and a source that is missing fails alone.
TEST(OfficeConverter, OneStartConvertsEveryDocumentToItsTarget) {
    testing::TempHome home;
    FakeSoffice fake(kCopyingSoffice);
    QTemporaryDir dir;
    std::vector<OfficeFileJob> jobs;
    for (const QString name : {"План Титульный.odt", "План Участок.odt", "нет такого.odt", "План ОКС.odt"}) {
        if (!name.startsWith("нет")) testing::writeBytes(dir.filePath(name), name.toUtf8());
        jobs.push_back({dir.filePath(name), dir.filePath("pdf/" + name + ".pdf")});
    }
    testing::writeBytes(jobs[1].target, "old");
    const OfficeFilesConversion result = LibreOfficeConverter().convertFiles(jobs, "pdf", OfficeSuiteProgram::Writer);
    EXPECT_EQ(recordedStarts(fake).size(), 1);
    EXPECT_EQ(result.written, (QStringList{jobs[0].target, jobs[1].target, jobs[3].target}));
    for (const int i : {0, 1, 3}) EXPECT_EQ(testing::readBytes(jobs[i].target), QFileInfo(jobs[i].source).fileName().toUtf8());
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].source, jobs[2].source);
    EXPECT_TRUE(result.failures[0].message.startsWith("Файл не найден: ")) << result.failures[0].message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(jobs[2].target));
    EXPECT_TRUE(result.error.isEmpty());
}

// The kept profile keeps LibreOffice's own settings from run to run; the
// macro settings are put back whatever a run left; a second run meanwhile
// gets a profile of its own.
TEST(OfficeConverter, ProfileIsKeptWithMacrosOffAndNeverShared) {
    const QByteArray macrosOff = withMacrosOff(QByteArray());
    EXPECT_TRUE(macrosOff.contains("MacroSecurityLevel\" oor:op=\"fuse\"><value>3"));
    const QByteArray written =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\">\n"
        "<item oor:path=\"/org.openoffice.Setup/L10N\"><prop oor:name=\"ooLocale\" oor:op=\"fuse\"><value>ru-RU</value></prop></item>\n"
        "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop oor:name=\"DisableMacrosExecution\" "
        "oor:op=\"fuse\"><value>false</value></prop></item>\n"
        "</oor:items>\n";
    const QByteArray mended = withMacrosOff(written);
    EXPECT_TRUE(mended.contains("ooLocale"));
    EXPECT_FALSE(mended.contains("<value>false</value>"));
    EXPECT_EQ(mended.count("DisableMacrosExecution"), 1);
    EXPECT_EQ(withMacrosOff(mended), mended);
    EXPECT_EQ(withMacrosOff("not settings"), macrosOff);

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

// Cancel kills soffice and what it started; the documents it had finished
// are written, the one it was writing leaves its target as it was.
TEST(OfficeConverter, CancelKeepsFinishedDocumentsAndDropsTheHalfWrittenOne) {
    testing::TempHome home;
    FakeSoffice fake(kCopyingSoffice);
    qputenv("FAKE_HALT", "d2");
    QTemporaryDir dir;
    std::vector<OfficeFileJob> jobs;
    for (const QString name : {"a.odt", "b.odt", "c.odt"}) {
        testing::writeBytes(dir.filePath(name), name.toUtf8());
        jobs.push_back({dir.filePath(name), dir.filePath(name + ".pdf")});
    }
    testing::writeBytes(jobs[1].target, "earlier print");
    // Cancel once the second document is begun.
    class CancelAtSecond final : public WorkProgress {
    public:
        void beginStage(const QString& text, qint64) override { stages << text; }
        void advance(qint64 done) override { m_cancel = m_cancel || done >= 1; }
        bool cancelRequested() const override { return m_cancel; }
        QStringList stages;

    private:
        bool m_cancel = false;
    } progress;
    QElapsedTimer timer;
    timer.start();
    const OfficeFilesConversion result =
        LibreOfficeConverter().convertFiles(jobs, "pdf", OfficeSuiteProgram::Writer, progress);
    qunsetenv("FAKE_HALT");
    EXPECT_LT(timer.elapsed(), 20000);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.written, QStringList{jobs[0].target});
    EXPECT_EQ(testing::readBytes(jobs[1].target), QByteArray("earlier print"));
    EXPECT_FALSE(QFileInfo::exists(jobs[2].target));
    EXPECT_TRUE(result.failures.empty());
    EXPECT_TRUE(progress.stages.contains("Преобразование в формат pdf: b.odt")) << progress.stages.join('|').toStdString();
}

TEST(OfficeConverter, ReportsAFailedConversionWithItsExitCodeAndLastErrorLine) {
    FakeSoffice fake("echo 'loading' >&2\necho 'Error: source file could not be loaded' >&2\nexit 3\n");
    QTemporaryDir dir;
    testing::writeBytes(dir.filePath("a.xls"), "x");
    const OfficeConversion result = LibreOfficeConverter().convert(dir.filePath("a.xls"), "xlsx", OfficeSuiteProgram::Calc);
    EXPECT_FALSE(result.bytes);
    EXPECT_FALSE(result.converterMissing);
    EXPECT_TRUE(result.error.contains("(код завершения 3): Error: source file could not be loaded"))
        << result.error.toStdString();
}

TEST(OfficeConverter, KillsAConversionThatOutlivesItsTimeOutWithWhatItStarted) {
    FakeSoffice fake("sleep 60 &\necho $! > \"$FAKE_RECORD\"\nwait\n");
    QTemporaryDir dir;
    testing::writeBytes(dir.filePath("a.doc"), "x");
    QElapsedTimer timer;
    timer.start();
    const OfficeConversion result =
        LibreOfficeConverter(500).convert(dir.filePath("a.doc"), "docx", OfficeSuiteProgram::Writer);
    EXPECT_LT(timer.elapsed(), 20000);
    EXPECT_FALSE(result.bytes);
    EXPECT_TRUE(result.error.contains(QStringLiteral("остановлен"))) << result.error.toStdString();

    const pid_t child = pid_t(testing::readBytes(fake.file("record")).trimmed().toLongLong());
    ASSERT_GT(child, 0);
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) {
        gone = ::kill(child, 0) != 0;
        if (!gone) {
            // A killed child stays a zombie until init reaps it.
            QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
            gone = stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ");
        }
        if (!gone) QThread::msleep(50);
    }
    EXPECT_TRUE(gone);
}

}  // namespace
}  // namespace veredan
