// Every reader of the program's files gets one whole version of the file,
// never a mix of two, however another editor rewrites it in place meanwhile:
// the read waits for the rewrite's lock (as long as the lock's wait allows),
// a save cut short between the look and the read is finished first, and a
// file's system without locks has each read checked and made again.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <unistd.h>

#include "platform/files/file_identity.h"
#include "platform/files/save_steps.h"
#include "platform/files/whole_file_read.h"
#include "platform/files/rewrite_record.h"
#include "platform/files/unique_descriptor.h"
#include "platform/process_info.h"
#include "platform/text_file.h"
#include "platform/text_file_lines.h"
#include "support/temp_home.h"

namespace veredan::one_version_reads {
namespace {

using testing::filesIn;
using testing::readBytes;
using testing::writeBytes;

// Lines of one letter, so that a mix of two versions shows; the new version
// is longer than a block of the line reader and than the old one.
QByteArray linesOf(char letter, int bytes) {
    QByteArray text;
    for (int line = 0; text.size() < bytes; ++line) text += QByteArray(70, letter) + QByteArray::number(line) + "\r\n";
    return text.left(bytes - 2) + "\r\n";
}

const QByteArray kOld = linesOf('o', 700 * 1024);
const QByteArray kNew = linesOf('n', 1300 * 1024);

RewriteRecord::Content contentOf(const QByteArray& bytes) {
    return {bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()};
}

// Writes the ready record of a rewrite of the file from `before` to `after`,
// with both contents beside it, as a rewrite in place writes them before it
// touches the file; by the process given (this one: under way).
RewriteFiles writeRecordOf(const QString& path, const QByteArray& before, const QByteArray& after, qint64 pid) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    RewriteRecord record;
    record.file = FileIdentity::of(info);
    record.fileName = QFile::encodeName(QFileInfo(path).fileName());
    record.pid = pid;
    record.startTicks = ProcessOfThisComputer(pid).startTicks;
    record.uid = ::geteuid();
    record.host = QSysInfo::machineHostName();
    record.at = QDateTime::currentDateTimeUtc();
    record.user = QStringLiteral("petrov");
    const RewriteFiles files =
        RewriteFiles::of(QFile::encodeName(QFileInfo(path).path()) + "/.~vrdReadBesid1", record.file.inode);
    writeBytes(QFile::decodeName(files.newContent), after);
    writeBytes(QFile::decodeName(files.oldContent), before);
    writeBytes(QFile::decodeName(files.record),
               RewriteRecordHead(record) + RewriteRecordReadyPart(contentOf(after), contentOf(before)));
    return files;
}

// Another editor's rewrite of the file in place, as a save holds it: the
// file's lock taken exclusively from before its record is written until the
// record is gone, the file written over through its own descriptor.
class RewriteHoldingTheLock {
public:
    RewriteHoldingTheLock(const QString& path, bool withRecord) : m_path(path) {
        m_file.reset(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC));
        ::flock(m_file.get(), LOCK_EX);
        if (withRecord) m_files = writeRecordOf(path, kOld, kNew, ::getpid());
    }
    void writeFirst(qint64 bytes) { ASSERT_EQ(::pwrite(m_file.get(), kNew.constData(), size_t(bytes), 0), bytes); }
    void finish() {
        writeFirst(kNew.size());
        ::ftruncate(m_file.get(), kNew.size());
        ::fsync(m_file.get());
        for (const QByteArray& name : {m_files.newContent, m_files.oldContent, m_files.record})
            if (!name.isEmpty()) ::unlink(name.constData());
        ::flock(m_file.get(), LOCK_UN);
    }

private:
    QString m_path;
    UniqueDescriptor m_file;
    RewriteFiles m_files;
};

// The system's calls of a reader, with a step where it begins to wait for a
// lock, a wait as long as the test gives, a step before it takes a lock and
// one after each read.
class ReaderCalls final : public FileCalls {
public:
    std::function<void()> atWait;
    std::function<void()> beforeLock;
    std::function<void(int descriptor, qint64 offset)> afterRead;
    qint64 wait = kFileLockWaitMilliseconds;
    int lockAnswer = 0;  // 0: the system's lock; else the error a file system without locks answers

