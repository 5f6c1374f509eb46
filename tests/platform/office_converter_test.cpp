#include <gtest/gtest.h>

#include <signal.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "platform/office/office_converter.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

// Points VEREDAN_SOFFICE at a fake program for the life of the object.
class FakeSoffice {
public:
    explicit FakeSoffice(const QByteArray& script) {
        m_path = m_dir.filePath("soffice");
        testing::writeBytes(m_path, "#!/bin/sh\n" + script);
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("VEREDAN_SOFFICE", m_path.toLocal8Bit());
        qputenv("FAKE_RECORD", m_dir.filePath("record").toLocal8Bit());
    }
    ~FakeSoffice() {
        qunsetenv("VEREDAN_SOFFICE");
        qunsetenv("FAKE_RECORD");
    }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

TEST(OfficeConverter, WithoutLibreOfficeNamesThePackageToInstall) {
    qputenv("VEREDAN_SOFFICE", "/nonexistent/soffice");
    QTemporaryDir dir;
    testing::writeBytes(dir.filePath("a.doc"), "x");
    LibreOfficeConverter converter;
    const OfficeConversion writer = converter.convert(dir.filePath("a.doc"), "docx", OfficeSuiteProgram::Writer);
    const OfficeConversion calc = converter.convert(dir.filePath("a.doc"), "xlsx", OfficeSuiteProgram::Calc);
    qunsetenv("VEREDAN_SOFFICE");
    EXPECT_TRUE(writer.converterMissing);
    EXPECT_FALSE(writer.bytes);
    EXPECT_EQ(writer.error, QStringLiteral("Для этой операции нужен LibreOffice. Установите пакет libreoffice-writer-nogui"));
    EXPECT_TRUE(calc.error.endsWith("libreoffice-calc-nogui"));
}

TEST(OfficeConverter, RunsOnAnAsciiCopyWithAPrivateProfileWithoutMacros) {
    FakeSoffice fake(
        "printf '%s\\n' \"$@\" > \"$FAKE_RECORD\"\n"
        "prev=''\n"
        "for a in \"$@\"; do\n"
        "  case \"$a\" in -env:UserInstallation=file://*) cp \"${a#-env:UserInstallation=file://}/user/registrymodifications.xcu\" \"$FAKE_RECORD.xcu\";; esac\n"
        "  if [ \"$prev\" = --outdir ]; then out=\"$a\"; fi\n"
        "  prev=\"$a\"\n"
        "done\n"
        "printf converted > \"$out/source.docx\"\n");
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Шаблон чертежа; rm -rf.dot"));
    testing::writeBytes(source, "original");
    LibreOfficeConverter converter;
    const OfficeConversion result = converter.convert(source, "docx", OfficeSuiteProgram::Writer);
    ASSERT_TRUE(result.bytes) << result.error.toStdString();
    EXPECT_EQ(*result.bytes, QByteArray("converted"));
    EXPECT_EQ(testing::readBytes(source), QByteArray("original"));

    const QStringList args = QString::fromUtf8(testing::readBytes(fake.file("record"))).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(args.size(), 9);
    EXPECT_EQ(args.mid(0, 3), (QStringList{"--headless", "--norestore", "--nolockcheck"}));
    EXPECT_TRUE(args[3].startsWith("-env:UserInstallation=file:///"));
    EXPECT_EQ(args.mid(4, 2), (QStringList{"--convert-to", "docx"}));
    EXPECT_TRUE(args[8].endsWith("/source.dot")) << args[8].toStdString();
    const QByteArray profile = testing::readBytes(fake.file("record.xcu"));
    EXPECT_TRUE(profile.contains("DisableMacrosExecution\" oor:op=\"fuse\"><value>true"));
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
