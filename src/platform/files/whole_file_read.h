#pragma once

#include <QByteArrayList>
#include <QString>

#include <memory>
#include <optional>

#include "platform/file_notice.h"
#include "platform/files/file_replacement.h"
#include "platform/files/lock_wait.h"
#include "platform/files/looked_at_file.h"
#include "platform/files/unique_descriptor.h"
#include "platform/files/whole_read_check.h"

namespace veredan {

// How many times a read is tried, each after a look of its own, while
// another editor keeps writing the file, before it fails with a message.
inline constexpr int kWholeFileReadTries = 3;

// The bytes of a file, one whole version of it (ReadWholeFile).
struct WholeFileBytes {
    QByteArrayList blocks;  // in their order; none for an empty file
    qint64 size = 0;
    // Why the file cannot be read, for the user; "" while all is well.
    QString error;
    // Nothing stands under the path: the file is missing (error says so).
    bool missing = false;
    // What the look for a rewrite of the file cut short found, for the user.
    FileNotice notice;
    // Read from the whole content of a save cut short that this user may not
    // finish: the file itself is torn, and stays as it is.
    bool fromCopy = false;

    bool ok() const { return error.isEmpty(); }
};

// Reads the file's bytes whole, one version of the file, never a mix of two,
// however another editor saves it meanwhile; each block at most blockBytes
// (0: one block), so that a caller may let each go once it is used. A file
// larger than maxBytes is refused. The file's lock is held only while its
// bytes are read: what the caller makes of them (parsing, filling a window)
// holds nobody up.
//
// Each try is a WholeFileRead: a look, an open, the bytes, the check. A try
// that met a save is made again, at most kWholeFileReadTries in all; the
// waits of all of them for the file's lock add up to one
// calls.lockWaitMilliseconds() at most (ReadLockWait), and a read that got
// no whole version within them fails with a message that says what it waited
// for: a save under way, or a lock that another window or program held.
// stop, asked at each poll of those waits (a long work's Cancel), ends the
// read at once, unread; waiting is told as each wait begins (see ReadLockWait).
WholeFileBytes ReadWholeFile(const QString& path, qint64 maxBytes, qint64 blockBytes,
                             const FileCalls& calls = systemFileCalls(), std::function<bool()> stop = nullptr,
                             ReadLockWait::Waiting waiting = nullptr);

// One try of a read of a file that another editor may rewrite in place,
// made so that it gets one whole version of the file, never a mix of two.
//
// The look for rewrites cut short comes first (see
// FinishInterruptedRewrite): a torn file is finished or refused, and a
// rewrite under way is waited for, as long as the read's wait allows. The
// file is then opened once, relative to its folder, never through a link and
// never waiting on what is no regular file, and checked to be the file the
// look judged. Its shared flock is held from then on, as long as this
// lives: a rewrite in place holds the lock exclusively while it writes, so
// none writes the file meanwhile, while other reads share it. A rewrite cut
// short between the look and the lock is found under the lock, and the try
// is to be made again (again()). Where the file's system keeps no flocks,
// the read is only checked afterwards (stillWhole).
//
// A file the user may not write, whose rewrite cut short could not be
// finished therefore, is read from the copy that holds its whole content, as
// the look answers it; so is a path of /proc/self/fd, a file the program
// holds open (such a copy handed on by the caller).
class WholeFileRead {
public:
    WholeFileRead(const QString& path, qint64 maxBytes, ReadLockWait& wait);
    WholeFileRead(const WholeFileRead&) = delete;
    WholeFileRead& operator=(const WholeFileRead&) = delete;
    ~WholeFileRead();

    bool ok() const { return m_error.isEmpty(); }
    // Why the file cannot be read, for the user; "" while all is well.
    const QString& error() const { return m_error; }
    // Not read, but another try may get a whole version: a save met on the
    // way has ended, or the file changed since the look. error() is what
    // the read tells where no try is left.
    bool again() const { return m_again; }
    // Nothing stands under the path: the file is missing (error() says so).
    bool missing() const { return m_missing; }
    // What the look for a rewrite of the file cut short found, for the user.
    const FileNotice& notice() const { return m_notice; }
    // The file's size as it was opened.
    qint64 size() const { return m_size; }
    // Read from the look's copy of a save the user may not finish (see WholeFileBytes::fromCopy).
    bool fromLookCopy() const { return m_fromLookCopy; }

    // Reads up to size bytes at the offset of the open file; got is 0 at its end.
    int readAt(char* data, qint64 size, qint64 offset, qint64& got) const;

    // Once the read is done: whether what was read is one whole version of
    // the file. The file has not changed since it was opened, and no
    // rewrite of it began since the look (one cut short between the look
    // and the lock included). Otherwise the read is to be made again, with a
    // new WholeFileRead.
    bool stillWhole() const;

private:
    void readFromLook(const QString& path, ReadLockWait& wait);
    bool openFile(const QString& path, const FileReadMark& mark, ReadLockWait& wait);
    void takeCopy(std::shared_ptr<const UniqueDescriptor> copy);
    // Gives the file's lock back and closes it.
    void releaseFile();

    const FileCalls& m_calls;
    QString m_path;
    QString m_error;
    bool m_again = false;
    bool m_missing = false;
    FileNotice m_notice;
    qint64 m_size = 0;
    std::optional<LookedAtFile> m_file;  // the file read, unless a copy is
    std::shared_ptr<const UniqueDescriptor> m_copy;  // the copy read, kept open
    FileReadMark m_mark;
    bool m_locked = false;
    bool m_fromLookCopy = false;
};

// The message of a read that got no whole version of the file: another
// editor kept writing it.
QString FileChangedWhileReadText(const QString& path);

}  // namespace veredan
