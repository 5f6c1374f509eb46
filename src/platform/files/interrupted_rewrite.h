#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/file_notice.h"
#include "platform/files/backup_record.h"
#include "platform/files/file_identity.h"
#include "platform/files/file_replacement.h"
#include "platform/files/found_records.h"
#include "platform/files/lock_wait.h"
#include "platform/files/rewrite_record.h"
#include "platform/files/unique_descriptor.h"

namespace veredan {

// The look for a save cut short in the middle of a rewrite in place, and the files it is made of, in the order they
// are best read:
//   rewrite_record.h        the record a rewrite leaves beside its file, the names of its files, the file's lock
//   in_place_rewrite.h      the save that writes the record, then the file
//   found_records.h         the file looked at, open once in its folder, the records beside it, and what the look
//                           is to do with each (FateOfRecord)
//   rewritten_file_state.h  what the file holds, read against a record's two contents
//   rewrite_leftovers.h     what the look changes of a record's files once it is done with them
//   interrupted_rewrite.h   the look itself (this file), its answer and what the user is told of it
//                           (interrupted_rewrite_message.cpp)
//   whole_file_read.h       the read of a file that uses the look, and what it checks once it is done

// What a read of a file is checked against once it is done, so that a read beside another editor's rewrite in place
// of the file never passes for the file's whole content: the file the look for rewrites cut short judged, and the
// records of its rewrites it had judged; no file where the look judged none.
struct FileReadMark {
    std::optional<FileIdentity> identity;
    std::vector<QByteArray> recordsJudged;
};

// Whose rewrite it was: the user owning its files (not whom the record names), the computer, when it began.
struct RewriteSaver {
    QString user;
    QString host;
    QDateTime at;
};

// What the look found and did: one outcome, with what it has to tell, and what any look may carry beside it.
struct InterruptedRewrite {
    // No rewrite of the file was cut short, or nothing of it is to be told.
    struct None {};
    // An editor that still runs rewrites the file this moment.
    struct UnderWay : RewriteSaver {};
    // Another window finishes that rewrite this moment.
    struct FinishingElsewhere : RewriteSaver {};
    // Another window or program held the file's lock for longer than the wait allows (whose rewrite, where a record
    // of the file to finish tells); held by reads alone (shared locks), waited out to act on a save cut short, or
    // else exclusively (a save, a look acting on the file, another program).
    struct Locked : RewriteSaver {
        qint64 waitedMilliseconds = 0;
        bool heldByReaders = false;
    };
    // The file holds the new content the rewrite was writing: where the file as it stood, torn as no rewrite leaves
    // it, was kept first; the user whose files of the rewrite are left, as this user may not remove them, and whether
    // they were emptied to take no room, but for the old content that the backup's record waits to place (see
    // backup_record.h): where it waits. Each "" for none.
    struct FinishedNew : RewriteSaver {
        QString keptAsFoundIn;
        QString filesLeftTo;
        bool leftFilesEmptied = false;
        QString versionWaitsIn;
    };
    // The file holds neither content: it changed since and was left as it is. Where that rewrite's new content lies
    // whole ("" for nowhere); kept: under a name the user sees, for good, else among the rewrite's hidden files until
    // its saver's next look.
    struct ChangedSince : RewriteSaver {
        QString newContentIn;
        bool newContentKept = false;
    };
    // The file fits more than one rewrite (user names each saver, host and at are the last's): none was applied, the
    // file left as it is. Where their new contents lie, and their old ones (the file's last whole versions).
    struct Conflicting : RewriteSaver {
        QStringList versionsIn;
        QStringList oldVersionsIn;
    };
    // Torn by the rewrite of a user who may not write the file (now): left as it is; where the new content lies whole
    // ("" for nowhere).
    struct LeftTorn : RewriteSaver {
        QString newContentIn;
    };
    // Torn and not written: readFrom reads the file's whole new content (open while this answer or a copy lives).
    struct FromCopy : RewriteSaver {
        QString readFrom;
        std::shared_ptr<const UniqueDescriptor> readFromDescriptor;
    };
    struct NotWritable : FromCopy {};  // the user may not write the file
    // Writing it failed (the system's error number); where the file as it stood was kept before ("" for not).
    struct WriteFailed : FromCopy {
        int error = 0;
        QString keptAsFoundIn;
    };
    // The file may be torn and no content to finish it from is whole: it must not be read. Its backup ("" for none),
    // the record, where the new content lies whole ("" for nowhere), whether the old one is; the contents not read
    // for a second name (a hard link) they have elsewhere, through which they may have been changed.
    struct Damaged : RewriteSaver {
        QString backup;
        QString recordIn;
        QString newContentIn;
        bool oldWhole = false;
        QStringList linkedContentsIn;
    };
    // A record of the file by a user who may write it, closed to this user: whether the file is torn cannot be told,
    // so it is neither read nor written.
    struct Unreadable {
        QString user;
        QString recordIn;
    };
    // The outcomes, each at its alternative's place in told (checked below).
    enum class Outcome { None, UnderWay, FinishingElsewhere, Locked, FinishedNew, ChangedSince, Conflicting, LeftTorn,
                         NotWritable, WriteFailed, Damaged, Unreadable };
    std::variant<None, UnderWay, FinishingElsewhere, Locked, FinishedNew, ChangedSince, Conflicting, LeftTorn,
                 NotWritable, WriteFailed, Damaged, Unreadable> told;
    template <Outcome kOutcome, class Kind>
    static constexpr bool kNames =
        std::is_same_v<std::variant_alternative_t<std::size_t(kOutcome), decltype(told)>, Kind>;
    static_assert(kNames<Outcome::None, None> && kNames<Outcome::UnderWay, UnderWay> &&
                  kNames<Outcome::FinishingElsewhere, FinishingElsewhere> && kNames<Outcome::Locked, Locked> &&
                  kNames<Outcome::FinishedNew, FinishedNew> && kNames<Outcome::ChangedSince, ChangedSince> &&
                  kNames<Outcome::Conflicting, Conflicting> && kNames<Outcome::LeftTorn, LeftTorn> &&
                  kNames<Outcome::NotWritable, NotWritable> && kNames<Outcome::WriteFailed, WriteFailed> &&
                  kNames<Outcome::Damaged, Damaged> && kNames<Outcome::Unreadable, Unreadable> &&
                  std::variant_size_v<decltype(told)> == std::size_t(Outcome::Unreadable) + 1);
    // Earlier rewrites of the file that were finished first, in the order they began.
    std::vector<InterruptedRewrite> earlier;
    // The user's own saves of files of the folder that were never applied, whose new content this look kept under a
    // name the user sees; or, with previousVersion, whose old content was to become the backup of a file no longer
    // under its name (BackupWait::PlanGone), kept so.
    struct KeptSave {
        QString fileName;  // the file it was a save of
        QString keptIn;
        QDateTime at;
        // Cut short before it touched the file (else set aside, by this look or another's: cut short so, or the file
        // changed since).
        bool cutShort = false;
        bool previousVersion = false;
    };
    std::vector<KeptSave> keptSaves;
    // The file as the look left it, for the check that a read of it after the look was whole.
    FileReadMark readMark;

