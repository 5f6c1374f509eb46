#pragma once

#include <QByteArray>
#include <QString>

#include "platform/files/file_replacement.h"
#include "platform/files/found_records.h"
#include "platform/files/rewrite_record.h"

namespace veredan {

// What the look for rewrites cut short changes of a rewrite's files once it is done with them. It changes only the
// record's own files: the record and contents of its owner's alone (IsOwnFile), a content of the size the record
// states (or emptied), each judged on what stands under its name now. Anything else put under those names (another
// user's file, a hard link of another file, a link) is left as it is, and so is an old content the backup's judge
// keeps (WaitsToBeBackup): a record of the backup places it or, stale, removes it; one that cannot be judged now keeps
// its rewrite's record too, marked done, for its owner's next look in the folder.

// Removes the rewrite's files that are the owner's: the contents first, the record last, so that should this be cut
// short the record still names what is left; the record stays with an old content that cannot be judged now. True
// where no file of the owner's is left under their names.
bool RemoveRewriteFiles(const LookedAtFile& file, const FoundRecord& found, const FileCalls& calls);

// Cuts the rewrite's contents of the owner's to nothing through their own descriptors, so that they take no room
// until their owner removes them.
void EmptyRewriteContents(const LookedAtFile& file, const FoundRecord& found, const FileCalls& calls);

// Appends a line ("done\n", "aside\n") to the open record, only where its text ends with a line end: a line is never
// glued to a part line.
bool AppendRecordLine(const FoundRecord& found, const char* line, const FileCalls& calls);

// The user's own save whose new content was never put into its file: the content, where it is whole in size, takes a
// name the user sees in the folder (see kept_versions.h: the file's name, the saver, the date), and the rest of the
// rewrite's files go. The path it is kept under beside the file ("" where none: then the files stay as they are).
QString KeepSetAsideSave(const LookedAtFile& file, const FoundRecord& found, const FileCalls& calls);

}  // namespace veredan
