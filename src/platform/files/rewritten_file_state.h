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
        Torn,   // the new content's first bytes, then the old content's rest: the rewrite was cut short
        Other,  // anything else: another version, another file, a restore from elsewhere
        Unknown // neither the file's state can be told nor whether it is torn: a content is damaged
    };
    Holds holds = Holds::Other;
    bool newWhole = false;  // the new content's file holds what the record states
    bool oldWhole = false;
    int error = 0;          // a read that failed
};

// Reads the file (size bytes, through its descriptor) against the two
// contents, each through its own descriptor, never beyond the sizes stated:
// the contents once each (for their hashes), the file twice.
RewrittenFileState StateOfRewrittenFile(int file, qint64 size, const RewriteContentFile& newContent,
                                        const RewriteContentFile& oldContent, const FileCalls& calls);

}  // namespace veredan
