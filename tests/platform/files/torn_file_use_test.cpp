// A file whose rewrite in place was cut short is never read nor written torn:
// every reader and writer of the program's files first finishes or undoes
// the rewrite, and tells what it found; a file that cannot be made whole is
// refused.
#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <sys/stat.h>

#include "platform/files/rewrite_record.h"
#include "platform/text_file.h"
#include "platform/text_file_lines.h"
#include "support/temp_home.h"
#include "support/torn_rewrite.h"

namespace veredan {
namespace {

using testing::readBytes;
using testing::rewriteFilesBeside;

const QByteArray kBefore = QByteArray("old line\r\n").repeated(4);
const QByteArray kAfter = QByteArray("new line\r\n").repeated(6);

// What a reader handed back, its lines joined again with CR LF.
struct ReadBack {
    bool ok = false;
    QByteArray content;
    QString error;
    FileNotice notice;
};

QByteArray joinedLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) bytes += line.toLatin1() + "\r\n";
    return bytes;
}

// The system's calls with a short wait for a lock another holds: a rewrite under way is told as soon.
class ShortWait final : public FileCalls {
public:
    qint64 lockWaitMilliseconds() const override { return 20; }
};
const ShortWait kShortWait;

ReadBack readAsBytes(const QString& path) {
    const FileBytesRead read = readFileBytes(path, 1024 * 1024, kShortWait);
    return {read.ok, read.bytes, read.error, read.notice};
}

ReadBack readAsText(const QString& path) {
    const TextFileRead read = readTextFile(path, 512LL * 1024 * 1024, kShortWait);
    return {read.ok, joinedLines(read.lines), read.error, read.notice};
}

ReadBack readLineByLine(const QString& path) {
    TextFileLines file(path, 1024 * 1024, kShortWait);
    QStringList lines;
    for (QString line; file.next(line);) lines << line;
    return {file.ok(), joinedLines(lines), file.error(), file.notice()};
}

// How the file is left before it is read or written.
enum class TornState {
    Torn,            // torn, its record ready and both contents whole beside it
    BeyondRepair,    // torn, neither content whole anywhere
    BeingRewritten,  // torn, and a rewrite of it holds it this moment
    ReadOnlyTorn,    // torn, and no user may write it
};

const char* tornStateName(TornState left) {
    switch (left) {
    case TornState::Torn: return "torn";
    case TornState::BeyondRepair: return "torn beyond repair";
    case TornState::BeingRewritten: return "being rewritten";
    case TornState::ReadOnlyTorn: return "torn and read-only";
    }
    return "";
}

void leaveFile(const QString& path, TornState left) {
    if (left == TornState::BeyondRepair) {
        testing::tearRewriteBeyondRepair(path, kBefore, kAfter);
        return;
    }
    testing::tearRewrite(path, kBefore, kAfter);
    if (left == TornState::ReadOnlyTorn) {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    }
}

// Each reader finishes the rewrite first and reads the whole new content,
// or, where the file may not be written, reads that content from beside it;
// a file being rewritten, or torn beyond repair, is not read at all, and the
// read fails with what the user is told.
TEST(TornFileUse, EachReaderReadsTheWholeContentOrNothing) {
    const std::pair<const char*, std::function<ReadBack(const QString&)>> readers[] = {
        {"readFileBytes", readAsBytes},
        {"readTextFile", readAsText},
        {"TextFileLines", readLineByLine},
    };
    for (const auto& [readerName, read] : readers) {
        for (const TornState left : {TornState::Torn, TornState::BeyondRepair, TornState::BeingRewritten, TornState::ReadOnlyTorn}) {
            SCOPED_TRACE(std::string(readerName) + ", " + tornStateName(left));
            testing::TempHome home;
            const QString path = home.file("listvrd.txt");
            leaveFile(path, left);
            const QByteArray torn = readBytes(path);
            std::optional<testing::RewriteUnderWay> rewriting;
            if (left == TornState::BeingRewritten) rewriting.emplace(path);

            const ReadBack got = read(path);

            EXPECT_FALSE(got.notice.isEmpty());
            const bool refused = left == TornState::BeyondRepair || left == TornState::BeingRewritten;
            EXPECT_EQ(got.notice.refused, refused);
            EXPECT_EQ(got.ok, !refused) << got.error.toStdString();
            if (refused) {
                EXPECT_EQ(got.error, got.notice.text);
                EXPECT_TRUE(got.content.isEmpty());
                EXPECT_EQ(readBytes(path), torn);
                continue;
            }
            EXPECT_EQ(got.content, kAfter);
            if (left == TornState::Torn) {
                EXPECT_EQ(readBytes(path), kAfter);
                EXPECT_EQ(rewriteFilesBeside(path), QStringList());
                // Once finished, nothing is left to tell.
                EXPECT_TRUE(read(path).notice.isEmpty());
            } else {
                EXPECT_EQ(readBytes(path), torn);
            }
        }
    }
}

