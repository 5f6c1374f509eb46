#pragma once

#include <QDateTime>
#include <QString>

#include "platform/files/file_replacement.h"

namespace veredan {

// What the look for a rewrite in place of a file that was cut short found
// and did (see RewriteInPlace and RewriteRecord).
struct InterruptedRewrite {
    enum class Outcome {
        None,          // no rewrite of the file was cut short
        UnderWay,      // an editor that still runs rewrites the file this moment
        FinishedNew,   // the file holds the new content the rewrite was writing
        PutBackOld,    // the new content was not whole: the file holds its old content again
        ReadOnly,      // the file may not be written here: readFrom holds its whole content
        Damaged,       // neither content is whole anywhere: the file must not be read
    };
    Outcome outcome = Outcome::None;
    // Whose rewrite it was, on which computer, when it began.
    QString user;
    QString host;
    QDateTime at;
    // ReadOnly: the file that holds the whole content, and whether that is
    // the new content (else the old one).
    QString readFrom;
    bool newContent = false;
    // ReadOnly: why the file could not be finished though the user may write
    // it (the system's error number); 0 when the user may not write it.
    int error = 0;
    // FinishedNew: the backup that now holds the old content ("" for none).
    QString oldContentIn;
    // The user whose files of the rewrite are left, as this user may not
    // remove them; emptied, they take no room ("" when none are left).
    QString filesLeftTo;
    bool leftFilesEmptied = false;

    // The file may be neither read nor written: another editor rewrites it,
    // or neither of its contents is whole.
    bool blocksUse() const { return outcome == Outcome::UnderWay || outcome == Outcome::Damaged; }
};

// Looks beside the file for the record of a rewrite in place that was cut
// short and finishes it: from the new content when that is whole, else the
// old content is put back (a file already whole with either is left as it
// is). The old content then becomes the file's backup, and the record and
// the rewrite's files are removed; those of another user that this user may
// not remove are marked done and emptied, and removed by that user's next
// look in the folder, which also removes the user's own records that others
// finished or that never touched their file. Where the user may not write the
// file, nothing is changed and the answer names the file holding its whole
// content. A record of an editor still running is left to it.
InterruptedRewrite FinishInterruptedRewrite(const QString& path, const FileCalls& calls = systemFileCalls());

// What the user is told of it, for the plan at path; "" for None.
QString InterruptedRewriteMessage(const InterruptedRewrite& found, const QString& path);

}  // namespace veredan
