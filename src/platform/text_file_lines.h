#pragma once

#include <QFile>
#include <QString>

namespace veredan {

// Reads one of the program's own text files (Windows-1251, lines ended by
// CR LF or LF) a line at a time, a block of bytes after another: a large file
// is never held whole, neither as bytes nor as text, and the bytes read so far
// tell how far the reading has come. The lines are those splitTextLines gives
// for the whole text.
class TextFileLines {
public:
    // Opens the file. A missing path, a path that is not a regular file and a
    // file larger than maxBytes are refused with a message (error()).
    TextFileLines(const QString& path, qint64 maxBytes);

    bool ok() const { return m_error.isEmpty(); }
    // Why the file cannot be read, for the user; "" while all is well.
    const QString& error() const { return m_error; }
    // The file's size in bytes, and the bytes of the lines handed out so far
    // with their line ends (one byte a character).
    qint64 size() const { return m_size; }
    qint64 position() const { return m_bytesRead - (m_text.size() - m_start); }

    // The next line without its line end; false at the end of the file or
    // when reading fails (error() then says why).
    bool next(QString& line);

private:
    bool readBlock();

    QFile m_file;
    QString m_error;
    qint64 m_maxBytes = 0;
    qint64 m_size = 0;
    qint64 m_bytesRead = 0;
    QByteArray m_block;    // the bytes of the last block read
    QString m_text;        // decoded text not yet handed out, from m_start on
    qsizetype m_start = 0;
    bool m_atEnd = false;
};

}  // namespace veredan
