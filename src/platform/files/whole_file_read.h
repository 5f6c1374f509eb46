#pragma once

#include <QByteArrayList>
#include <QString>

#include <memory>
#include <optional>

#include "platform/file_notice.h"
#include "platform/files/file_replacement.h"
#include "platform/files/interrupted_rewrite.h"
#include "platform/files/lock_wait.h"
#include "platform/files/unique_descriptor.h"

namespace veredan {

// How many times a read is tried, each after a look of its own, while another editor keeps writing the file, before
// it fails with a message.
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
    // Read from the whole content of a save cut short that this user may not finish: the file itself is torn, and
    // stays as it is.
    bool fromCopy = false;

    bool ok() const { return error.isEmpty(); }
};

// Reads the file's bytes whole, one version of the file, never a mix of two, however another editor saves it
// meanwhile (the open's steps 2-4 in file_replacement.h); each block at most blockBytes (0: one block), so that a
// caller may let each go once it is used. A file larger than maxBytes is refused. Each try is a WholeFileRead; one
// that met a save is made again, kWholeFileReadTries in all, and the waits of all of them add up to one ReadLockWait:
// stop ends it at its next poll, waiting is told as each wait begins. No whole version within them is told as what it
// waited for.
WholeFileBytes ReadWholeFile(const QString& path, qint64 maxBytes, qint64 blockBytes,
                             const FileCalls& calls = systemFileCalls(), std::function<bool()> stop = nullptr,
                             ReadLockWait::Waiting waiting = nullptr);

// One try of a read of a file that another editor may rewrite in place: the look for rewrites cut short
// (FinishInterruptedRewrite), then the file opened once in its folder, never through a link nor waiting on what is no
// regular file, checked to be the file the look judged, and its shared flock held as long as this lives. A rewrite
// cut short between the look and the lock makes the try to be made again (again()); where the file's system keeps no
// flocks the read is checked afterwards (stillWhole). A file whose save cut short the user may not finish is read
// from the look's copy; so is a path of /proc/self/fd (a copy the program holds open).
class WholeFileRead {
public:
    WholeFileRead(const QString& path, qint64 maxBytes, ReadLockWait& wait);
    WholeFileRead(const WholeFileRead&) = delete;
    WholeFileRead& operator=(const WholeFileRead&) = delete;
    ~WholeFileRead();

    bool ok() const { return m_told.ok(); }
    // What the try tells, as a read tells it but without blocks: the size is the file's as it was opened.
    const WholeFileBytes& told() const { return m_told; }
    // Not read, but another try may get a whole version: a save met on the way has ended, or the file changed since
    // the look. The error told is what the read tells where no try is left.
    bool again() const { return m_again; }

    // Reads up to size bytes at the offset of the open file; got is 0 at its end.
    int readAt(char* data, qint64 size, qint64 offset, qint64& got) const;

    // Once the read is done: whether what was read is one whole version of the file. The file has not changed since
    // it was opened, and no rewrite of it began since the look (one cut short between the look and the lock
    // included). Otherwise the read is to be made again, with a new WholeFileRead.
    bool stillWhole() const;

private:
    void readFromLook(const QString& path, ReadLockWait& wait);
    bool openFile(const QString& path, const FileReadMark& mark, ReadLockWait& wait);
    void takeCopy(std::shared_ptr<const UniqueDescriptor> copy, const QString& path);
    // Gives the file's lock back and closes it.
    void releaseFile();

    const FileCalls& m_calls;
    WholeFileBytes m_told;
    bool m_again = false;
    std::optional<LookedAtFile> m_file;  // the file read, unless a copy is
    std::shared_ptr<const UniqueDescriptor> m_copy;  // the copy read, kept open
    FileReadMark m_mark;
    bool m_locked = false;
};

}  // namespace veredan