    void waitingForLock(int, int) const override {
        if (atWait) atWait();
    }
    qint64 lockWaitMilliseconds() const override { return wait; }
    int lockFile(int descriptor, int operation, const LockWait& wait) const override {
        if (beforeLock) beforeLock();
        return lockAnswer != 0 ? lockAnswer : FileCalls::lockFile(descriptor, operation, wait);
    }
    int readAt(int descriptor, char* data, qint64 size, qint64 offset, qint64& got) const override {
        const int error = FileCalls::readAt(descriptor, data, size, offset, got);
        if (afterRead) afterRead(descriptor, offset);
        return error;
    }
};

// What a reader handed back, its lines joined again with CR LF.
struct ReadBack {
    bool ok = false;
    QByteArray content;
    QString error;
    FileNotice notice;
};

QByteArray joined(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) bytes += line.toLatin1() + "\r\n";
    return bytes;
}

struct Reader {
    const char* name;
    std::function<ReadBack(const QString&, const FileCalls&)> read;
};

const Reader kReaders[] = {
    {"bytes", [](const QString& path, const FileCalls& calls) {
         const FileBytesRead read = readFileBytes(path, 64LL << 20, calls);
         return ReadBack{read.ok, read.bytes, read.error, read.notice};
     }},
    {"text", [](const QString& path, const FileCalls& calls) {
         const TextFileRead read = readTextFile(path, 64LL << 20, calls);
         return ReadBack{read.ok, joined(read.lines), read.error, read.notice};
     }},
    // As the plan's open reads it: line by line.
    {"lines", [](const QString& path, const FileCalls& calls) {
         TextFileLines file(path, 64LL << 20, calls);
         QStringList lines;
         for (QString line; file.next(line);) lines << line;
         return ReadBack{file.ok(), file.ok() ? joined(lines) : QByteArray(), file.error(), file.notice()};
     }},
};

// Raised once, by whichever thread comes first; waited for by another.
class Signal {
public:
    void raise() {
        const std::lock_guard lock(m_mutex);
        m_raised = true;
        m_changed.notify_all();
    }
    void wait() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_raised; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_raised = false;
};

// A read begun at a step of another editor's rewrite waits for the rewrite
// to end and reads its new content whole: never the old content's rest
// behind the new head.
TEST(WholeFileRead, AReadBesideARewriteWaitsForItAndGetsTheNewVersionWhole) {
    struct Step {
        const char* name;
        bool recordWritten;
        qint64 bytesWritten;
    };
    const Step steps[] = {
        {"its look done, no record yet", false, 0},
        {"its record ready, nothing written", true, 0},
        {"some bytes written", true, 5000},
        {"all written, the record not yet removed", true, kNew.size()},
    };
    for (const Reader& reader : kReaders) {
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(reader.name) + ": " + step.name);
            QTemporaryDir folder;
            const QString path = folder.filePath("Списки.txt");
            writeBytes(path, kOld);
            RewriteHoldingTheLock rewrite(path, step.recordWritten);
            rewrite.writeFirst(step.bytesWritten);
            Signal waitingOrDone;
            ReaderCalls calls;
            calls.atWait = [&] { waitingOrDone.raise(); };
            ReadBack got;
            std::thread readerThread([&] {
                got = reader.read(path, calls);
                waitingOrDone.raise();
            });
            waitingOrDone.wait();
            rewrite.finish();
            readerThread.join();
            EXPECT_TRUE(got.ok) << got.error.toStdString();
            EXPECT_TRUE(got.content == kNew) << "read " << got.content.size() << " bytes, "
                                             << got.content.count('o') << " of the old version";
            EXPECT_TRUE(got.notice.isEmpty()) << got.notice.text.toStdString();
        }
    }
}

// A rewrite that holds the lock longer than the reader waits: the read fails
// with a message that says why, and hands back nothing.
TEST(WholeFileRead, AReadWhoseWaitRunsOutFailsWithAMessageAndNothingRead) {
    struct Case {
        const char* name;
        bool recordWritten;
        const char* told;
    };
    const Case cases[] = {
        {"the lock held, no record", false, "сохраняет другое окно программы или держит занятым другая программа"},
        {"a save under way with its record", true, "еще идет"},
    };
    for (const Reader& reader : kReaders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(reader.name) + ": " + c.name);
            QTemporaryDir folder;
            const QString path = folder.filePath("Списки.txt");
            writeBytes(path, kOld);
            RewriteHoldingTheLock rewrite(path, c.recordWritten);
            rewrite.writeFirst(5000);
            ReaderCalls calls;
            calls.wait = 10;
            int waits = 0;
            calls.atWait = [&] { ++waits; };
            const ReadBack got = reader.read(path, calls);
            EXPECT_FALSE(got.ok);
            EXPECT_TRUE(got.content.isEmpty());
            EXPECT_TRUE(got.error.contains(QString::fromUtf8(c.told))) << got.error.toStdString();
            EXPECT_EQ(waits, 1) << "a read waits once, whatever its tries";
            rewrite.finish();
        }
    }
}

