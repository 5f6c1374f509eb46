#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <string>

#include "platform/office/office_worker_folder.h"
#include "platform/process_info.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using office_worker::WorkerRecord;

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Every record is written as one line and read back as it was, whatever its
// host is called: blanks, line feeds, '%' and bytes beyond ASCII included.
TEST(OfficeWorkerRecord, IsOneLineReadBackAsItWasWritten) {
    const WorkerRecord records[] = {
        {4242, 123456, std::string("build-host")},
        {1, 0, std::string("h")},
        {2147483647, std::nullopt, std::string("no ticks")},
        {77, 9, std::string("a host with blanks\nand a line feed, 100% \\ \t\r")},
        {77, 9, std::string("\xd1\x85\xd0\xbe\xd1\x81\xd1\x82")},
        {77, 9, std::string(255, 'x')},
        {77, 9, std::nullopt},
        {77, std::nullopt, std::nullopt},
    };
    for (const WorkerRecord& record : records) {
        const std::string line = office_worker::recordLine(record);
        SCOPED_TRACE(line);
        EXPECT_EQ(line.find('\n'), line.size() - 1);
        EXPECT_EQ(office_worker::parseRecord(line), std::optional<WorkerRecord>(record));
    }
    EXPECT_EQ(office_worker::recordLine({4242, 123456, std::string("my host")}), "4242 123456 my%20host\n");
    EXPECT_EQ(office_worker::recordLine({4242, std::nullopt, std::string("h")}), "4242 - h\n");
}

// The records older editors wrote name no host; whatever else a record file
// holds is none: too long, not one whole line, missing or extra fields,
// numbers no process has, broken escapes.
TEST(OfficeWorkerRecord, OlderRecordsNameNoHostAndHostileOnesAreNone) {
    const struct {
        std::string text;
        std::optional<WorkerRecord> read;
    } cases[] = {
        {"4242 123456\n", WorkerRecord{4242, 123456, std::nullopt}},
        {"4242\n", WorkerRecord{4242, std::nullopt, std::nullopt}},
        {"4242 -\n", WorkerRecord{4242, std::nullopt, std::nullopt}},
        {"4242 1 %41b\n", WorkerRecord{4242, 1, std::string("Ab")}},
        {"", std::nullopt},
        {"\n", std::nullopt},
        {"4242 1 host", std::nullopt},
        {"4242 1 host\nmore\n", std::nullopt},
        {"4242 1 host\r\n", std::nullopt},
        {std::string("4242 1 ho\0st\n", 13), std::nullopt},
        {"4242 1 host extra\n", std::nullopt},
        {"4242  1 host\n", std::nullopt},
        {" 4242 1 host\n", std::nullopt},
        {"4242 1 \n", std::nullopt},
        {"4242 \n", std::nullopt},
        {"x 1 host\n", std::nullopt},
        {"+4242 1 host\n", std::nullopt},
        {"-4242 1 host\n", std::nullopt},
        {"0 1 host\n", std::nullopt},
        {"2147483648 1 host\n", std::nullopt},
        {"99999999999999999999999 1 host\n", std::nullopt},
        {"4242 -1 host\n", std::nullopt},
        {"4242 1x host\n", std::nullopt},
        {"4242 99999999999999999999999 host\n", std::nullopt},
        {"4242 1 %4\n", std::nullopt},
        {"4242 1 %zz\n", std::nullopt},
        {"4242 1 100%\n", std::nullopt},
        {"4242 1 " + std::string(256, 'x') + "\n", std::nullopt},
        {std::string(5000, '1') + "\n", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(office_worker::parseRecord(c.text), c.read) << c.text;
    }
}

// A record is the worker's own only when it names this host and the worker's
// process: its number and its start, or no start known on either side.
TEST(OfficeWorkerRecord, NamesTheWorkerOnlyByItsHostNumberAndStart) {
    const WorkerRecord own{4242, 1000, std::string("here")};
    const struct {
        const char* what;
        std::optional<WorkerRecord> recorded;
        WorkerRecord process;
        bool named;
    } cases[] = {
        {"the same", own, own, true},
        {"no start on either side", WorkerRecord{4242, std::nullopt, std::string("here")},
         WorkerRecord{4242, std::nullopt, std::string("here")}, true},
        {"no record", std::nullopt, own, false},
        {"a record without a host", WorkerRecord{4242, 1000, std::nullopt}, own, false},
        {"another host", WorkerRecord{4242, 1000, std::string("there")}, own, false},
        {"a host unknown here", own, WorkerRecord{4242, 1000, std::nullopt}, false},
        {"another number", WorkerRecord{4243, 1000, std::string("here")}, own, false},
        {"another start", WorkerRecord{4242, 1001, std::string("here")}, own, false},
        {"no start recorded", WorkerRecord{4242, std::nullopt, std::string("here")}, own, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(office_worker::whyNotRecordOf(c.recorded, c.process).empty(), c.named) << c.what;
    }
    const WorkerRecord me = office_worker::recordOfProcess(::getpid());
    EXPECT_EQ(me.startTicks, std::optional<long long>(ProcessOfThisComputer(::getpid()).startTicks));
    ASSERT_TRUE(me.host);
    EXPECT_EQ(*me.host, office_worker::thisHost());
    EXPECT_FALSE(me.host->empty());
}

// The record is written once, whole, for the user alone, and never over a
// file already there; what lies in its place and is no regular file of a
// record (a link, a pipe that would block, a large file) reads as none.
TEST(OfficeWorkerRecord, IsWrittenOnceAndReadOnlyFromARegularFile) {
    QTemporaryDir folder;
    const std::string path = localPath(folder.path());
    const WorkerRecord record{4242, 1000, std::string("here")};
    ASSERT_TRUE(office_worker::writeRecord(path, record));
    EXPECT_EQ(office_worker::readRecord(path), std::optional<WorkerRecord>(record));
    struct stat status{};
    ASSERT_EQ(::stat((path + "/worker-process").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_FALSE(office_worker::writeRecord(path, {1, 1, std::string("there")}));
    EXPECT_EQ(office_worker::readRecord(path), std::optional<WorkerRecord>(record));

    QTemporaryDir elsewhere;
    testing::writeBytes(elsewhere.filePath("record"), "4242 1000 here\n");
    const struct {
        const char* what;
        std::function<void(const QString& file)> make;
    } hostile[] = {
        {"a link to a record", [&](const QString& file) { QFile::link(elsewhere.filePath("record"), file); }},
        {"a pipe", [](const QString& file) { ::mkfifo(localPath(file).c_str(), 0600); }},
        {"a large file", [](const QString& file) { testing::writeBytes(file, QByteArray(1 << 20, '1') + "\n"); }},
        {"a folder", [](const QString& file) { QDir().mkpath(file); }},
    };
    for (const auto& c : hostile) {
        QTemporaryDir other;
        c.make(other.filePath("worker-process"));
        EXPECT_EQ(office_worker::readRecord(localPath(other.path())), std::nullopt) << c.what;
        EXPECT_FALSE(office_worker::writeRecord(localPath(other.path()), record)) << c.what;
    }
    EXPECT_EQ(office_worker::readRecord(localPath(elsewhere.filePath("none"))), std::nullopt);
}

}  // namespace
}  // namespace veredan