// What a writer did.
struct WriteBack {
    bool ok = false;
    QString error;
    FileNotice notice;
    bool targetReadOnly = false;
};

const QStringList kWrittenLines = {QStringLiteral("written")};

WriteBack writeAsBytes(const QString& path) {
    const FileBytesWrite written = writeFileBytes(path, joinedLines(kWrittenLines), kShortWait);
    return {written.ok, written.error, written.notice, false};
}

WriteBack writeAsText(const QString& path) {
    const TextFileWrite written = writeTextFile(path, kWrittenLines, BackupOldFile::Yes, kShortWait);
    return {written.ok, written.error, written.notice, written.targetReadOnly};
}

WriteBack appendBytes(const QString& path) {
    const FileBytesWrite written = appendFileBytes(path, joinedLines(kWrittenLines), kShortWait);
    return {written.ok, written.error, written.notice, false};
}

// Each writer finishes the rewrite first: the content it writes over, adds
// to or keeps as the backup is the whole new one, never the torn file. A
// file being rewritten, torn beyond repair or not to be written is left as
// it is, and the write fails with what the user is told.
TEST(TornFileUse, EachWriterFinishesTheRewriteBeforeItWritesOrLeavesTheFileAlone) {
    struct Writer {
        const char* name;
        std::function<WriteBack(const QString&)> write;
        QByteArray content;  // the file's content once written over a finished rewrite
        bool backedUp;
    };
    const Writer writers[] = {
        {"writeFileBytes", writeAsBytes, joinedLines(kWrittenLines), false},
        {"writeTextFile", writeAsText, joinedLines(kWrittenLines), true},
        {"appendFileBytes", appendBytes, kAfter + joinedLines(kWrittenLines), false},
    };
    for (const Writer& writer : writers) {
        for (const TornState left : {TornState::Torn, TornState::BeyondRepair, TornState::BeingRewritten, TornState::ReadOnlyTorn}) {
            SCOPED_TRACE(std::string(writer.name) + ", " + tornStateName(left));
            testing::TempHome home;
            const QString path = home.file("inivrd.txt");
            const QString backup = home.file("inivrd_bak.txt");
            leaveFile(path, left);
            const QByteArray torn = readBytes(path);
            std::optional<testing::RewriteUnderWay> rewriting;
            if (left == TornState::BeingRewritten) rewriting.emplace(path);

            const WriteBack got = writer.write(path);

            const bool written = left == TornState::Torn;
            if (left == TornState::BeingRewritten) {
                // The save under way holds the file's lock: this one waited its turn in vain, and wrote nothing.
                EXPECT_FALSE(got.ok);
                EXPECT_TRUE(got.error.contains(QStringLiteral("другое окно программы"))) << got.error.toStdString();
                EXPECT_EQ(readBytes(path), torn);
                EXPECT_FALSE(QFile::exists(backup));
                continue;
            }
            EXPECT_FALSE(got.notice.isEmpty());
            EXPECT_EQ(got.ok, written) << got.error.toStdString();
            EXPECT_EQ(got.notice.refused, !written);
            if (!written) {
                EXPECT_EQ(got.error, got.notice.text);
                EXPECT_EQ(readBytes(path), torn);
                EXPECT_FALSE(QFile::exists(backup));
                if (writer.backedUp) {
                    EXPECT_EQ(got.targetReadOnly, left == TornState::ReadOnlyTorn);
                }
                continue;
            }
            EXPECT_EQ(readBytes(path), writer.content);
            // The finished content became the backup as the write began; the one before it went.
            if (writer.backedUp) {
                EXPECT_EQ(readBytes(backup), kAfter);
            }
            EXPECT_EQ(rewriteFilesBeside(path), QStringList());
        }
    }
}

}  // namespace
}  // namespace veredan
