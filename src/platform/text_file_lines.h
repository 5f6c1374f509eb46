#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

#include "platform/file_notice.h"
#include "platform/files/file_replacement.h"

namespace veredan {

class WholeFileRead;

// Reads one of the program's own text files (Windows-1251, lines ended by
// CR LF or LF) a line at a time, a block of bytes after another: a large file
// is never held whole, neither as bytes nor as text, and the bytes read so far
// tell how far the reading has come. The lines are those splitTextLines gives
// for the whole text.
//
// The lines come from one whole version of the file (see WholeFileRead): the
// file's shared lock is held until the last line is read, and the read is
// then checked; where another editor wrote the file while it was read
// anyway, the read fails (changedWhileRead) and is to be made again.
class TextFileLines {
public:
    // Opens the file, once a rewrite of it cut short is finished, as the
    // readers of text_file.h do. A missing path, a path that is not a regular
    // file and a file larger than maxBytes are refused with a message
    // (error()).
    TextFileLines(const QString& path, qint64 maxBytes, const FileCalls& calls = systemFileCalls());
    ~TextFileLines();

    bool ok() const { return m_error.isEmpty(); }
    // Why the file cannot be read, for the user; "" while all is well.
    const QString& error() const { return m_error; }
    // Nothing stands under the path: a file not made yet.
    bool missing() const { return m_missing; }
    // The lines read are no whole version of the file: another editor wrote
    // it while it was read. A new read may get one.
    bool changedWhileRead() const { return m_changedWhileRead; }
    // What the look for a rewrite of the file cut short found, for the user.
    const FileNotice& notice() const { return m_notice; }
    // The file's size in bytes, and the bytes of the lines handed out so far
    // with their line ends (one byte a character).
    qint64 size() const { return m_size; }
    qint64 position() const { return m_bytesRead - (m_text.size() - m_start); }

    // The next line without its line end; false at the end of the file or
    // when reading fails (error() then says why).
    bool next(QString& line);

private:
    bool readBlock();
    // At the file's end: checks that what was read is one whole version, and gives the file's lock back.
    void finishReading();

    QString m_path;  // as the user named it: the file read may hold its content for it
    std::unique_ptr<WholeFileRead> m_file;  // none once the whole file is read
    QString m_error;
    bool m_missing = false;
    bool m_changedWhileRead = false;
    FileNotice m_notice;
    qint64 m_maxBytes = 0;
    qint64 m_size = 0;
    qint64 m_bytesRead = 0;
    QByteArray m_block;    // the bytes of the last block read
    QString m_text;        // decoded text not yet handed out, from m_start on
    qsizetype m_start = 0;
    bool m_atEnd = false;
};

}  // namespace veredan
