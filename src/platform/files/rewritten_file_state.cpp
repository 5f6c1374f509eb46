#include "platform/files/rewritten_file_state.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/files/content_hash.h"
#include "platform/files/file_writing_steps.h"

namespace veredan {

namespace {

constexpr qint64 kStatePiece = 1024 * 1024;

// How many leading bytes of the two are the same.
qint64 sameLeadingBytes(const char* a, const char* b, qint64 length) {
    constexpr qint64 kBlock = 64;
    qint64 at = 0;
    while (at + kBlock <= length && std::memcmp(a + at, b + at, size_t(kBlock)) == 0) at += kBlock;
    while (at < length && a[at] == b[at]) ++at;
    return at;
}

// A content of the rewrite, read on from its start in pieces, never beyond
// its stated size, and hashed as it is read.
class ContentPieces {
public:
    ContentPieces(const RewriteContentFile& content, const FileCalls& calls)
        : m_content(content), m_calls(calls), m_missing(content.descriptor < 0) {}

    // Reads on up to the offset (the stated size at most) as the next piece.
    // Where its file ends first, the content is missing.
    int readTo(qint64 until) {
        m_pieceSize = 0;
        const qint64 end = std::min(until, m_content.stated.size);
        if (m_missing || end <= m_read) return 0;
        if (m_buffer.isEmpty()) m_buffer.resize(std::min(kStatePiece, m_content.stated.size));
        const qint64 want = end - m_read;
        if (const int error = ReadPieceAt(m_content.descriptor, m_buffer.data(), want, m_read, m_pieceSize, m_calls);
            error != 0)
            return error;
        m_hash.add(m_buffer.constData(), m_pieceSize);
        m_read += m_pieceSize;
        if (m_pieceSize < want) m_missing = true;
        return 0;
    }

    int readRest() {
        while (!m_missing && m_read < m_content.stated.size)
            if (const int error = readTo(m_read + kStatePiece); error != 0) return error;
        return 0;
    }

    // Read up to its stated size, and of its stated hash.
    bool whole() {
        if (m_missing || m_read != m_content.stated.size) return false;
        if (!m_whole) m_whole = m_hash.hex() == m_content.stated.sha256;
        return *m_whole;
    }

    bool missing() const { return m_missing; }
    // Read whole, and not as stated.
    bool damaged() { return !m_missing && m_read == m_content.stated.size && !whole(); }
    const char* piece() const { return m_buffer.constData(); }
    qint64 pieceSize() const { return m_pieceSize; }

private:
    const RewriteContentFile& m_content;
    const FileCalls& m_calls;
    QByteArray m_buffer;
    ContentHash m_hash;
    qint64 m_read = 0;
    qint64 m_pieceSize = 0;
    bool m_missing = false;
    std::optional<bool> m_whole;  // once the hash is judged
};

// The file, piece by piece from its start, against what a write of the new
// content from the start over the old one leaves, and, once an undoing
// began, a write of the old one back over that: the old content's head
// (only after an undoing), a run of the new one's bytes, the old one's rest.
// The longest of each in turn: where any such split fits, this one does.
// Past them the file is only a mix of both at their places, if that.
class WrittenShape {
public:
    explicit WrittenShape(bool undoBegun) : m_part(undoBegun ? Part::OldHead : Part::NewRun) {}

    // The file's bytes of one piece against the contents' at the same
    // offsets, of which each has fewer where it ends within the piece.
    void scan(const char* file, qint64 count, const char* newBytes, qint64 newCount, const char* oldBytes,
              qint64 oldCount) {
        qint64 at = 0;
        const auto oldRun = [&] {
            return sameLeadingBytes(file + at, oldBytes + at, std::max<qint64>(0, oldCount - at));
        };
        const auto newRun = [&] {
            const qint64 run = sameLeadingBytes(file + at, newBytes + at, std::max<qint64>(0, newCount - at));
            if (!m_touched && run > 0)
                m_touched = sameLeadingBytes(file + at, oldBytes + at, std::clamp<qint64>(oldCount - at, 0, run)) < run;
            return run;
        };
        while (m_mix && at < count) {
            switch (m_part) {
            case Part::OldHead:
                at += oldRun();
                if (at < count) m_part = Part::NewRun;
                break;
            case Part::NewRun:
                at += newRun();
                if (at < count) m_part = Part::OldRest;
                break;
            case Part::OldRest:
                at += oldRun();
                if (at < count) m_part = Part::Mixed;
                break;
            case Part::Mixed:
                if (const qint64 run = oldRun(); run > 0) {
                    at += run;
                } else if (const qint64 other = newRun(); other > 0) {
                    at += other;
                } else {
                    m_mix = false;
                }
                break;
            }
        }
    }