// An editor killed in its rewrite after the reader's look and before its
// lock leaves the file torn: the read is not taken for whole, the next look
// finishes the rewrite and the new content is read, and told.
TEST(WholeFileRead, ASaveCutShortBetweenTheLookAndTheLockIsFinishedBeforeTheRead) {
    for (const Reader& reader : kReaders) {
        SCOPED_TRACE(reader.name);
        QTemporaryDir folder;
        const QString path = folder.filePath("Списки.txt");
        writeBytes(path, kOld);
        ReaderCalls calls;
        bool torn = false;
        int locks = 0;
        // The look's lock is the first the read takes, the lock of the read itself the second.
        calls.beforeLock = [&] {
            if (++locks != 2) return;
            torn = true;
            writeRecordOf(path, kOld, kNew, 999999999);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.write(kNew.left(kNew.size() / 2));
        };
        const ReadBack got = reader.read(path, calls);
        ASSERT_TRUE(torn);
        EXPECT_TRUE(got.ok) << got.error.toStdString();
        EXPECT_TRUE(got.content == kNew) << "read " << got.content.size() << " bytes";
        EXPECT_TRUE(got.notice.text.contains(QStringLiteral("Запись завершена"))) << got.notice.text.toStdString();
        EXPECT_EQ(readBytes(path), kNew);
    }
}

// Where the file's system keeps no locks, a read during which another
// program wrote the file is made again; one that never gets a whole version
// fails with its message.
TEST(WholeFileRead, WithoutLocksAReadThatTheFileChangedUnderIsMadeAgain) {
    struct Case {
        const char* name;
        int writesDuringReads;
        bool ok;
    };
    const Case cases[] = {
        {"written during the first read", 1, true},
        {"written during every read", 1000, false},
    };
    for (const Reader& reader : kReaders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(reader.name) + ": " + c.name);
            QTemporaryDir folder;
            const QString path = folder.filePath("Списки.txt");
            writeBytes(path, kOld);
            struct stat plan {};
            ::stat(QFile::encodeName(path).constData(), &plan);
            ReaderCalls calls;
            calls.lockAnswer = EOPNOTSUPP;
            int writes = 0;
            calls.afterRead = [&](int descriptor, qint64 offset) {
                struct stat read {};
                if (offset != 0 || ::fstat(descriptor, &read) != 0 || read.st_ino != plan.st_ino ||
                    writes == c.writesDuringReads)
                    return;
                // Written whole by another program once the reader has read its first bytes.
                writeBytes(path, ++writes % 2 == 1 ? kNew : kOld);
            };
            const ReadBack got = reader.read(path, calls);
            EXPECT_EQ(got.ok, c.ok) << got.error.toStdString();
            if (c.ok) {
                EXPECT_TRUE(got.content == kNew) << "read " << got.content.size() << " bytes";
            } else {
                EXPECT_TRUE(got.content.isEmpty());
                EXPECT_TRUE(got.error.contains(QStringLiteral("менялся, пока его читали"))) << got.error.toStdString();
            }
        }
    }
}

