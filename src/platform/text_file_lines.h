#pragma once

#include <QByteArrayList>
#include <QString>

#include "platform/file_notice.h"
#include "platform/files/file_replacement.h"
#include "platform/files/lock_wait.h"

namespace veredan {

// Reads one of the program's own text files (Windows-1251, lines ended by
// CR LF or LF) a line at a time. The file's bytes are read whole first, one
// version of the file (see ReadWholeFile), so that the file's lock is given
// back before the first line is handed out: however long the caller takes
// over the lines, no save waits for it. The bytes are held in blocks, each
// let go once it is decoded, and the text is decoded a block at a time: a
// large file is never held whole as text, and the bytes handed out so far
// tell how far the reading has come. The lines are those splitTextLines
// gives for the whole text.
class TextFileLines {
public:
    // Reads the file, once a rewrite of it cut short is finished, as the
    // readers of text_file.h do. A missing path, a path that is not a regular
    // file and a file larger than maxBytes are refused with a message
    // (error()). stop ends the read's wait for the file's lock, waiting is
    // told as it begins (see ReadWholeFile).
    TextFileLines(const QString& path, qint64 maxBytes, const FileCalls& calls = systemFileCalls(),
                  std::function<bool()> stop = nullptr, ReadLockWait::Waiting waiting = nullptr);

    bool ok() const { return m_error.isEmpty(); }
    // Why the file cannot be read, for the user; "" while all is well.
    const QString& error() const { return m_error; }
    // Nothing stands under the path: a file not made yet.
    bool missing() const { return m_missing; }
    // What the look for a rewrite of the file cut short found, for the user.
    const FileNotice& notice() const { return m_notice; }
    // Read from the whole content of a save cut short that the user may not finish (WholeFileBytes::fromCopy).
    bool fromCopy() const { return m_fromCopy; }
    // The file's size in bytes, and the bytes of the lines handed out so far
    // with their line ends (one byte a character).
    qint64 size() const { return m_size; }
    qint64 position() const { return m_bytesDecoded - (m_text.size() - m_start); }

    // The next line without its line end; false at the end of the file or
    // when it could not be read (error() then says why).
    bool next(QString& line);

private:
    bool decodeBlock();

    QString m_error;
    bool m_missing = false;
    bool m_fromCopy = false;
    FileNotice m_notice;
    qint64 m_size = 0;
    QByteArrayList m_blocks;  // the bytes not yet decoded
    qint64 m_bytesDecoded = 0;
    QString m_text;           // decoded text not yet handed out, from m_start on
    qsizetype m_start = 0;
};

}  // namespace veredan
