#pragma once

#include <QDateTime>
#include <QString>

#include <sys/types.h>

#include "platform/files/file_identity.h"
#include "platform/files/name_standing.h"

namespace veredan {

// What stands under a plan's name, as lstat() shows it (a link is looked at, never followed): the facts the decision
// below is made of.
struct UnderPlanName {
    StandingKind kind = StandingKind::Nothing;
    FileIdentity identity;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t rights = 0;  // the permission bits (07777)
    qint64 size = 0;
    qint64 modifiedNanoseconds = 0;  // since the epoch
    qint64 bornNanoseconds = 0;      // since the epoch, where its file system keeps it; else 0
    bool keptFromUser = false;       // the folder's sticky bit keeps this user from replacing it
    QString ownerName;               // the owner as the system names it
    QString linkTarget;              // where a link leads, as it says (made absolute)

    static UnderPlanName at(const QString& path);
};

// What stands under the plan's name as a save of the plan begins, measured against the plan's file as the window
// opened it (or last saved it).
enum class StandingCase {
    Nothing,                // nothing: the plan's file was removed since
    OpenedFile,             // the file the window opened, its content as it was then (its rights may be changed)
    OpenedFileChanged,      // the same file, its content changed since (a rewrite in place)
    // Another regular file of the plan's owner, group and rights: the plan saved anew by another window (a save by
    // rename), or another file put under its name (another stick plugged in at its folder's path, the same plan put
    // back, a colleague's plan of that name); nothing tells which.
    OtherFileOfPlansRights,
    OtherFile,              // another regular file of another owner, group or rights: not this plan's save
    NotAFile,               // a link, folder, named pipe, socket or device (UnderPlanName::kind tells which)
};

StandingCase ClassifyUnderPlanName(const UnderPlanName& now, const UnderPlanName& opened);

// How the save goes on.
enum class NameAtSave {
    Write,     // without a word
    AskFirst,  // only after «Да» to the question
    Refused,   // never: the user is told in a box what stands there, and nothing is written
};

struct NameAtSaveDecision {
    StandingCase standing = StandingCase::Nothing;
    NameAtSave how = NameAtSave::Write;
    QString text;  // the question (AskFirst) or the box (Refused); "" for Write
};

// The one decision on what stands under the plan's name (path) at its save:
//
//   under the name                           save        the user
//   nothing (the plan's file removed)        writes      -
//   the file the window opened, unchanged    writes      - (owner and rights changed since are the plan's:
//     (its number and birth; without a                    kept)
//     birth, its number and untouched content)
//   that file, changed since (in place)      asks        «изменен на диске ... Заменить?», and that its
//                                                        content goes to the backup (backupPath)
//   another regular file (not the one        asks        that it is not the file the window opened or last
//     opened, whatever its content, owner,               saved (maybe the plan saved anew, maybe another
//     group and rights)                                  file), whose it is, when it changed, its size, and
//                                                        that its content goes to the backup (backupPath)
//     of another owner, group or rights,     refuses     whose it is, and that the folder keeps it
//     kept from this user by a sticky folder
//   a link                                   refuses     where it leads; nothing written through it
//   a folder, FIFO, socket or device         refuses     what stands there, whose, since when
//
// Only the file the window opened is asked about as changed on disk: a file under the name that is not that one may
// be the plan saved by another window, or another plan of that name, and nothing tells which: the user is shown whose
// file it is, when it changed and its size before it is replaced.
//
// backupPath: the backup the save puts what stands on disk into (see BackupPathOfSave), named in either question.
//
// afterWait: the save waited for another's save of the file, which landed meanwhile; the question about the opened
// file changed says so.
NameAtSaveDecision DecideNameAtSave(const UnderPlanName& now, const UnderPlanName& opened, const QString& path,
                                    const QString& backupPath, bool afterWait = false);

// A link stands under the name of the file to be written: the plan is not written through it.
QString linkUnderNameMessage(const QString& path, const QString& leadsTo);

}  // namespace veredan