// A missing file is told apart from one that exists but cannot be read: a
// list not made yet is written at the next save, one unread is not.
TEST(WholeFileRead, AMissingFileIsToldApartFromOneThatCannotBeRead) {
    QTemporaryDir folder;
    const QString missing = folder.filePath("нет.txt");
    const FileBytesRead none = readFileBytes(missing, 1024);
    EXPECT_FALSE(none.ok);
    EXPECT_TRUE(none.missing);
    EXPECT_TRUE(readTextFile(missing).missing);
    const QString held = folder.filePath("занят.txt");
    writeBytes(held, kOld);
    const UniqueDescriptor other(::open(QFile::encodeName(held).constData(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(other.get(), LOCK_EX), 0);
    ReaderCalls calls;
    calls.wait = 10;
    const TextFileRead busy = readTextFile(held, 64LL << 20, calls);
    EXPECT_FALSE(busy.ok);
    EXPECT_FALSE(busy.missing);
    const FileBytesRead folderRead = readFileBytes(folder.path(), 1024);
    EXPECT_FALSE(folderRead.ok);
    EXPECT_FALSE(folderRead.missing);
}

// Whether the descriptor is the file at path, as it stood when the test wrote it.
bool isFileAt(int descriptor, const QString& path) {
    struct stat read {};
    struct stat named {};
    return ::fstat(descriptor, &read) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
           read.st_ino == named.st_ino;
}

// What a save of another user leaves beside the file that no look acts on:
// its record, marked done by the user who finished the save (its contents
// emptied), or set aside; or written by a user who may not write the file.
enum class Left { Nothing, DoneRecord, SetAsideRecord, UntrustedRecord };

// Writes such a record of a rewrite of the file from kOld to kNew, its files
// the user nobody's, as a save of nobody's leaves them; the file's mode lets
// nobody write it, but where the record is not to be trusted.
void leaveRecordBeside(const QString& path, Left left) {
    if (left == Left::Nothing) return;
    constexpr uid_t kSaver = 65534;
    ::chmod(QFile::encodeName(path).constData(), left == Left::UntrustedRecord ? 0644 : 0666);
    const RewriteFiles files = writeRecordOf(path, kOld, kNew, 999999999);
    RewriteRecord record = *ParseRewriteRecord(readBytes(QFile::decodeName(files.record)));
    record.uid = kSaver;
    QByteArray text = RewriteRecordHead(record) + RewriteRecordReadyPart(contentOf(kNew), contentOf(kOld));
    if (left == Left::DoneRecord) {
        text += kRewriteRecordDoneLine;
        writeBytes(QFile::decodeName(files.newContent), {});
        writeBytes(QFile::decodeName(files.oldContent), {});
    }
    if (left == Left::SetAsideRecord) text += kRewriteRecordAsideLine;
    writeBytes(QFile::decodeName(files.record), text);
    for (const QByteArray& name : {files.record, files.newContent, files.oldContent})
        ASSERT_EQ(::chown(name.constData(), kSaver, kSaver), 0);
}

// A read never waits for another read: not for another program's shared
// lock of the file, nor for another read of the program in the middle of
// the file's bytes, nor because a record of another file's save lies in the
// folder, nor because another user's save left its record beside the file
// that no look acts on (marked done, set aside, or not to be trusted), which
// may stay there for days. A wait where it would begin fails the test; the
// record is left as it is.
TEST(WholeFileRead, AReadNeverWaitsForAnotherRead) {
    enum class Other { ProgramsSharedLock, ReadInItsBytes, OtherFilesRecordBeside };
    const struct {
        const char* name;
        Other other;
        Left left;
    } cases[] = {
        {"another program holds the file's lock shared", Other::ProgramsSharedLock, Left::Nothing},
        {"another read is in the middle of the file's bytes", Other::ReadInItsBytes, Left::Nothing},
        {"another file's save cut short lies beside it", Other::OtherFilesRecordBeside, Left::Nothing},
        {"another read is in its bytes, a finished save's record marked done beside it", Other::ReadInItsBytes,
         Left::DoneRecord},
        {"another read is in its bytes, a save's record set aside beside it", Other::ReadInItsBytes,
         Left::SetAsideRecord},
        {"another read is in its bytes, a record of a user who may not write it beside it", Other::ReadInItsBytes,
         Left::UntrustedRecord},
        {"another program holds it shared, a finished save's record marked done beside it",
         Other::ProgramsSharedLock, Left::DoneRecord},
    };
    for (const Reader& reader : kReaders) {
        for (const auto& c : cases) {
            const Other other = c.other;
            SCOPED_TRACE(std::string(reader.name) + ": " + c.name);
            QTemporaryDir folder;
            const QString path = folder.filePath("Списки.txt");
            writeBytes(path, kOld);
            leaveRecordBeside(path, c.left);
            const QStringList before = filesIn(folder.path());
            const UniqueDescriptor sharing(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
            if (other == Other::ProgramsSharedLock) {
                ASSERT_EQ(::flock(sharing.get(), LOCK_SH), 0);
            }
            if (other == Other::OtherFilesRecordBeside) {
                const QString another = folder.filePath("Другой.txt");
                writeBytes(another, kOld);
                writeRecordOf(another, kOld, kNew, 999999999);
            }
            ReaderCalls mustNotWait;
            mustNotWait.wait = 10;
            mustNotWait.atWait = [] { ADD_FAILURE() << "the read waited for another read"; };
            ReaderCalls first;
            first.wait = 10;
            first.atWait = mustNotWait.atWait;
            ReadBack inside;
            bool readInside = false;
            first.afterRead = [&](int descriptor, qint64 offset) {
                if (other != Other::ReadInItsBytes || offset != 0 || readInside || !isFileAt(descriptor, path)) return;
                readInside = true;
                inside = reader.read(path, mustNotWait);
            };
            const ReadBack got = reader.read(path, other == Other::ReadInItsBytes ? first : mustNotWait);
            EXPECT_TRUE(got.ok) << got.error.toStdString();
            EXPECT_TRUE(got.content == kOld);
            EXPECT_TRUE(got.notice.isEmpty()) << got.notice.text.toStdString();
            if (other == Other::ReadInItsBytes) {
                ASSERT_TRUE(readInside);
                EXPECT_TRUE(inside.ok) << inside.error.toStdString();
                EXPECT_TRUE(inside.content == kOld);
                EXPECT_TRUE(inside.notice.isEmpty()) << inside.notice.text.toStdString();
            }
            if (other != Other::OtherFilesRecordBeside) {
                EXPECT_EQ(filesIn(folder.path()), before);
            }
        }
    }
}

// A record of the file found by a read's look is acted on only under the
// file's exclusive lock: the look waits for the reads in the middle of the
// file's bytes to let it go, then finishes the save (one cut short on a
// share whose locks another computer never saw), and every read gets the
// finished version whole.
TEST(WholeFileRead, ALookActsOnARecordOnlyOnceNoReadHoldsTheFile) {
    for (const Reader& reader : kReaders) {
        SCOPED_TRACE(reader.name);
        QTemporaryDir folder;
        const QString path = folder.filePath("Списки.txt");
        writeBytes(path, kOld);
        Signal waitingOrDone;
        std::atomic<bool> lookDone{false};
        ReaderCalls lookingCalls;
        lookingCalls.atWait = [&] { waitingOrDone.raise(); };
        ReadBack looked;
        std::thread looking;
        ReaderCalls readingCalls;
        readingCalls.afterRead = [&](int descriptor, qint64 offset) {
            if (offset != 0 || looking.joinable() || !isFileAt(descriptor, path)) return;
            writeRecordOf(path, kOld, kNew, 999999999);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.write(kNew.left(kNew.size() / 2));
            file.close();
            const QByteArray torn = readBytes(path);
            looking = std::thread([&] {
                looked = reader.read(path, lookingCalls);
                lookDone = true;
                waitingOrDone.raise();
            });
            waitingOrDone.wait();
            EXPECT_FALSE(lookDone) << "the look acted on the record while a read held the file";
            EXPECT_EQ(readBytes(path), torn);
        };
        const ReadBack got = reader.read(path, readingCalls);
        ASSERT_TRUE(looking.joinable());
        looking.join();
        EXPECT_TRUE(looked.ok) << looked.error.toStdString();
        EXPECT_TRUE(looked.content == kNew);
        // Whichever look got the exclusive lock first finished the save, and told it.
        const QString finished = QStringLiteral("Запись завершена");
        EXPECT_EQ(int(looked.notice.text.contains(finished)) + int(got.notice.text.contains(finished)), 1);
        EXPECT_TRUE(got.ok) << got.error.toStdString();
        EXPECT_TRUE(got.content == kNew) << "read " << got.content.size() << " bytes";
    }
}

// The system's calls of a save, with a step where it begins to wait for the file's lock.
class SaveCalls final : public FileCalls {
public:
    std::function<void()> atWait;
    qint64 wait = kFileLockWaitMilliseconds;
    void waitingForLock(int, int) const override {
        if (atWait) atWait();
    }
    qint64 lockWaitMilliseconds() const override { return wait; }
};

// A save begun while a read reads the file's bytes waits for the read to
// let the file go: the read gets the old version whole, at its first try,
// and the save then writes the new one.
TEST(WholeFileRead, ASaveBegunWhileAReadReadsTheBytesWaitsForTheRead) {
    for (const Reader& reader : kReaders) {
        SCOPED_TRACE(reader.name);
        QTemporaryDir folder;
        const QString path = folder.filePath("Списки.txt");
        writeBytes(path, kOld);
        Signal saveWaitingOrDone;
        std::atomic<bool> saved{false};
        SaveCalls saveCalls;
        saveCalls.atWait = [&] { saveWaitingOrDone.raise(); };
        FileReplacement save;
        std::thread saver;
        ReaderCalls calls;
        calls.afterRead = [&](int descriptor, qint64 offset) {
            if (offset != 0 || saver.joinable() || !isFileAt(descriptor, path)) return;
            saver = std::thread([&] {
                save = replaceFile(path, {kNew}, BackupOldFile::No, saveCalls);
                saved = true;
                saveWaitingOrDone.raise();
            });
            saveWaitingOrDone.wait();
            EXPECT_FALSE(saved) << "the save wrote the file while it was read";
        };
        const ReadBack got = reader.read(path, calls);
        ASSERT_TRUE(saver.joinable());
        saver.join();
        EXPECT_TRUE(got.ok) << got.error.toStdString();
        EXPECT_TRUE(got.content == kOld) << "read " << got.content.size() << " bytes";
        EXPECT_TRUE(save.ok()) << save.error.toStdString();
        EXPECT_EQ(readBytes(path), kNew);
    }
}

// A read begun at any step of a save, by rename or in place, waits for the
// save and gets its new version whole, and tells nothing.
TEST(WholeFileRead, AReadAtEachStepOfASaveGetsTheSavedVersionWhole) {
    for (const bool inPlace : {false, true}) {
        for (const testing::Step step : inPlace ? testing::kStepsOfARewrite : testing::kStepsOfARename) {
            for (const Reader& reader : kReaders) {
                SCOPED_TRACE(std::string(inPlace ? "in place, " : "by rename, ") + testing::stepName(step) + ", " +
                             reader.name);
                QTemporaryDir folder;
                const QString path = folder.filePath("Списки.txt");
                writeBytes(path, kOld);
                Signal waitingOrDone;
                ReaderCalls calls;
                calls.atWait = [&] { waitingOrDone.raise(); };
                ReadBack got;
                std::thread readerThread;
                const testing::SaveReachingStep saveCalls(step, inPlace, path, [&] {
                    readerThread = std::thread([&] {
                        got = reader.read(path, calls);
                        waitingOrDone.raise();
                    });
                    waitingOrDone.wait();
                });
                const FileReplacement saved = replaceFile(path, {kNew}, BackupOldFile::Yes, saveCalls);
                ASSERT_TRUE(saveCalls.reached());
                readerThread.join();
                EXPECT_TRUE(saved.ok()) << saved.error.toStdString();
                EXPECT_TRUE(got.ok) << got.error.toStdString();
                EXPECT_TRUE(got.content == kNew) << "read " << got.content.size() << " bytes, "
                                                 << got.content.count('o') << " of the old version";
                EXPECT_TRUE(got.notice.isEmpty()) << got.notice.text.toStdString();
            }
        }
    }
}

// The lines of a file are handed out with its lock given back: a save made
// while they are taken neither waits nor changes them.
TEST(WholeFileRead, TheLinesAreHandedOutWithTheFilesLockGivenBack) {
    QTemporaryDir folder;
    const QString path = folder.filePath("Списки.txt");
    writeBytes(path, kOld);
    TextFileLines lines(path, 64LL << 20);
    QStringList read;
    QString line;
    ASSERT_TRUE(lines.next(line));
    read << line;
    SaveCalls calls;
    calls.wait = 10;
    calls.atWait = [] { ADD_FAILURE() << "the save waited for the lines to be taken"; };
    const FileReplacement saved = replaceFile(path, {kNew}, BackupOldFile::No, calls);
    EXPECT_TRUE(saved.ok()) << saved.error.toStdString();
    while (lines.next(line)) read << line;
    EXPECT_TRUE(lines.ok());
    EXPECT_TRUE(joined(read) == kOld);
}

}  // namespace
}  // namespace veredan::one_version_reads