    // Each byte so far the new content's or the old one's at its place.
    bool mixOfBoth() const { return m_mix; }
    // Some byte the new content's and not the old one's.
    bool touched() const { return m_touched; }
    // As such a write leaves it, whatever its size.
    bool asWritten() const { return m_mix && m_part != Part::Mixed; }
    // Its last bytes are the run of the new content's.
    bool endsInNewRun() const { return m_part == Part::NewRun; }

private:
    enum class Part { OldHead, NewRun, OldRest, Mixed };
    Part m_part;
    bool m_mix = true;
    bool m_touched = false;
};

}  // namespace

RewrittenFileState StateOfRewrittenFile(int file, qint64 size, const RewriteContentFile& newContent,
                                        const RewriteContentFile& oldContent, bool undoBegun,
                                        const FileCalls& calls) {
    using Holds = RewrittenFileState::Holds;
    RewrittenFileState state;
    const qint64 newSize = newContent.stated.size;
    const qint64 oldSize = oldContent.stated.size;
    // Neither content has another size, nor has anything a write of the one over the other leaves.
    const bool sizeFits = size >= std::min(newSize, oldSize) && size <= std::max(newSize, oldSize);
    const bool mayBeOld = size == oldSize;
    const bool mayBeNew = size == newSize;

    ContentPieces newPieces(newContent, calls);
    ContentPieces oldPieces(oldContent, calls);
    WrittenShape shape(undoBegun);
    ContentHash fileHash;
    QByteArray fileBuffer(sizeFits ? std::min(kStatePiece, size) : 0, Qt::Uninitialized);
    const auto comparing = [&] {
        return sizeFits && !newPieces.missing() && !oldPieces.missing() && shape.mixOfBoth();
    };
    const auto failed = [&](int error) {
        state.error = error;
        state.holds = Holds::Unknown;
        return state;
    };
    // Read on while the file's hash may still tell Old or New, or its bytes a mix of both.
    qint64 offset = 0;
    for (; offset < size && (mayBeOld || mayBeNew || comparing()); offset += kStatePiece) {
        const qint64 count = std::min(kStatePiece, size - offset);
        qint64 got = 0;
        if (const int error = ReadPieceAt(file, fileBuffer.data(), count, offset, got, calls); error != 0)
            return failed(error);
        // Cut while it was read: what it holds is not to be told now.
        if (got < count) return failed(EIO);
        fileHash.add(fileBuffer.constData(), got);
        if (!comparing()) continue;
        if (const int error = newPieces.readTo(offset + count); error != 0) return failed(error);
        if (const int error = oldPieces.readTo(offset + count); error != 0) return failed(error);
        if (comparing())
            shape.scan(fileBuffer.constData(), count, newPieces.piece(), newPieces.pieceSize(), oldPieces.piece(),
                       oldPieces.pieceSize());
    }
    const QByteArray fileSha256 = offset >= size ? fileHash.hex() : QByteArray();
    int error = 0;
    if (mayBeOld && fileSha256 == oldContent.stated.sha256) {
        state.holds = Holds::Old;
    } else if (mayBeNew && fileSha256 == newContent.stated.sha256) {
        state.holds = Holds::New;
        // To be kept as the backup.
        error = oldPieces.readRest();
    } else if (!sizeFits) {
        state.holds = Holds::Other;
    } else if (newPieces.missing() || oldPieces.missing()) {
        state.holds = Holds::Unknown;
    } else if (!shape.mixOfBoth() || !shape.touched()) {
        state.holds = Holds::Other;
    } else {
        // To be finished from the new content: only both whole tell that the file is a mix of them.
        error = newPieces.readRest();
        if (error == 0) error = oldPieces.readRest();
        if (error != 0) return failed(error);
        const bool sizeAsWritten = size >= oldSize || (undoBegun && size == newSize && shape.endsInNewRun());
        if (!newPieces.whole() || !oldPieces.whole()) state.holds = Holds::Unknown;
        else if (shape.asWritten() && sizeAsWritten) state.holds = Holds::Torn;
        else state.holds = Holds::MaybeTorn;
    }
    // Whether a content no larger than the file is whole costs no more than the file: told, so that the user
    // may learn where a whole one lies.
    if (error == 0 && newSize <= size) error = newPieces.readRest();
    if (error == 0 && oldSize <= size) error = oldPieces.readRest();
    // Bytes of neither content tell nothing where what they were compared with is damaged.
    if (state.holds == Holds::Other && sizeFits && error == 0 && (newPieces.damaged() || oldPieces.damaged()))
        state.holds = Holds::Unknown;
    state.error = error;
    state.newWhole = error == 0 && newPieces.whole();
    state.oldWhole = error == 0 && oldPieces.whole();
    return state;
}

bool ContentIsWhole(const RewriteContentFile& content, const FileCalls& calls) {
    ContentPieces pieces(content, calls);
    return pieces.readRest() == 0 && pieces.whole();
}

}  // namespace veredan
