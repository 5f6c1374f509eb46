#include "platform/text_file_lines.h"

#include <algorithm>

#include "common/cyrillic_codepages.h"
#include "platform/files/whole_file_read.h"

namespace veredan {
namespace {

// Bytes read and decoded at a time.
constexpr qint64 kBlockBytes = 1024 * 1024;

}  // namespace

TextFileLines::TextFileLines(const QString& path, qint64 maxBytes, const FileCalls& calls)
    : m_path(path), m_file(std::make_unique<WholeFileRead>(path, maxBytes, calls)), m_maxBytes(maxBytes) {
    m_notice = m_file->notice();
    m_size = m_file->size();
    if (!m_file->ok()) {
        m_error = m_file->error();
        m_missing = m_file->missing();
        m_file.reset();
    }
}

TextFileLines::~TextFileLines() = default;

void TextFileLines::finishReading() {
    m_atEnd = true;
    if (ok() && (m_bytesRead != m_size || !m_file->stillWhole())) {
        m_error = FileChangedWhileReadText(m_path);
        m_changedWhileRead = true;
    }
    m_file.reset();
}

bool TextFileLines::readBlock() {
    if (m_atEnd || !ok()) return false;
    // One block buffer and one text buffer serve the whole file: the text not
    // yet handed out (part of a line) moves to the front, the next block is
    // decoded behind it.
    m_block.resize(kBlockBytes);
    qint64 count = 0;
    if (const int error = m_file->readAt(m_block.data(), kBlockBytes, m_bytesRead, count); error != 0) {
        m_error = qt_error_string(error);
        m_atEnd = true;
        m_file.reset();
        return false;
    }
    if (count == 0) {
        finishReading();
        return false;
    }
    m_bytesRead += count;
    // A file that grows while it is read is not followed past the limit.
    if (m_bytesRead > m_maxBytes) {
        m_error = QStringLiteral("Файл слишком велик: %1").arg(m_path);
        return false;
    }
    if (m_start > 0) {
        const qsizetype pending = m_text.size() - m_start;
        QChar* text = m_text.data();
        std::copy(text + m_start, text + m_start + pending, text);
        m_text.resize(pending);
        m_start = 0;
    }
    appendDecodedWindows1251(m_text, QByteArrayView(m_block.constData(), count));
    return true;
}

bool TextFileLines::next(QString& line) {
    qsizetype searchFrom = m_start;
    for (;;) {
        const qsizetype end = m_text.indexOf(u'\n', searchFrom);
        if (end >= 0) {
            const qsizetype length = end > m_start && m_text.at(end - 1) == u'\r' ? end - 1 - m_start : end - m_start;
            line = m_text.mid(m_start, length);
            m_start = end + 1;
            return true;
        }
        const qsizetype pending = m_text.size() - m_start;
        if (!readBlock()) break;
        searchFrom = pending;  // the line end is not in what was held already
    }
    if (!ok() || m_start >= m_text.size()) {
        m_text.clear();
        m_start = 0;
        return false;
    }
    // The last line has no line end.
    line = m_text.mid(m_start);
    m_text.clear();
    m_start = 0;
    return true;
}

}  // namespace veredan
