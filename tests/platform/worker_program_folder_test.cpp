#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUrl>

#include "support/temp_home.h"

// The office worker program run on its own, as the editor starts it. Kept
// out of the thread-checking program: starting a process through QProcess
// forks the test process, which that checker does not allow.
namespace veredan {
namespace {

// The worker itself removes the folder named as its own when it ends, so an
// editor that is killed leaves nothing there either; a TMPDIR alone (the
// worker run by hand) is not taken for its own.
TEST(OfficeWorkerProgram, TheWorkerRemovesItsOwnTemporaryFolderAtItsEnd) {
    QTemporaryDir dir;
    const QString own = dir.filePath("veredan-office-own");
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "named as its own" : "TMPDIR alone");
        testing::writeBytes(own + "/lu5678efgh.tmp/file", "profile");
        QProcess worker;
        worker.setProgram(qEnvironmentVariable("VEREDAN_OFFICE_WORKER"));
        // No LibreOffice there: the worker answers so and ends.
        worker.setArguments({dir.filePath("no-libreoffice"), QUrl::fromLocalFile(dir.filePath("profile")).toString()});
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", own);
        if (named) environment.insert("VEREDAN_WORKER_TEMPORARY_FOLDER", own);
        else environment.remove("VEREDAN_WORKER_TEMPORARY_FOLDER");
        worker.setProcessEnvironment(environment);
        worker.start();
        ASSERT_TRUE(worker.waitForStarted(30000));
        // Its input stays open: the worker ends because LibreOffice failed to
        // start, after it has said so (its input closing would end it at once).
        ASSERT_TRUE(worker.waitForFinished(30000));
        EXPECT_TRUE(worker.readAllStandardOutput().startsWith("failed\t"));
        EXPECT_EQ(QFileInfo::exists(own), !named);
    }
}

}  // namespace
}  // namespace veredan
