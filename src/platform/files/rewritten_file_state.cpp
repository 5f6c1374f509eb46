#include "platform/files/rewritten_file_state.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

#include "platform/files/content_hash.h"

namespace veredan {

namespace {

constexpr qint64 kChunk = 1024 * 1024;

// Reads exactly size bytes at the offset (fewer only at the file's end).
int readFully(int descriptor, char* data, qint64 size, qint64 offset, qint64& got, const FileCalls& calls) {
    got = 0;
    while (got < size) {
        qint64 part = 0;
        if (const int error = calls.readAt(descriptor, data + got, size - got, offset + got, part); error != 0)
            return error;
        if (part == 0) break;
        got += part;
    }
    return 0;
}

// Reads the next piece of a content, where it has one there.
int readPiece(const RewriteContentFile& content, QByteArray& buffer, qint64 offset, qint64& got, ContentHash& hash,
              const FileCalls& calls) {
    got = 0;
    if (content.descriptor < 0 || offset >= content.stated.size) return 0;
    const int error =
        readFully(content.descriptor, buffer.data(), std::min(kChunk, content.stated.size - offset), offset, got, calls);
    if (error == 0) hash.add(buffer.constData(), got);
    return error;
}

}  // namespace

RewrittenFileState StateOfRewrittenFile(int file, qint64 size, const RewriteContentFile& newContent,
                                        const RewriteContentFile& oldContent, const FileCalls& calls) {
    RewrittenFileState state;
    ContentHash newHash;
    ContentHash oldHash;
    ContentHash fileHash;
    QByteArray newBuffer(kChunk, Qt::Uninitialized);
    QByteArray oldBuffer(kChunk, Qt::Uninitialized);
    QByteArray fileBuffer(kChunk, Qt::Uninitialized);
    qint64 newRead = 0;
    qint64 oldRead = 0;
    // Every byte of the file is the new content's or the old content's at its place, as a rewrite from the
    // start (or its undoing) leaves it wherever it stops.
    bool mixOfBoth = true;
    bool touched = false;  // some byte is the new content's and not the old one's
    const qint64 end = std::max({size, newContent.stated.size, oldContent.stated.size});
    for (qint64 offset = 0; offset < end; offset += kChunk) {
        qint64 newGot = 0;
        qint64 oldGot = 0;
        qint64 fileGot = 0;
        state.error = readPiece(newContent, newBuffer, offset, newGot, newHash, calls);
        if (state.error == 0) state.error = readPiece(oldContent, oldBuffer, offset, oldGot, oldHash, calls);
        if (state.error == 0 && offset < size)
            state.error = readFully(file, fileBuffer.data(), std::min(kChunk, size - offset), offset, fileGot, calls);
        if (state.error != 0) {
            state.holds = RewrittenFileState::Holds::Unknown;
            return state;
        }
        newRead += newGot;
        oldRead += oldGot;
        fileHash.add(fileBuffer.constData(), fileGot);
        const auto same = [&](const QByteArray& content, qint64 got) {
            return fileGot <= got && std::memcmp(fileBuffer.constData(), content.constData(), size_t(fileGot)) == 0;
        };
        if (same(oldBuffer, oldGot)) continue;
        if (same(newBuffer, newGot)) {
            touched = true;
            continue;
        }
        for (qint64 i = 0; mixOfBoth && i < fileGot; ++i) {
            const bool asNew = i < newGot && fileBuffer[i] == newBuffer[i];
            const bool asOld = i < oldGot && fileBuffer[i] == oldBuffer[i];
            mixOfBoth = asNew || asOld;
            touched = touched || (asNew && !asOld);
        }
    }
    state.newWhole = newContent.descriptor >= 0 && newRead == newContent.stated.size &&
                     newHash.hex() == newContent.stated.sha256;
    state.oldWhole = oldContent.descriptor >= 0 && oldRead == oldContent.stated.size &&
                     oldHash.hex() == oldContent.stated.sha256;
    const QByteArray fileSha256 = fileHash.hex();
    const qint64 smaller = std::min(newContent.stated.size, oldContent.stated.size);
    const qint64 larger = std::max(newContent.stated.size, oldContent.stated.size);
    if (size == oldContent.stated.size && fileSha256 == oldContent.stated.sha256) {
        state.holds = RewrittenFileState::Holds::Old;
    } else if (size == newContent.stated.size && fileSha256 == newContent.stated.sha256) {
        state.holds = RewrittenFileState::Holds::New;
    } else if (!state.newWhole || !state.oldWhole) {
        // Either content unknown: whether the file is a mix of both cannot be told.
        state.holds = RewrittenFileState::Holds::Unknown;
    } else if (mixOfBoth && touched && size >= smaller && size <= larger) {
        state.holds = RewrittenFileState::Holds::Torn;
    } else {
        state.holds = RewrittenFileState::Holds::Other;
    }
    return state;
}

}  // namespace veredan
