#include "platform/files/whole_file_read.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "platform/files/file_writing_steps.h"
#include "platform/files/temporary_names.h"

namespace veredan {

namespace {

// The descriptors the program holds open are read through this folder: a
// path in it names the very file the descriptor holds, whatever stands
// under that file's name now.
const QString kOwnDescriptorsFolder = QStringLiteral("/proc/self/fd/");

QString notAFileText(const QString& path) { return QStringLiteral("Это не файл: %1").arg(path); }

QString busyForReadingText(const QString& path) {
    return FileNamedText(path) +
           QStringLiteral(" сейчас записывает другое окно программы или другая программа, и прочитать его нельзя. "
                          "Повторите, когда запись закончится.");
}

// Whether no record of a rewrite of the open file by a user who may write it
// lies beside it that the look of the mark did not judge: a rewrite that
// began since the look, under way or cut short, writes or wrote the file.
// Only a user who may write the file may rewrite it: records of anybody else
// are no rewrite.
bool NoRewriteBeganSince(const LookedAtFile& file, const FileReadMark& mark, const FileCalls& calls) {
    const std::vector<FoundRecord> records = RecordsIn(file, calls, false);
    return std::ranges::none_of(records, [&](const FoundRecord& found) {
        return found.byAWriter && std::ranges::find(mark.recordsJudged, found.files.record) == mark.recordsJudged.end();
    });
}

// A read whose wait for the file's lock was stopped (Cancel): its caller tells the user, or nobody.
const QString kReadStoppedText = QStringLiteral("Чтение файла отменено.");

bool sameState(const struct stat& a, const struct stat& b) {
    return FileIdentity::of(a) == FileIdentity::of(b) && a.st_size == b.st_size &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The rewrite the look found under way, or being finished by another look,
// holds the file's lock: waits for it to end, as long as the read's wait allows.
bool waitedForRewrite(const QString& path, ReadLockWait& wait) {
    const std::optional<LookedAtFile> file = LookedAtFile::open(path, wait.calls());
    if (!file || wait.lock(file->descriptor.get(), LOCK_SH) != 0) return false;
    FlockOf(file->descriptor.get(), LOCK_UN);
    return true;
}

// Reads the open file's bytes, as many as it held as it was opened, into
// blocks of at most blockBytes (0: one block). asOpened: no fewer, and no
// more since: a file that shrank or grew meanwhile is read again.
int readBlocksOf(const WholeFileRead& file, qint64 blockBytes, QByteArrayList& blocks, bool& asOpened) {
    asOpened = false;
    const qint64 size = file.told().size;
    for (qint64 offset = 0; offset < size;) {
        QByteArray block(qsizetype(blockBytes > 0 ? std::min(blockBytes, size - offset) : size), Qt::Uninitialized);
        qsizetype length = 0;
        for (qint64 got = 1; length < block.size() && got > 0; length += qsizetype(got))
            if (const int error = file.readAt(block.data() + length, block.size() - length, offset + length, got);
                error != 0)
                return error;
        if (length < block.size()) return 0;
        offset += length;
        blocks.append(std::move(block));
    }
    // A byte past the size opened. For the file itself stillWhole's fstat says as much; it stays for a copy
    // (the look's content of another user's save, a descriptor handed on), which stillWhole takes as it is.
    char beyond = 0;
    qint64 got = 0;
    if (const int error = file.readAt(&beyond, 1, size, got); error != 0) return error;
    asOpened = got == 0;
    return 0;
}

// The message of a read that got no whole version of the file: another editor kept writing it.
QString FileChangedWhileReadText(const QString& path) {
    return FileNamedText(path) +
           QStringLiteral(" менялся, пока его читали: его записывало другое окно программы или другая программа. "
                          "Повторите, когда запись закончится.");
}

}  // namespace

WholeFileBytes ReadWholeFile(const QString& path, qint64 maxBytes, qint64 blockBytes, const FileCalls& calls,
                             std::function<bool()> stop, ReadLockWait::Waiting waiting) {
    ReadLockWait wait(calls, std::move(stop), std::move(waiting));
    WholeFileBytes result;
    for (int tries = 1;; ++tries) {
        const bool lastTry = tries == kWholeFileReadTries;
        const WholeFileRead file(path, maxBytes, wait);
        const WholeFileBytes& told = file.told();
        // What the look did is told also where the wait after it is stopped; a refusal only where the read ends on it.
        if (result.notice.isEmpty() && !(wait.stopped() && told.notice.refused)) result.notice = told.notice;
        if (wait.stopped()) {
            result.error = kReadStoppedText;
            return result;
        }
        if (!file.ok() && (!file.again() || lastTry)) {
            result.error = told.error;
            result.missing = told.missing;
            return result;
        }
        if (!file.ok()) continue;
        bool asOpened = false;
        if (const int error = readBlocksOf(file, blockBytes, result.blocks, asOpened); error != 0) {
            result.blocks.clear();
            result.error = qt_error_string(error);
            return result;
        }
        if (asOpened && file.stillWhole()) {
            result.size = told.size;
            result.fromCopy = told.fromCopy;
            return result;
        }
        result.blocks.clear();
        if (lastTry) {
            result.error = FileChangedWhileReadText(path);
            return result;
        }
    }
}

WholeFileRead::WholeFileRead(const QString& path, qint64 maxBytes, ReadLockWait& wait)
    : m_calls(wait.calls()) {
    if (path.startsWith(kOwnDescriptorsFolder)) {
        int descriptor = -1;
        if (const int error = m_calls.openIn(AT_FDCWD, QFile::encodeName(path), O_RDONLY, descriptor); error != 0) {
            m_told.error = qt_error_string(error);
            return;
        }
        takeCopy(std::make_shared<const UniqueDescriptor>(descriptor), path);
    } else {
        readFromLook(path, wait);
    }
    if (ok() && m_told.size > maxBytes) m_told.error = QStringLiteral("Файл слишком велик: %1").arg(path);
}

// The look for a rewrite cut short, and the file as it leaves it, open and locked.
void WholeFileRead::readFromLook(const QString& path, ReadLockWait& wait) {
    const LookBeside look = FinishInterruptedRewrite(path, wait);
    const InterruptedRewrite& found = look.rewrite;
    m_told.notice = InterruptedRewriteNotice(look, path);
    if (found.keepsFileFromUse()) {
        m_told.error = m_told.notice.text;
        // A rewrite under way, or being finished elsewhere, is waited for.
        m_again = (found.outcome() == InterruptedRewrite::Outcome::UnderWay ||
                   found.outcome() == InterruptedRewrite::Outcome::FinishingElsewhere) &&
                  waitedForRewrite(path, wait);
        // Told only where no try is left: the next look tells what is left of it.
        if (m_again) m_told.notice = {};
        return;
    }
    if (const InterruptedRewrite::FromCopy* copy = found.readOnlyFromCopy()) {
        takeCopy(copy->readFromDescriptor, path);
        m_told.fromCopy = ok();
        return;
    }
    // Another file under the name since the look, or a rewrite cut short between the look and the lock (the
    // next look finishes it).
    const bool opened = openFile(path, found.readMark, wait);
    if (!opened && !m_told.error.isEmpty()) return;
    if (opened && (!m_locked || NoRewriteBeganSince(*m_file, m_mark, m_calls))) return;
    releaseFile();
    m_told.error = FileChangedWhileReadText(path);
    m_again = true;
}

WholeFileRead::~WholeFileRead() { releaseFile(); }

void WholeFileRead::releaseFile() {
    if (m_locked) FlockOf(m_file->descriptor.get(), LOCK_UN);
    m_locked = false;
    m_file.reset();
}

void WholeFileRead::takeCopy(std::shared_ptr<const UniqueDescriptor> copy, const QString& path) {
    struct stat info {};
    if (!copy || ::fstat(copy->get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        m_told.error = notAFileText(path);
        return;
    }
    m_copy = std::move(copy);
    m_told.size = info.st_size;
}

// Opens the file the look judged, as the look opens it but for reading only,
// and takes its shared lock. False with an error where it cannot be read;
// false without one where another file stands under the name since the look.
bool WholeFileRead::openFile(const QString& path, const FileReadMark& mark, ReadLockWait& wait) {
    LookedAtFile file;
    file.path = QFile::encodeName(writtenFile(path));
    file.name = file.path.mid(file.path.lastIndexOf('/') + 1);
    const QString notFound = QStringLiteral("Файл не найден: %1").arg(path);
    file.folder = OpenFolderOf(file.path);
    if (!file.folder.valid()) {
        m_told.missing = errno == ENOENT;
        m_told.error = m_told.missing ? notFound : qt_error_string(errno);
        return false;
    }
    int descriptor = -1;
    if (const int error = m_calls.openIn(file.folder.get(), file.name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
                                         descriptor);
        error != 0) {
        m_told.missing = error == ENOENT;
        m_told.error = m_told.missing ? notFound : error == ELOOP ? notAFileText(path) : qt_error_string(error);
        return false;
    }
    file.descriptor.reset(descriptor);
    if (const bool statted = ::fstat(descriptor, &file.info) == 0; !statted || !S_ISREG(file.info.st_mode)) {
        m_told.error = statted ? notAFileText(path) : qt_error_string(errno);
        return false;
    }
    if (mark.identity != FileIdentity::of(file.info)) return false;
    switch (wait.lock(descriptor, LOCK_SH)) {
    case 0:
        m_locked = true;
        break;
    case EWOULDBLOCK:
        m_told.error = busyForReadingText(path);
        return false;
    case ECANCELED:
        m_told.error = kReadStoppedText;
        return false;
    default:
        // No flocks on this file's system: the read is checked once it is done.
        break;
    }
    // As it stands under the lock: no rewrite changes it now.
    ::fstat(descriptor, &file.info);
    m_told.size = file.info.st_size;
    m_mark = mark;
    m_file = std::move(file);
    return true;
}

int WholeFileRead::readAt(char* data, qint64 size, qint64 offset, qint64& got) const {
    got = 0;
    if (m_copy) return m_calls.readAt(m_copy->get(), data, size, offset, got);
    if (!m_file) return EBADF;
    return m_calls.readAt(m_file->descriptor.get(), data, size, offset, got);
}

bool WholeFileRead::stillWhole() const {
    if (m_copy) return true;
    if (!m_file) return false;
    struct stat now {};
    if (::fstat(m_file->descriptor.get(), &now) != 0 || !sameState(now, m_file->info)) return false;
    // Under the shared lock no rewrite in place began: one takes the lock exclusively before it makes its record,
    // and the records made before the lock was taken were looked for once it was. The folder is looked at again
    // only where the file's system keeps no locks.
    return m_locked || NoRewriteBeganSince(*m_file, m_mark, m_calls);
}

}  // namespace veredan
