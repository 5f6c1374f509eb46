#pragma once

#include <QtGlobal>

#include "platform/files/file_replacement.h"
#include "platform/files/rewrite_record.h"

namespace veredan {

// A content of a rewrite as found beside the file: its descriptor, or -1 where no file of its owner and stated size
// stands under its name.
struct RewriteContentFile {
    int descriptor = -1;
    RewriteRecord::Content stated;
};

// What a file rewritten in place holds, compared with the two contents of its rewrite, and whether those are whole.
struct RewrittenFileState {
    enum class Holds {
        Old,    // the old content: the rewrite never touched it
        New,    // the new content whole
        Torn,   // what the rewrite (or its undoing) leaves wherever it stops: it was cut short
        MaybeTorn, // a mix of both that no rewrite from the start leaves, but pages lost in a power loss may: to be
                   // kept as it stands under a name the user sees before it is finished
        Other,  // anything else: another version, another file, a restore from elsewhere
        Unknown // neither the file's state can be told nor whether it is torn: a content is missing or damaged
    };
    Holds holds = Holds::Other;
    // The content's file holds what the record states, as far as it was read whole: both where the file may be torn,
    // the old one where it is New, and each that is no larger than the file. False wherever it is not known whole.
    bool newWhole = false;
    bool oldWhole = false;
    int error = 0;          // a read that failed
};

// Reads the file (size bytes, through its descriptor) against the two contents, each through its own descriptor, each
// byte at its own offset, never beyond the sizes stated, each once.
//
// A rewrite writes the new content from the start over the old one, then cuts the file to the new size. Wherever it
// stops the file holds the new content's head over the old one's rest, of the old size or more: torn. Where the record
// says its undoing began (undoBegun), the old content was then written back from the start, so that the file may also
// hold the old content's head, the new one's middle and the old one's rest, or the old content's head over the whole
// new one where the rewrite had cut it. Only a file with some byte that is the new content's and not the old one's is
// torn. Where each byte is the one or the other's at its place and the size lies between theirs, but no such write
// leaves it, the pages of both after a power loss may: it may be torn.
//
// A file whose size no rewrite leaves is another at once; Old and New are told by the file's own hash. The contents are
// read beyond the file's size only where the answer needs them whole, so that a content stated far larger than the file
// costs no more than the file.
RewrittenFileState StateOfRewrittenFile(int file, qint64 size, const RewriteContentFile& newContent,
                                        const RewriteContentFile& oldContent, bool undoBegun,
                                        const FileCalls& calls);

// Whether the content's file holds, up to its stated size, bytes of its stated hash: read whole through its descriptor,
// never beyond that size.
bool ContentIsWhole(const RewriteContentFile& content, const FileCalls& calls);

}  // namespace veredan
