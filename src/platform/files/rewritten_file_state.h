#pragma once

#include <QtGlobal>

#include "platform/files/file_replacement.h"
#include "platform/files/rewrite_record.h"

namespace veredan {

// A content of a rewrite as found beside the file: its descriptor, or -1
// where no file of its owner and stated size stands under its name.
struct RewriteContentFile {
    int descriptor = -1;
    RewriteRecord::Content stated;
};

// What a file rewritten in place holds, compared with the two contents of
// its rewrite, and whether those are whole.
struct RewrittenFileState {
    enum class Holds {
        Old,    // the old content: the rewrite never touched it
        New,    // the new content whole
        Torn,   // each byte the new content's or the old one's at its place: the rewrite (or its undoing) was cut short
        MaybeTorn, // a mix of both that no rewrite from the start leaves, but pages lost in a power loss may: to be
                   // kept as it stands under a name the user sees before it is finished
        Other,  // anything else: another version, another file, a restore from elsewhere
        Unknown // neither the file's state can be told nor whether it is torn: a content is damaged
    };
    Holds holds = Holds::Other;
    bool newWhole = false;  // the new content's file holds what the record states
    bool oldWhole = false;
    int error = 0;          // a read that failed
};

// Reads the file (size bytes, through its descriptor) against the two
// contents, each through its own descriptor, never beyond the sizes stated,
// each once. The file is torn where it holds bytes of the new content and
// every byte is one of the two contents' at its place, with a size between
// theirs: a rewrite writes the new content from the start over the old one,
// and its undoing writes the old one back the same way, so that wherever
// either stops, that is what the file holds.
RewrittenFileState StateOfRewrittenFile(int file, qint64 size, const RewriteContentFile& newContent,
                                        const RewriteContentFile& oldContent, const FileCalls& calls);

}  // namespace veredan
