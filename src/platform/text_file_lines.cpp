#include "platform/text_file_lines.h"

#include <algorithm>

#include "common/cyrillic_codepages.h"
#include "platform/files/whole_file_read.h"

namespace veredan {
namespace {

// Bytes held and decoded at a time.
constexpr qint64 kBlockBytes = 1024 * 1024;

}  // namespace

TextFileLines::TextFileLines(const QString& path, qint64 maxBytes, const FileCalls& calls,
                             std::function<bool()> stop, ReadLockWait::Waiting waiting) {
    WholeFileBytes read = ReadWholeFile(path, maxBytes, kBlockBytes, calls, std::move(stop), std::move(waiting));
    m_notice = std::move(read.notice);
    m_fromCopy = read.fromCopy;
    m_error = std::move(read.error);
    m_missing = read.missing;
    m_size = read.size;
    m_blocks = std::move(read.blocks);
}

bool TextFileLines::decodeBlock() {
    if (m_blocks.isEmpty()) return false;
    // One text buffer serves the whole file: the text not yet handed out
    // (part of a line) moves to the front, the next block is decoded behind it.
    if (m_start > 0) {
        const qsizetype pending = m_text.size() - m_start;
        QChar* text = m_text.data();
        std::copy(text + m_start, text + m_start + pending, text);
        m_text.resize(pending);
        m_start = 0;
    }
    const QByteArray block = m_blocks.takeFirst();
    appendDecodedWindows1251(m_text, block);
    m_bytesDecoded += block.size();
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
        if (!decodeBlock()) break;
        searchFrom = pending;  // the line end is not in what was held already
    }
    if (m_start >= m_text.size()) {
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
