#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

#include "platform/files/file_replacement.h"
#include "platform/files/looked_at_file.h"
#include "platform/files/rewrite_record.h"
#include "platform/files/unique_descriptor.h"
#include "platform/files/whole_read_check.h"

namespace veredan {

// What the look for a rewrite in place of a file that was cut short found
// and did (see RewriteInPlace and RewriteRecord).
struct InterruptedRewrite {
    enum class Outcome {
        None,               // no rewrite of the file was cut short, or nothing of it is to be told
        UnderWay,           // an editor that still runs rewrites the file this moment
        FinishingElsewhere, // another window finishes that rewrite this moment
        FinishedNew,        // the file holds the new content the rewrite was writing
        ChangedSince,       // the file holds neither: it changed since and was left as it is
        NotWritable,        // torn, and the user may not write it: readFrom holds its whole content
        WriteFailed,        // torn, and writing it failed (error): readFrom holds its whole content
        Damaged,            // the file may be torn and no content to finish it from is whole: it must not be read
    };
    Outcome outcome = Outcome::None;
    // Whose rewrite it was: the user owning its files (not whom the record
    // names), the computer, when it began.
    QString user;
    QString host;
    QDateTime at;
    // NotWritable and WriteFailed: a path that reads the file's whole content
    // (kept open for as long as this answer or a copy of it lives), and
    // whether that is the new content (else the old one).
    QString readFrom;
    std::shared_ptr<const UniqueDescriptor> readFromDescriptor;
    bool newContent = false;
    // WriteFailed: the system's error number.
    int error = 0;
    // FinishedNew: the backup that now holds the old content ("" for none).
    QString oldContentIn;
    // ChangedSince: where that rewrite's new content stays for now ("" for nowhere).
    QString newContentIn;
    // Damaged: the file's backup, where one exists ("" for none).
    QString backup;
    // The user whose files of the rewrite are left, as this user may not
    // remove them; emptied, they take no room ("" when none are left).
    QString filesLeftTo;
    bool leftFilesEmptied = false;
    // Earlier rewrites of the file that were finished first, in the order they began.
    std::vector<InterruptedRewrite> earlier;
    // The file as the look left it, for the check that a read of it after the look was whole (ReadWasWhole).
    FileReadMark readMark;

    // The file must not be read or written now.
    bool keepsFileFromUse() const {
        return outcome == Outcome::UnderWay || outcome == Outcome::FinishingElsewhere || outcome == Outcome::Damaged;
    }
    // The file's whole content is to be read from readFrom, the file itself left as it is.
    bool readOnlyFromCopy() const { return outcome == Outcome::NotWritable || outcome == Outcome::WriteFailed; }
};

// Looks beside the file for the records of rewrites in place that were cut
// short and finishes them in the order they began. finish() writes into the
// file only a state its own rewrite could have left there: it reads the file
// (through one descriptor, opened once, never through a link) against the
// record's two contents (each through one descriptor, a regular file of the
// record's owner of the stated size, read no further than that). The old
// content, or the new one, is left as it is; a mix of the two at their
// places, as the rewrite or its undoing leaves the file wherever it stops,
// is finished from the new content, whose hash was read through the very
// descriptor it is copied from (see StateOfRewrittenFile). Anything else is another
// version of the file: left exactly as it is, the record set aside for good.
// A record is acted on only where its owner may write the file; one whose
// rewrite may be under way (see RewriteMayBeUnderWay) is left to it.
//
// The finished record's old content becomes the file's backup, and the
// record and its files are removed; those of another user that this user may
// not remove are marked done and emptied, and removed by that user's next
// look in the folder, which also removes the user's own records that others
// finished or set aside, or that never touched their file. Where the user may
// not write the file, nothing is changed and the answer reads its whole
// content from the copy.
InterruptedRewrite FinishInterruptedRewrite(const QString& path, const FileCalls& calls = systemFileCalls());

// The same look for a file the caller has open (LookedAtFile::open), with
// the state of the file's lock the caller took for it: a save holds the lock
// from its look to the end of its write.
InterruptedRewrite FinishInterruptedRewriteOf(LookedAtFile& file, RewriteFileLock::State lock,
                                              const FileCalls& calls = systemFileCalls());

// What the user is told of it, for the file at path; "" for None.
QString InterruptedRewriteMessage(const InterruptedRewrite& found, const QString& path);

}  // namespace veredan
