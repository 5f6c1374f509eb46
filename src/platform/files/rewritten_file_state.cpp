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

// How the file compares with one content, read chunk by chunk side by side.
struct Comparison {
    bool contentWhole = false;  // the content's bytes have the stated size and hash
    qint64 commonPrefix = 0;    // how many first bytes of the file equal the content's
    bool restMatches = true;    // the file's bytes from `from` to its end equal the content's there
    QByteArray fileSha256;      // of the file's bytes, where asked
    int error = 0;
};

Comparison compare(int file, qint64 size, const RewriteContentFile& content, qint64 from, bool hashFile,
                   const FileCalls& calls) {
    Comparison result;
    ContentHash contentHash;
    ContentHash fileHash;
    QByteArray contentBuffer(kChunk, Qt::Uninitialized);
    QByteArray fileBuffer(kChunk, Qt::Uninitialized);
    bool prefixGoes = true;
    qint64 contentRead = 0;
    const qint64 stated = content.descriptor >= 0 ? content.stated.size : 0;
    const qint64 end = std::max(stated, size);
    for (qint64 offset = 0; offset < end; offset += kChunk) {
        qint64 contentGot = 0;
        if (offset < stated) {
            result.error = readFully(content.descriptor, contentBuffer.data(), std::min(kChunk, stated - offset), offset,
                                     contentGot, calls);
            if (result.error != 0) return result;
            contentHash.add(contentBuffer.constData(), contentGot);
            contentRead += contentGot;
        }
        qint64 fileGot = 0;
        if (offset < size) {
            result.error = readFully(file, fileBuffer.data(), std::min(kChunk, size - offset), offset, fileGot, calls);
            if (result.error != 0) return result;
            if (hashFile) fileHash.add(fileBuffer.constData(), fileGot);
        }
        const qint64 both = std::min(contentGot, fileGot);
        if (prefixGoes) {
            qint64 same = 0;
            if (std::memcmp(contentBuffer.constData(), fileBuffer.constData(), size_t(both)) == 0) same = both;
            else
                while (contentBuffer[same] == fileBuffer[same]) ++same;
            result.commonPrefix += same;
            prefixGoes = same == both && both == kChunk;
        }
        // The rest, from `from` on: each byte of the file there must be the content's.
        const qint64 start = std::max<qint64>(0, from - offset);
        if (result.restMatches && start < fileGot)
            result.restMatches = fileGot <= contentGot && std::memcmp(contentBuffer.constData() + start,
                                                                     fileBuffer.constData() + start,
                                                                     size_t(fileGot - start)) == 0;
    }
    result.contentWhole = content.descriptor >= 0 && contentRead == stated &&
                          contentHash.hex() == content.stated.sha256;
    if (hashFile) result.fileSha256 = fileHash.hex();
    return result;
}

}  // namespace

RewrittenFileState StateOfRewrittenFile(int file, qint64 size, const RewriteContentFile& newContent,
                                        const RewriteContentFile& oldContent, const FileCalls& calls) {
    RewrittenFileState state;
    const Comparison withNew = compare(file, size, newContent, size, false, calls);
    state.newWhole = withNew.contentWhole;
    // The torn file's head is the new content's, as long as it goes, and no longer than the new content.
    const qint64 head = state.newWhole ? withNew.commonPrefix : 0;
    const Comparison withOld = compare(file, size, oldContent, head, true, calls);
    state.oldWhole = withOld.contentWhole;
    state.error = withNew.error != 0 ? withNew.error : withOld.error;
    if (state.error != 0) {
        state.holds = RewrittenFileState::Holds::Unknown;
        return state;
    }
    const RewriteRecord::Content& stateNew = newContent.stated;
    const RewriteRecord::Content& stateOld = oldContent.stated;
    if (size == stateOld.size && withOld.fileSha256 == stateOld.sha256) {
        state.holds = RewrittenFileState::Holds::Old;
    } else if (size == stateNew.size && withOld.fileSha256 == stateNew.sha256) {
        state.holds = RewrittenFileState::Holds::New;
    } else if (!state.newWhole || !state.oldWhole) {
        state.holds = RewrittenFileState::Holds::Unknown;
    } else {
        // New bytes up to the head, old ones after it, as long as the old content or the new head goes.
        const bool torn = head > 0 && withOld.restMatches && (size <= stateOld.size || head >= size);
        state.holds = torn ? RewrittenFileState::Holds::Torn : RewrittenFileState::Holds::Other;
    }
    return state;
}

}  // namespace veredan
