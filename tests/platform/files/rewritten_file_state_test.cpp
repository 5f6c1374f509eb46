// What a file rewritten in place holds against the two contents of its
// rewrite: torn only where a write of the new content from the start (or,
// once the undoing began, of the old one back) leaves it, maybe torn where
// only pages of both lost in a power loss may, and what it costs to tell.
#include <gtest/gtest.h>

#include <QByteArray>

#include <map>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/files/content_hash.h"
#include "platform/files/file_replacement.h"
#include "platform/files/rewritten_file_state.h"
#include "platform/files/unique_descriptor.h"

namespace veredan::written_state {
namespace {

using Holds = RewrittenFileState::Holds;

UniqueDescriptor memoryFile(const QByteArray& bytes) {
    UniqueDescriptor file(::memfd_create("content", MFD_CLOEXEC));
    EXPECT_TRUE(file.valid());
    EXPECT_EQ(::write(file.get(), bytes.constData(), size_t(bytes.size())), bytes.size());
    return file;
}

RewriteRecord::Content contentOf(const QByteArray& bytes) {
    ContentHash hash;
    hash.add(bytes.constData(), bytes.size());
    return {bytes.size(), hash.hex()};
}

// The system's calls, counting the bytes read through each descriptor.
struct CountedReads : FileCalls {
    mutable std::map<int, qint64> read;
    int readAt(int descriptor, char* data, qint64 size, qint64 offset, qint64& got) const override {
        const int error = FileCalls::readAt(descriptor, data, size, offset, got);
        read[descriptor] += got;
        return error;
    }
};

// The file's state against contents as stated, each in a file of its own,
// or none where its bytes are null.
RewrittenFileState stateOf(const QByteArray& file, const QByteArray& newContent, const QByteArray& oldContent,
                           bool undoBegun, const CountedReads& calls = {}) {
    const UniqueDescriptor plan = memoryFile(file);
    const UniqueDescriptor newFile = newContent.isNull() ? UniqueDescriptor() : memoryFile(newContent);
    const UniqueDescriptor oldFile = oldContent.isNull() ? UniqueDescriptor() : memoryFile(oldContent);
    return StateOfRewrittenFile(plan.get(), file.size(), {newFile.get(), contentOf(newContent)},
                                {oldFile.get(), contentOf(oldContent)}, undoBegun, calls);
}

const char* nameOf(Holds holds) {
    switch (holds) {
    case Holds::Old: return "Old";
    case Holds::New: return "New";
    case Holds::Torn: return "Torn";
    case Holds::MaybeTorn: return "MaybeTorn";
    case Holds::Other: return "Other";
    case Holds::Unknown: return "Unknown";
    }
    return "?";
}

// Each file against its rewrite's contents, with and without a record that
// says the undoing began. The old content "abcdefgh"; the new one longer
// ("ABCDEFGHIJKL") or shorter ("ABCDE").
TEST(RewrittenFileState, ATornFileIsWhatAWriteFromTheStartLeavesAndAMixOfPagesOnlyMaybeTorn) {
    const QByteArray old = "abcdefgh";
    const QByteArray longer = "ABCDEFGHIJKL";
    const QByteArray shorter = "ABCDE";
    struct Case {
        const char* name;
        QByteArray file;
        QByteArray newContent;
        Holds withoutUndo;
        Holds afterUndoBegan;
    };
    const Case cases[] = {
        {"the old content", old, longer, Holds::Old, Holds::Old},
        {"the new content", longer, longer, Holds::New, Holds::New},
        {"the new one's head over the old one's rest", "ABCdefgh", longer, Holds::Torn, Holds::Torn},
        {"the new one's head beyond the old size, before the cut", "ABCDEFGHIJ", longer, Holds::Torn, Holds::Torn},
        {"a shorter new one whole over the old rest, before the cut", "ABCDEfgh", shorter, Holds::Torn, Holds::Torn},
        // Undoing: the old content written back from the start.
        {"the old head, the new middle, the old rest", "abCDEfgh", longer, Holds::MaybeTorn, Holds::Torn},
        {"the old head over the new one beyond the old size", "abcDEFGHIJ", longer, Holds::MaybeTorn, Holds::Torn},
        {"the old content whole, the new one's bytes beyond it", "abcdefghI", longer, Holds::MaybeTorn, Holds::Torn},
        {"the old head over a shorter new one already cut", "abCDE", shorter, Holds::MaybeTorn, Holds::Torn},
        {"the old head, as long as the cut new one, over it", "abcde", shorter, Holds::Other, Holds::Other},
        // Pages of both, as no write from the start leaves them.
        {"new, old, new, old", "ABcdEFgh", longer, Holds::MaybeTorn, Holds::MaybeTorn},
        {"the new head over the old rest, cut to a size between", "ABCDEfg", shorter, Holds::MaybeTorn,
         Holds::MaybeTorn},
        // Third versions.
        {"the new head with one byte of neither", "ABCDEFGxIJ", longer, Holds::Other, Holds::Other},
        {"the new head over the old rest with one byte of neither", "ABCdeXgh", longer, Holds::Other, Holds::Other},
        {"the old content with one byte of neither", "abcXefgh", longer, Holds::Other, Holds::Other},
        {"the old head only, shorter than both", "abcdefg", longer, Holds::Other, Holds::Other},
        // Sizes just outside what any write of the one over the other leaves.
        {"the new head over the old rest, one byte short", "ABCdefg", longer, Holds::Other, Holds::Other},
        {"the new one whole and one byte more", longer + "M", longer, Holds::Other, Holds::Other},
        {"the shorter new one's head only, shorter than both", "ABCD", shorter, Holds::Other, Holds::Other},
        {"the shorter new one whole over the old rest and one byte more", "ABCDEfghi", shorter, Holds::Other,
         Holds::Other},
    };
    for (const Case& c : cases) {
        for (const bool undoBegun : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (undoBegun ? ", after the undoing began" : ""));
            const RewrittenFileState state = stateOf(c.file, c.newContent, old, undoBegun);
            const Holds expected = undoBegun ? c.afterUndoBegan : c.withoutUndo;
            EXPECT_STREQ(nameOf(state.holds), nameOf(expected));
            EXPECT_EQ(state.error, 0);
            if (expected == Holds::Torn || expected == Holds::MaybeTorn) {
                EXPECT_TRUE(state.newWhole && state.oldWhole) << "both are needed to finish it and keep the old one";
            }
        }
    }
}

// Of two same-length edits, only the later one written over the old
// content: a write from the start had written the earlier one first. Only
// its undoing, written back from the start, leaves that.
TEST(RewrittenFileState, TheOldContentWithOnlyTheLaterOfTwoEditsIsTornOnlyAfterTheUndoingBegan) {
    const QByteArray old = "the plan of the plot";
    QByteArray edited = old;
    edited[1] = 'H';
    edited[15] = 'P';
    QByteArray laterOnly = old;
    laterOnly[15] = 'P';
    QByteArray earlierOnly = old;
    earlierOnly[1] = 'H';
    EXPECT_STREQ(nameOf(stateOf(laterOnly, edited, old, false).holds), nameOf(Holds::MaybeTorn));
    EXPECT_STREQ(nameOf(stateOf(laterOnly, edited, old, true).holds), nameOf(Holds::Torn));
    EXPECT_STREQ(nameOf(stateOf(earlierOnly, edited, old, false).holds), nameOf(Holds::Torn));
}

// Contents that are missing or not what the record states: a file that may
// be torn cannot be told, one that is the old or the new content by its own
// hash still is, and one of another size is another.
TEST(RewrittenFileState, ContentsNotWholeLeaveOnlyATornFileUntold) {
    const QByteArray old = "abcdefgh";
    const QByteArray saved = "ABCDEFGHIJKL";
    const QByteArray torn = "ABCdefgh";
    struct Case {
        const char* name;
        QByteArray file;
        QByteArray newBytes;  // null: no file
        QByteArray oldBytes;
        Holds holds;
        bool newWhole;
        bool oldWhole;
    };
    const Case cases[] = {
        {"the new content damaged beyond the torn head", torn, "ABCDEFGHIJKx", old, Holds::Unknown, false, true},
        {"the old content damaged under the file's new head", torn, saved, "Xbcdefgh", Holds::Unknown, true, false},
        {"no new content", torn, QByteArray(), old, Holds::Unknown, false, true},
        // The new content, larger than the file, is not read beyond it to tell whether it is whole.
        {"no old content", torn, saved, QByteArray(), Holds::Unknown, false, false},
        {"no new content beside the old one whole", old, QByteArray(), old, Holds::Old, false, true},
        {"no old content beside the new one whole", saved, saved, QByteArray(), Holds::New, true, false},
        {"the new one whole beside a damaged old one", saved, saved, "abcdefgX", Holds::New, true, false},
        {"no new content beside a file of neither size", "abc", QByteArray(), old, Holds::Other, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UniqueDescriptor plan = memoryFile(c.file);
        const UniqueDescriptor newFile = c.newBytes.isNull() ? UniqueDescriptor() : memoryFile(c.newBytes);
        const UniqueDescriptor oldFile = c.oldBytes.isNull() ? UniqueDescriptor() : memoryFile(c.oldBytes);
        const RewrittenFileState state = StateOfRewrittenFile(plan.get(), c.file.size(),
                                                              {newFile.get(), contentOf(saved)},
                                                              {oldFile.get(), contentOf(old)}, false, FileCalls());
        EXPECT_STREQ(nameOf(state.holds), nameOf(c.holds));
        EXPECT_EQ(state.newWhole, c.newWhole);
        EXPECT_EQ(state.oldWhole, c.oldWhole);
    }

    // The torn file's new head differs from a damaged new content: that tells nothing where the content, no
    // larger than the file, is seen damaged; one larger is not read beyond the file to see it.
    const QByteArray shorter = "ABCDE";
    const UniqueDescriptor plan = memoryFile(torn);
    const UniqueDescriptor damagedShorter = memoryFile("xBCDE");
    const UniqueDescriptor damagedLonger = memoryFile("xBCDEFGHIJKL");
    const UniqueDescriptor oldFile = memoryFile(old);
    EXPECT_STREQ(nameOf(StateOfRewrittenFile(plan.get(), torn.size(), {damagedShorter.get(), contentOf(shorter)},
                                             {oldFile.get(), contentOf(old)}, false, FileCalls())
                            .holds),
                 nameOf(Holds::Unknown));
    EXPECT_STREQ(nameOf(StateOfRewrittenFile(plan.get(), torn.size(), {damagedLonger.get(), contentOf(saved)},
                                             {oldFile.get(), contentOf(old)}, false, FileCalls())
                            .holds),
                 nameOf(Holds::Other));
}

// A content stated far larger than the file (a sparse file of 4 GiB) costs
// no more than the file: only the bytes that can decide are read, the file
// once. A torn file reads both contents whole, and no further.
TEST(RewrittenFileState, AContentStatedFarLargerThanTheFileCostsNoMoreThanTheFile) {
    constexpr qint64 kHuge = qint64(4) << 30;
    const QByteArray plan(64 * 1024, 'p');
    const UniqueDescriptor huge(::memfd_create("huge", MFD_CLOEXEC));
    ASSERT_EQ(::ftruncate(huge.get(), kHuge), 0);
    const RewriteRecord::Content hugeStated{kHuge, QByteArray(64, '0')};
    QByteArray changed = plan;
    changed[100] = 'x';
    struct Case {
        const char* name;
        QByteArray file;
        QByteArray old;
        Holds holds;
    };
    const Case cases[] = {
        {"the file is the old content", plan, plan, Holds::Old},
        {"the file is another version", changed, plan, Holds::Other},
        {"the file is smaller than both", plan.left(10), plan, Holds::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UniqueDescriptor file = memoryFile(c.file);
        const UniqueDescriptor oldFile = memoryFile(c.old);
        const CountedReads calls;
        const RewrittenFileState state = StateOfRewrittenFile(file.get(), c.file.size(), {huge.get(), hugeStated},
                                                              {oldFile.get(), contentOf(c.old)}, true, calls);
        EXPECT_STREQ(nameOf(state.holds), nameOf(c.holds));
        EXPECT_FALSE(state.newWhole);
        EXPECT_LE(calls.read[huge.get()], c.file.size());
        EXPECT_LE(calls.read[file.get()], c.file.size());
        EXPECT_LE(calls.read[oldFile.get()], c.old.size());
    }

    const QByteArray old(3 * 1024 * 1024 + 5, 'o');
    QByteArray saved(5 * 1024 * 1024 + 7, 'n');
    const QByteArray torn = saved.left(2 * 1024 * 1024 + 3) + old.mid(2 * 1024 * 1024 + 3);
    const UniqueDescriptor file = memoryFile(torn);
    const UniqueDescriptor newFile = memoryFile(saved);
    const UniqueDescriptor oldFile = memoryFile(old);
    const CountedReads calls;
    const RewrittenFileState state = StateOfRewrittenFile(file.get(), torn.size(), {newFile.get(), contentOf(saved)},
                                                          {oldFile.get(), contentOf(old)}, false, calls);
    EXPECT_STREQ(nameOf(state.holds), nameOf(Holds::Torn));
    EXPECT_EQ(calls.read[file.get()], torn.size());
    EXPECT_EQ(calls.read[newFile.get()], saved.size());
    EXPECT_EQ(calls.read[oldFile.get()], old.size());
}

}  // namespace
}  // namespace veredan::written_state
