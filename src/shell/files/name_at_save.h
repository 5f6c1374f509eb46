#pragma once

#include <QDateTime>
#include <QString>

#include <sys/types.h>

#include "platform/files/file_identity.h"
#include "platform/files/name_standing.h"

namespace veredan {

// What stands under a plan's name, as lstat() shows it (a link is looked at,
// never followed): the facts the decision below is made of.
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

// What stands under the plan's name as a save of the plan begins, measured
// against the plan's file as the window opened it (or last saved it).
enum class StandingCase {
    Nothing,                // nothing: the plan's file was removed since
    OpenedFile,             // the file the window opened, its content as it was then (its rights may be changed)
    OpenedFileChanged,      // the same file, its content changed since (a rewrite in place)
    SavedByAnotherWindow,   // another file of the plan's owner, group and rights: a save of the plan by rename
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
//   that file, changed since (in place)      asks        «изменен на диске ... Заменить?»
//   the plan saved by another window         asks        the same question (its owner, group and rights
//     (another file, the plan's owner,                    are the plan's: a save by rename keeps them)
//     group and rights)
//   another regular file (another owner,     asks        whose it is, when it changed, its size, that it
//     group or rights)                                   is not the plan the window opened, and that its
//                                                        content is kept as the backup (backupPath)
//     kept from this user by a sticky folder refuses     whose it is, and that the folder keeps it
//   a link                                   refuses     where it leads; nothing written through it
//   a folder, FIFO, socket or device         refuses     what stands there, whose, since when
//
// afterWait: the save waited for another's save of the file, which landed
// meanwhile; the question says so.
NameAtSaveDecision DecideNameAtSave(const UnderPlanName& now, const UnderPlanName& opened, const QString& path,
                                    const QString& backupPath, bool afterWait = false);

// A link stands under the name of the file to be written: the plan is not written through it.
QString linkUnderNameMessage(const QString& path, const QString& leadsTo);

}  // namespace veredan