    Outcome outcome() const { return Outcome(told.index()); }
    // Whose rewrite it was; nullptr for None and Unreadable.
    const RewriteSaver* saver() const {
        return std::visit([](const auto& kind) -> const RewriteSaver* {
            if constexpr (std::is_base_of_v<RewriteSaver, std::decay_t<decltype(kind)>>) return &kind;
            return nullptr;
        }, told);
    }
    // The file must not be read or written now.
    bool keepsFileFromUse() const {
        const Outcome kind = outcome();
        return kind == Outcome::UnderWay || kind == Outcome::FinishingElsewhere || kind == Outcome::Locked ||
               kind == Outcome::Damaged || kind == Outcome::Unreadable;
    }
    // The copy the file's whole content is read from, the file left as it is; nullptr where the file is read.
    const FromCopy* readOnlyFromCopy() const {
        if (const FromCopy* notWritable = std::get_if<NotWritable>(&told)) return notWritable;
        return std::get_if<WriteFailed>(&told);
    }
};

// Looks beside the file for the records of rewrites in place that were cut short (in a folder the user may not list,
// those it reaches by name: see RecordsIn) and finishes them, writing into the file only a state its own rewrite could
// have left, as StateOfRewrittenFile reads it against the record's two contents: the old or new content is left as it
// is; a mix a rewrite or its undoing leaves is finished from the new content (one only a power loss leaves is first
// kept under a name the user sees); anything else is another version, left as it is, the record set aside for good. A
// file that fits more than one record's rewrite gets none: their old and new contents are kept under names the user
// sees. A record is trusted only through files that are its writer's alone (FoundRecord::ownedAlone, byAWriter,
// OpenContent); one that may be under way (FateOfRecord) is left to it; a tear by an untrusted one is told
// (LeftTorn). A ready record whose rewrite never touched the file is set aside, its new content kept for its saver.
//
// A finished record and its files are removed, or marked done and left for their owner's next look in the folder as
// rewrite_leftovers.h says; that look also removes the user's records never made ready and the temporary files a
// killed save left, and keeps the user's set-aside saves, and the old content of a plan gone that was to become its
// backup, under names the user sees (and says so). Where the user may not write the file, nothing is changed and the
// answer reads it from the copy.
//
// This look is a read's: the open's step 2 and the table of locks in file_replacement.h. Its waits are the read's one
// ReadLockWait: where that runs out or is stopped, nothing is acted on. Under the same lock, once the file is whole
// and may be used, it settles the records of the backup (SettleBackupRecords).
struct LookBeside {
    InterruptedRewrite rewrite;
    std::optional<BackupRecordFound> backup;
};
LookBeside FinishInterruptedRewrite(const QString& path, ReadLockWait& wait);

// The same look for a file the caller has open (LookedAtFile::open), with the state of the file's lock the caller
// took for it: a save holds it exclusively from its look to the end of its write. With Busy or Stopped nothing is
// acted on.
LookBeside FinishInterruptedRewriteOf(LookedAtFile& file, RewriteFileLock::State lock,
                                      const FileCalls& calls = systemFileCalls());

// What the user is told of it, for the file at path; "" for None.
QString InterruptedRewriteMessage(const InterruptedRewrite& found, const QString& path);
// "План "<path>"" or "Файл "<path>"": the file a message about it tells of, at a sentence's start.
QString FileNamedText(const QString& path);
// The same as a notice, with the backup records' beside it, which refuses the file's use where the look keeps the
// file from it.
FileNotice InterruptedRewriteNotice(const LookBeside& found, const QString& path);

}  // namespace veredan
