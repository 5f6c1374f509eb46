#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include "platform/office/office_converter.h"
#include "platform/office/office_worker_folder.h"
#include "support/office_programs.h"
#include "support/temp_home.h"

// The office worker program run on its own, as the editor starts it. Kept
// out of the thread-checking program: starting a process through QProcess
// forks the test process, which that checker does not allow.
namespace veredan {
namespace {

using office_worker::whyNotWorkerFolder;

std::string local(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The worker program with its folder variable naming folder and TMPDIR the
// temporary folder; the arguments name LibreOffice's program folder and the
// profile. Started through recorded_worker with its arguments when they are
// given: the worker then finds a record of itself in the folder as it starts.
void startWorker(QProcess& worker, const QString& folder, const QString& temporary, const QString& libreOffice,
                 const QString& profile, const QStringList& recorded = {}) {
    const QStringList arguments{libreOffice, QUrl::fromLocalFile(profile).toString()};
    if (recorded.isEmpty()) {
        worker.setProgram(qEnvironmentVariable("VEREDAN_OFFICE_WORKER"));
        worker.setArguments(arguments);
    } else {
        worker.setProgram(VEREDAN_RECORDED_WORKER);
        worker.setArguments(recorded + QStringList{qEnvironmentVariable("VEREDAN_OFFICE_WORKER")} + arguments);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", temporary);
    environment.insert("VEREDAN_WORKER_TEMPORARY_FOLDER", folder);
    worker.setProcessEnvironment(environment);
    worker.start();
}

// A temporary folder with a worker's folder in it and decoys around it: each
// holds a plan, which must survive whatever worker is told the decoy is its own.
struct Decoys {
    QTemporaryDir root;
    QString temporary = root.filePath("tmp");
    QString own = temporary + "/veredan-office-own";

    struct Decoy {
        const char* what;
        QString path;
    };
    std::vector<Decoy> decoys;

    Decoys() {
        folder(own, 0700);
        testing::writeBytes(temporary + "/plan.vrd", "plan");
        const QString real = folder(temporary + "/veredan-office-real", 0700);
        QFile::link(real, temporary + "/veredan-office-link");
        decoys = {
            {"the temporary folder itself, spelled with a trailing slash", temporary + "/"},
            {"the temporary folder itself", temporary},
            {"a home folder", folder(root.filePath("home/user"), 0700)},
            {"a folder of a mode others may enter", folder(temporary + "/veredan-office-wide", 0755)},
            {"a folder of another name", folder(temporary + "/plans", 0700)},
            {"a link to a worker's folder", temporary + "/veredan-office-link"},
            {"a folder not directly in the temporary folder", folder(temporary + "/sub/veredan-office-deep", 0700)},
            {"a name that is only the prefix", folder(temporary + "/veredan-office-", 0700)},
            {"a relative path", "tmp/veredan-office-own"},
        };
        const QString file = temporary + "/veredan-office-file";
        testing::writeBytes(file, "plan");
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        decoys.push_back({"a file", file});
        // Another user's folder: only root can give one away.
        if (::geteuid() == 0) {
            const QString theirs = folder(temporary + "/veredan-office-theirs", 0700);
            if (::chown(local(theirs).c_str(), 12345, 12345) == 0) decoys.push_back({"another user's folder", theirs});
        }
    }
    // A folder of the mode with a plan in it.
    static QString folder(const QString& path, mode_t mode) {
        testing::writeBytes(path + "/plan.vrd", "plan");
        ::chmod(local(path).c_str(), mode);
        return path;
    }
    // Whether the decoy is whole: the plan in it (or the file itself) is there.
    static bool whole(const QString& path) {
        const QFileInfo info(path);
        return info.isFile() ? testing::readBytes(path) == "plan" : QFileInfo::exists(path + "/plan.vrd");
    }
};

// The worker run with its folder variable naming folder, and no LibreOffice
// where it is told to look, so it says so and ends at once: what it said on
// its error output. recordedAs: the arguments of recorded_worker, none to
// start the worker itself.
QString runWorkerWithoutOffice(const Decoys& decoys, const QString& folder, const QStringList& recordedAs) {
    QTemporaryDir other;
    QProcess worker;
    worker.setWorkingDirectory(decoys.root.path());
    startWorker(worker, folder, decoys.temporary, other.filePath("no-libreoffice"), other.filePath("profile"), recordedAs);
    EXPECT_TRUE(worker.waitForFinished(30000));
    EXPECT_TRUE(worker.readAllStandardOutput().startsWith("failed\t"));
    return QString::fromUtf8(worker.readAllStandardError());
}

// Only a worker's folder passes the guard: directly in the temporary folder
// (by its real path), of the worker's name, the user's own, of mode 0700 and
// no link. Whatever the variable names otherwise, the worker leaves it whole
// and says so, also where the names would match as text.
TEST(OfficeWorkerProgram, OnlyTheWorkersOwnFolderPassesItsGuard) {
    Decoys decoys;
    const std::string temporary = local(decoys.temporary);
    EXPECT_EQ(whyNotWorkerFolder(local(decoys.own), temporary), "");
    // The temporary folder reached through a link, or spelled with "..": the same folder by its real path.
    QFile::link(decoys.temporary, decoys.root.filePath("linked-tmp"));
    EXPECT_EQ(whyNotWorkerFolder(local(decoys.own), local(decoys.root.filePath("linked-tmp"))), "");
    EXPECT_EQ(whyNotWorkerFolder(local(decoys.temporary + "/sub/../veredan-office-own"), temporary), "");
    // The folders no worker is ever told about: they are only judged, never handed to a worker.
    for (const char* path : {"", "/", "//", "/tmp/", "/tmp", "/tmp//", "/root", "/home"}) {
        EXPECT_NE(whyNotWorkerFolder(path, "/tmp"), "") << path;
        EXPECT_NE(whyNotWorkerFolder(path, temporary), "") << path;
    }
    for (const Decoys::Decoy& decoy : decoys.decoys) {
        SCOPED_TRACE(decoy.what);
        EXPECT_NE(whyNotWorkerFolder(local(decoy.path), temporary), "");
    }

    // The worker run with each: no LibreOffice there, so it says so and ends,
    // removing the folder it was named only when it is its own, a worker's
    // folder under a record of the worker itself.
    for (const Decoys::Decoy& decoy : decoys.decoys) {
        SCOPED_TRACE(decoy.what);
        const QString said = runWorkerWithoutOffice(decoys, decoy.path, {});
        EXPECT_TRUE(Decoys::whole(QDir(decoys.root.path()).filePath(decoy.path)));
        EXPECT_TRUE(said.contains("is not the worker's own and is left as it is")) << said.toStdString();
    }
    EXPECT_TRUE(Decoys::whole(decoys.temporary + "/veredan-office-real"));
    EXPECT_FALSE(runWorkerWithoutOffice(decoys, decoys.own, {"this", "own"}).contains("left as it is"));
    EXPECT_FALSE(QFileInfo::exists(decoys.own));
    EXPECT_TRUE(Decoys::whole(decoys.temporary));
}

// A worker's folder that passes the guard is still removed only when its
// record names the worker ending: its number and start on this host. A
// user's own folder of the worker's name, a folder whose record is not (yet)
// there, is none, nor another worker's, nor one recorded on another host
// that shares the temporary folder: each is left whole, and the worker says why.
TEST(OfficeWorkerProgram, AWorkersFolderIsRemovedOnlyWhenItsRecordNamesTheWorker) {
    const std::string otherProcess = office_worker::recordLine(office_worker::recordOfProcess(::getpid()));
    const struct {
        const char* what;
        QByteArray record;        // written before the worker starts; null: none
        QStringList recordedAs;   // the worker's own record, written as it starts (recorded_worker)
        const char* reason;
    } cases[] = {
        {"a user's own folder without a record", QByteArray(), {}, "holds no record"},
        {"a garbled record", "garbage\n", {}, "holds no record"},
        {"a record cut short", QByteArray::fromStdString(otherProcess).chopped(1), {}, "holds no record"},
        {"a record too long", QByteArray(4096, '7') + "\n", {}, "holds no record"},
        {"another process's record", QByteArray::fromStdString(otherProcess), {}, "another process"},
        {"the worker's record without a host", QByteArray(), {"none", "own"}, "names no host"},
        {"the worker's record of another host", QByteArray(), {"elsewhere", "own"}, "another host (elsewhere)"},
        {"the worker's number with a later start", QByteArray(), {"this", "later"}, "another process"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Decoys decoys;
        const QString mine = decoys.temporary + "/veredan-office-mine";
        Decoys::folder(mine, 0700);
        if (!c.record.isNull()) testing::writeBytes(mine + "/worker-process", c.record);
        const QString said = runWorkerWithoutOffice(decoys, mine, c.recordedAs);
        EXPECT_TRUE(Decoys::whole(mine));
        EXPECT_TRUE(said.contains("is not the worker's own and is left as it is")) << said.toStdString();
        EXPECT_TRUE(said.contains(c.reason)) << said.toStdString();
    }
}

// A worker told no folder of its own removes none: TMPDIR alone (the worker
// run by hand) is the system's.
TEST(OfficeWorkerProgram, AWorkerNamedNoFolderRemovesNone) {
    Decoys decoys;
    QProcess worker;
    worker.setProgram(qEnvironmentVariable("VEREDAN_OFFICE_WORKER"));
    worker.setArguments({decoys.root.filePath("no-libreoffice"), QUrl::fromLocalFile(decoys.root.filePath("profile")).toString()});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", decoys.own);
    environment.remove("VEREDAN_WORKER_TEMPORARY_FOLDER");
    worker.setProcessEnvironment(environment);
    worker.start();
    ASSERT_TRUE(worker.waitForFinished(30000));
    EXPECT_TRUE(Decoys::whole(decoys.own));
}

// Whether the process catches the signal (its handler is set): /proc tells.
bool catches(qint64 pid, int signal) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("SigCgt:")) continue;
        bool ok = false;
        const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
        return ok && (mask & (1ULL << (signal - 1))) != 0;
    }
    return false;
}

// SIGTERM and SIGHUP (the end of the desktop session) end the real worker
// with its folder and what LibreOffice put there, while LibreOffice starts
// and once it waits for work.
TEST(OfficeWorkerProgramIntegration, AnEndSignalRemovesTheWorkersFolder) {
    VEREDAN_NEEDS_OFFICE_PROGRAMS(testing::OfficeProgram::LibreOffice);
    testing::TempHome home;
    const QString libreOffice = QFileInfo(QFileInfo(LibreOfficeConverter::findSoffice()).canonicalFilePath()).absolutePath();
    const struct {
        const char* when;
        int signal;
        bool ready;
    } cases[] = {
        {"SIGTERM while LibreOffice starts", SIGTERM, false},
        {"SIGTERM once LibreOffice waits for work", SIGTERM, true},
        {"SIGHUP once LibreOffice waits for work", SIGHUP, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        Decoys decoys;
        testing::writeBytes(decoys.own + "/lu1234abcd.tmp/file", "LibreOffice's");
        QProcess worker;
        startWorker(worker, decoys.own, decoys.temporary, libreOffice, decoys.root.filePath("profile"));
        ASSERT_TRUE(worker.waitForStarted(30000));
        QElapsedTimer timer;
        timer.start();
        while (!catches(worker.processId(), c.signal) && timer.elapsed() < 30000) QThread::msleep(5);
        ASSERT_TRUE(catches(worker.processId(), c.signal));
        // As the editor records a worker it has started.
        ASSERT_TRUE(office_worker::writeRecord(local(decoys.own), office_worker::recordOfProcess(worker.processId())));
        QByteArray said;
        while (c.ready && !said.startsWith("ready") && timer.elapsed() < 120000) {
            worker.waitForReadyRead(1000);
            said += worker.readAllStandardOutput();
        }
        if (c.ready) {
            ASSERT_TRUE(said.startsWith("ready")) << said.toStdString();
        }
        ::kill(pid_t(worker.processId()), c.signal);
        ASSERT_TRUE(worker.waitForFinished(30000));
        EXPECT_EQ(worker.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(worker.exitCode(), 128 + c.signal);
        EXPECT_FALSE(QFileInfo::exists(decoys.own));
        EXPECT_TRUE(Decoys::whole(decoys.temporary + "/veredan-office-real"));
    }
}

}  // namespace
}  // namespace veredan
