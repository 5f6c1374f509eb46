#include "platform/files/backup_record.h"
#include "platform/files/interrupted_rewrite.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

#include "platform/files/file_writing_steps.h"
#include "platform/files/found_records.h"
#include "platform/files/kept_versions.h"
#include "platform/files/left_temporaries.h"
#include "platform/files/lock_wait.h"
#include "platform/files/rewrite_leftovers.h"
#include "platform/files/rewrite_record.h"
#include "platform/files/rewritten_file_state.h"
#include "platform/files/temporary_names.h"
#include "platform/files/write_permission.h"
#include "platform/user_names.h"

namespace veredan {

namespace {

using Told = InterruptedRewrite;
using Holds = RewrittenFileState::Holds;

// Takes the record's own lock while this look acts on it (until the record's descriptor closes): false where another
// look or its saver (shared) holds it. The file's lock does not cover it: a record is found by the file's name as well
// (LookedAtFile::isRecordedIn), so looks or saves of two files that stood under one name in turn meet only here.
bool lockRecord(const FoundRecord& found) {
    return FlockOf(found.descriptor.get(), LOCK_EX | LOCK_NB) != EWOULDBLOCK;
}

// A record of the file read against the file: its contents, each opened once (its owner's alone, of the size stated),
// and what the file holds.
struct Judged {
    FoundRecord* found = nullptr;
    UniqueDescriptor newFile;
    UniqueDescriptor oldFile;
    RewrittenFileState state;
    // Its contents not opened for a second name they have elsewhere (hasSecondName), as the user sees them.
    QStringList linked;

    RewriteContentFile newContent() const { return {newFile.get(), *found->record->newContent}; }
    RewriteContentFile oldContent() const { return {oldFile.get(), *found->record->oldContent}; }
};

// A content of the owner's of the stated size, not opened as the record's only because it has a second name (a hard
// link) elsewhere: through that it may have been changed, so it is not read, but it is told as such.
bool hasSecondName(int folder, const QByteArray& name, uid_t owner, qint64 size) {
    struct stat info {};
    return ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
           info.st_uid == owner && info.st_nlink > 1 && info.st_size == size;
}

Judged judgeRecord(const LookedAtFile& file, FoundRecord& found, const FileCalls& calls) {
    const RewriteRecord& record = *found.record;
    Judged judged;
    judged.found = &found;
    const auto open = [&](const QByteArray& name, qint64 size) {
        UniqueDescriptor opened = OpenContent(file.folder.get(), name, found.info.st_uid, size, calls);
        if (!opened.valid() && hasSecondName(file.folder.get(), name, found.info.st_uid, size))
            judged.linked << file.pathOf(name);
        return opened;
    };
    judged.newFile = open(found.files.newContent, record.newContent->size);
    judged.oldFile = open(found.files.oldContent, record.oldContent->size);
    // A file whose size neither content's size, nor any between them, has is no state of the rewrite: it is told
    // without a read of the contents, which cost no more than the file at every look.
    const qint64 size = file.info.st_size;
    if (size < std::min(record.newContent->size, record.oldContent->size) ||
        size > std::max(record.newContent->size, record.oldContent->size)) {
        judged.state.holds = Holds::Other;
        judged.state.newWhole = judged.newFile.valid();
        judged.state.oldWhole = judged.oldFile.valid();
        return judged;
    }
    judged.state = StateOfRewrittenFile(file.descriptor.get(), size, judged.newContent(), judged.oldContent(),
                                        record.undoBegun, calls);
    return judged;
}

// Writes the file over with the content's bytes, through the file's own descriptor.
int rewriteFrom(const LookedAtFile& file, const RewriteContentFile& content, const FileCalls& calls) {
    if (const int error = CopyRange(content.descriptor, content.stated.size, file.descriptor.get(), calls); error != 0)
        return error;
    if (const int error = calls.truncate(file.descriptor.get(), content.stated.size); error != 0) return error;
    return calls.sync(file.descriptor.get());
}

// A path that reads the open new content, for as long as the answer keeps it open.
Told::FromCopy fromCopy(const RewriteSaver& saver, UniqueDescriptor content) {
    return {saver, QStringLiteral("/proc/self/fd/%1").arg(content.get()),
            std::make_shared<const UniqueDescriptor>(std::move(content))};
}

// Of a record whose head was read: every record a look tells of.
RewriteSaver saverOf(const FoundRecord& found) {
    return {UserNameOf(found.info.st_uid), found.record->host, found.record->at};
}

// The answer that tells the outcome, with nothing found beside it.
InterruptedRewrite answered(decltype(InterruptedRewrite::told) told) { return {std::move(told), {}, {}, {}}; }

// A rewrite under way, or finished this moment by another look that holds the record's own lock.
InterruptedRewrite busyWith(const FoundRecord& found) {
    if (HeldExclusivelyByAnother(found.descriptor.get())) return answered(Told::FinishingElsewhere{saverOf(found)});
    return answered(Told::UnderWay{saverOf(found)});
}

// The rewrite's files are of no more use. Those that stay (another user's this user may not remove, an old content
// left unsettled) are left to their owner's next look in the folder, the record marked done first (nobody acts on it
// again); another's contents are emptied. Answers that user ("" for none), and whether emptied.
std::pair<QString, bool> clearAway(const LookedAtFile& file, const FoundRecord& found, const FileCalls& calls) {
    if (RemoveRewriteFiles(file, found, calls)) return {};
    const QString owner = found.info.st_uid == ::geteuid() ? QString() : UserNameOf(found.info.st_uid);
    if (!AppendRecordLine(found, kRewriteRecordDoneLine, calls) || owner.isEmpty()) return {owner, false};
    EmptyRewriteContents(file, found, calls);
    return {owner, true};
}

// Whether the record's new content is whole: as its judgement found it, or, where the judgement had no need to read
// it all, read whole now.
bool newContentWhole(const Judged& judged, const FileCalls& calls) {
    return judged.state.newWhole || (judged.newFile.valid() && ContentIsWhole(judged.newContent(), calls));
}

// A record never to be applied to the file: the user's own save's new content, where whole, is kept under a name the
// user sees, the rest goes; another user's record is marked set aside, its new content left for its saver's next look
// to keep so. Answers it as changed since: where the new content is.
Told::ChangedSince setAside(const LookedAtFile& file, const Judged& judged, const FileCalls& calls) {
    const FoundRecord& found = *judged.found;
    Told::ChangedSince told{saverOf(found), {}, false};
    const bool newWhole = newContentWhole(judged, calls);
    if (found.info.st_uid == ::geteuid()) {
        if (newWhole) {
            told.newContentIn = KeepSetAsideSave(file, found, calls);
            told.newContentKept = !told.newContentIn.isEmpty();
            if (told.newContentKept) return told;
        } else {
            RemoveRewriteFiles(file, found, calls);
            return told;
        }
    }
    AppendRecordLine(found, kRewriteRecordAsideLine, calls);
    if (newWhole) told.newContentIn = file.pathOf(found.files.newContent);
    return told;
}

// A ready record whose rewrite never touched the file (cut short before it wrote it): its new content is kept for its
// saver as a set-aside save's is, the user's own under a name the user sees, told among the kept saves; another
// user's record is set aside for its saver's next look in the folder.
void keepUnapplied(const LookedAtFile& file, const Judged& judged, InterruptedRewrite& ended,
                   const FileCalls& calls) {
    const FoundRecord& found = *judged.found;
    // A save of the very content the file holds lost nothing.
    if (*found.record->newContent == *found.record->oldContent || !newContentWhole(judged, calls)) {
        clearAway(file, found, calls);
        return;
    }
    if (found.info.st_uid != ::geteuid()) {
        AppendRecordLine(found, kRewriteRecordAsideLine, calls);
        return;
    }
    // Where no name could be given, the files stay for the next look.
    const QString kept = KeepSetAsideSave(file, found, calls);
    if (!kept.isEmpty())
        ended.keptSaves.push_back({QFile::decodeName(found.record->fileName), kept, found.record->at, true});
}

// The old content of a record that fits the file with others, where whole and not kept yet (its hash not in sha256s),
// copied to a name the user sees beside the file, as it may be the file's last whole version: its path, or "".
QString keepOldVersion(const LookedAtFile& file, const Judged& judged, QByteArrayList& sha256s,
                       const FileCalls& calls) {
    const RewriteRecord& record = *judged.found->record;
    if (!judged.state.oldWhole || sha256s.contains(record.oldContent->sha256)) return {};
    const QByteArray kept = CopyToKeptVersion(file.folder.get(), judged.oldFile.get(), record.oldContent->size, file.name,
                                              PreviousVersionLabel(UserNameOf(judged.found->info.st_uid), record.at),
                                              calls);
    if (kept.isEmpty()) return {};
    sha256s << record.oldContent->sha256;
    return file.pathOf(kept);
}

// Finishes the file from the record's new content: the one record the file fits as a tear.
InterruptedRewrite finishTorn(LookedAtFile& file, Judged& judged, const FileCalls& calls) {
    const RewriteSaver saver = saverOf(*judged.found);
    // Not written: the whole new content is read from its copy.
    if (!file.writable) return answered(Told::NotWritable{fromCopy(saver, std::move(judged.newFile))});
    QString keptAsFoundIn;
    const auto failed = [&](int error) {
        return answered(Told::WriteFailed{fromCopy(saver, std::move(judged.newFile)), error, keptAsFoundIn});
    };
    // A mix no rewrite from the start leaves may still be what a power loss left, or a version made on purpose: kept
    // as it stands before it is written.
    if (judged.state.holds == Holds::MaybeTorn) {
        const QString label =
            KeptVersionLabel(QStringLiteral("как был до завершения записи"), QDateTime::currentDateTime());
        int error = 0;
        const QByteArray kept = CopyToKeptVersion(file.folder.get(), file.descriptor.get(), file.info.st_size,
                                                  file.name, label, calls, &error);
        if (kept.isEmpty()) return failed(error);
        keptAsFoundIn = file.pathOf(kept);
    }
    if (const int error = rewriteFrom(file, judged.newContent(), calls); error != 0) return failed(error);
    ::fstat(file.descriptor.get(), &file.info);
    // Its old content becomes the backup through the backup's own record, which the look settles next.
    Told::FinishedNew finished{saver, keptAsFoundIn, {}, false, {}};
    std::tie(finished.filesLeftTo, finished.leftFilesEmptied) = clearAway(file, *judged.found, calls);
    const FoundRecord& found = *judged.found;
    if (finished.leftFilesEmptied &&
        WaitsToBeBackup(file, found.record->fileName, found.files.oldContent, calls) != BackupWait::No)
        finished.versionWaitsIn = file.pathOf(found.files.oldContent);
    return answered(std::move(finished));
}

// Neither content of the record can be told whole enough to tell whether the file is torn: nothing is changed.
InterruptedRewrite damaged(const LookedAtFile& file, const Judged& judged) {
    const QString backup = backupPathFor(QFile::decodeName(file.path));
    const FoundRecord& found = *judged.found;
    return answered(Told::Damaged{saverOf(found), QFile::exists(backup) ? backup : QString(),
                                  file.pathOf(found.files.record),
                                  judged.state.newWhole ? file.pathOf(found.files.newContent) : QString(),
                                  judged.state.oldWhole, judged.linked});
}

// The user's own files of a rewrite that will never be acted on: those of a rewrite whose record was never made
// ready, or that a look finished; the new content of one set aside, and the old content of a plan gone that was to
// become its backup, are kept where the user sees them, and said so. Another's not yet ready, of this file, are
// emptied where they stay.
void clearEnded(const LookedAtFile& file, const FoundRecord& found, bool ofThisFile, InterruptedRewrite& result,
                const FileCalls& calls) {
    if (found.info.st_uid == ::geteuid()) {
        if (const QString kept = KeepVersionOfGonePlan(file, found, calls); !kept.isEmpty())
            result.keptSaves.push_back({QFile::decodeName(found.record->fileName), kept, found.record->at, false, true});
        if (found.record && found.record->closed == RewriteRecord::Closed::SetAside) {
            const QString kept = KeepSetAsideSave(file, found, calls);
            if (!kept.isEmpty()) {
                result.keptSaves.push_back({QFile::decodeName(found.record->fileName), kept, found.record->at});
                return;
            }
        }
        RemoveRewriteFiles(file, found, calls);
    } else if (ofThisFile && found.record && found.record->closed == RewriteRecord::Closed::No) {
        EmptyRewriteContents(file, found, calls);
    }
}

bool beganEarlier(const FoundRecord* a, const FoundRecord* b) { return a->record->at < b->record->at; }

// The answers, in the order their rewrites began, as one: the one that keeps the file from use or from being written,
// else the last, with the others before it.
InterruptedRewrite asOne(std::vector<InterruptedRewrite> told) {
    if (told.empty()) return {};
    std::size_t main = told.size() - 1;
    for (std::size_t i = 0; i < told.size(); ++i)
        if (told[i].keepsFileFromUse() || told[i].readOnlyFromCopy()) main = i;
    InterruptedRewrite result = std::move(told[main]);
    for (std::size_t i = 0; i < told.size(); ++i)
        if (i != main) result.earlier.push_back(std::move(told[i]));
    return result;
}

// Where another holds the file's lock: no record is acted on; the look says whose save is under way, or waits to be
// finished, where a record of the file tells of one.
InterruptedRewrite whileLocked(std::vector<FoundRecord>& records, const LookedAtFile& file) {
    Told::Locked locked{};
    for (FoundRecord& found : records) {
        if (!file.isRecordedIn(found) || !found.record || !found.record->ready()) continue;
        const RecordFate fate = FateOfRecord(found, true, RewriteFileLock::State::Busy);
        if (fate == RecordFate::UnderWay) return busyWith(found);
        if (fate == RecordFate::ToActOn && locked.user.isEmpty()) locked = Told::Locked{saverOf(found), 0, false};
    }
    return answered(locked);
}

// A file torn by the rewrite of a user who may not write it (now): the first such record to begin tells it.
InterruptedRewrite tornByUntrusted(const LookedAtFile& file, std::vector<FoundRecord*> untrusted,
                                   const FileCalls& calls) {
    std::stable_sort(untrusted.begin(), untrusted.end(), beganEarlier);
    for (FoundRecord* found : untrusted) {
        const Judged judged = judgeRecord(file, *found, calls);
        if (judged.state.holds != Holds::Torn && judged.state.holds != Holds::MaybeTorn) continue;
        const QString newContentIn = judged.state.newWhole ? file.pathOf(found->files.newContent) : QString();
        return answered(Told::LeftTorn{saverOf(*found), newContentIn});
    }
    return {};
}

// A record of the file by a user who may write it that this user may not open: its save was cut short, or (of another
// computer) may be under way, and whether it tore the file only its saver can tell.
InterruptedRewrite closedToThisUser(const LookedAtFile& file) {
    for (FoundRecord& found : ClosedRecordsIn(file))
        if (UserMayWrite(found.info.st_uid, file.info, file.descriptor.get()))
            return answered(Told::Unreadable{UserNameOf(found.info.st_uid), file.pathOf(found.files.record)});
    return {};
}

// What a look that holds the file's lock shared found that only a look holding it exclusively may do: finish a ready
// save of the file by one of its writers, cut short (on this computer, or on another whose record stood still), whose
// own lock nobody holds; or clear away the user's own leftovers beside any file of the folder. Any other record is
// looked at under the shared lock and left.
enum class ExclusiveWork { None, Clearing, Finishing };

ExclusiveWork workUnderExclusiveLock(const LookedAtFile& file, const std::vector<FoundRecord>& records) {
    ExclusiveWork work = ExclusiveWork::None;
    for (const FoundRecord& found : records) {
        switch (FateOfRecord(found, file.isRecordedIn(found), RewriteFileLock::State::HeldShared)) {
        case RecordFate::ToActOn:
            // Unless its saver (shared, for as long as the record exists) or a look acting on it holds its own lock.
            if (!lockRecord(found)) break;
            FlockOf(found.descriptor.get(), LOCK_UN);
            return ExclusiveWork::Finishing;
        case RecordFate::Ended:
            if (found.info.st_uid == ::geteuid()) work = ExclusiveWork::Clearing;
            break;
        case RecordFate::NotAWriters:
        case RecordFate::UnderWay:
        case RecordFate::OtherFiles: break;
        }
    }
    return work;
}

// The look at the records found, under the file's lock in the state given. Held exclusively (or where the file's
// system keeps no locks) the look acts on what it finds; held shared it only judges and tells (workUnderExclusiveLock
// found nothing it would act on, or its leftovers could not be cleared now).
InterruptedRewrite lookAt(LookedAtFile& file, std::vector<FoundRecord>& records, RewriteFileLock::State lock,
                          const FileCalls& calls) {
    const bool mayAct = lock != RewriteFileLock::State::HeldShared;
    if (lock == RewriteFileLock::State::Busy || lock == RewriteFileLock::State::Stopped)
        return whileLocked(records, file);
    RemoveLeftTemporaries(file.folder.get());

    // Each record judged once; those of the file are what a read after the look is checked against.
    InterruptedRewrite ended;
    std::vector<QByteArray> judgedOfTheFile;
    std::vector<FoundRecord*> toActOn;
    std::vector<FoundRecord*> underWay;
    std::vector<FoundRecord*> untrusted;
    for (FoundRecord& found : records) {
        const bool ofThisFile = file.isRecordedIn(found);
        if (ofThisFile) judgedOfTheFile.push_back(found.files.record);
        switch (FateOfRecord(found, ofThisFile, lock)) {
        case RecordFate::NotAWriters:
            if (found.descriptor.valid() && found.record->ready() &&
                found.record->closed == RewriteRecord::Closed::No)
                untrusted.push_back(&found);
            break;
        case RecordFate::UnderWay:
            if (ofThisFile && found.record && found.record->ready()) underWay.push_back(&found);
            break;
        case RecordFate::Ended:
            if (mayAct) clearEnded(file, found, ofThisFile, ended, calls);
            break;
        case RecordFate::ToActOn:
            // Under the shared lock, only one whose own lock another holds (workUnderExclusiveLock): told as busy.
            (mayAct ? toActOn : underWay).push_back(&found);
            break;
        case RecordFate::OtherFiles: break;
        }
    }
    const auto withKeptSaves = [&](InterruptedRewrite answer) {
        answer.keptSaves = std::move(ended.keptSaves);
        return answer;
    };
    // A rewrite of the file under way: none of its records is acted on.
    if (!underWay.empty()) return withKeptSaves(busyWith(**std::min_element(underWay.begin(), underWay.end(), beganEarlier)));

    std::stable_sort(toActOn.begin(), toActOn.end(), beganEarlier);
    std::vector<Judged> judged;
    for (FoundRecord* found : toActOn) {
        if (!lockRecord(*found)) return withKeptSaves(answered(Told::FinishingElsewhere{saverOf(*found)}));
        judged.push_back(judgeRecord(file, *found, calls));
    }
    // The file is written only where it fits exactly one record as a tear, and no record's contents are unknown.
    const auto holds = [&](Holds state) {
        return std::count_if(judged.begin(), judged.end(), [&](const Judged& j) { return j.state.holds == state; });
    };
    const auto tearsFitted = holds(Holds::Torn) + holds(Holds::MaybeTorn);
    const bool anyUnknown = holds(Holds::Unknown) > 0;
    std::vector<InterruptedRewrite> told;
    Told::Conflicting conflicting{};
    QByteArrayList oldVersionsKept;
    for (Judged& j : judged) {
        switch (j.state.holds) {
        case Holds::Old:
            // The rewrite never touched the file: its saver is told where its work is kept.
            keepUnapplied(file, j, ended, calls);
            break;
        case Holds::New:
            // Whole: only the rewrite's files were left to clear away (its old content, where the backup's record
            // waits to place it, is left to that).
            clearAway(file, *j.found, calls);
            break;
        case Holds::Other:
            // Another version: kept as it is, the record never to be applied to any file.
            told.push_back(answered(setAside(file, j, calls)));
            break;
        case Holds::Unknown: told.push_back(damaged(file, j)); break;
        case Holds::Torn:
        case Holds::MaybeTorn: {
            if (anyUnknown) break;
            if (tearsFitted == 1) {
                told.push_back(finishTorn(file, j, calls));
                break;
            }
            // More than one save fits the file: none is applied, and each one's old and new content is kept.
            if (const QString old = keepOldVersion(file, j, oldVersionsKept, calls); !old.isEmpty())
                conflicting.oldVersionsIn.push_back(old);
            const RewriteSaver saver = saverOf(*j.found);
            conflicting.user += (conflicting.user.isEmpty() ? QString() : QStringLiteral(", ")) + saver.user;
            conflicting.host = saver.host;
            conflicting.at = saver.at;
            if (const QString kept = setAside(file, j, calls).newContentIn; !kept.isEmpty())
                conflicting.versionsIn.push_back(kept);
            break;
        }
        }
    }
    if (tearsFitted > 1 && !anyUnknown) told.push_back(answered(std::move(conflicting)));
    // Where no record of the file was told: one closed to this user, else a tear by one not to be trusted.
    InterruptedRewrite result = asOne(std::move(told));
    if (result.outcome() == Told::Outcome::None && RewriteFileLock::held(lock)) result = closedToThisUser(file);
    if (result.outcome() == Told::Outcome::None) result = tornByUntrusted(file, std::move(untrusted), calls);
    result.keptSaves = std::move(ended.keptSaves);
    // The file as the look leaves it, still under the look's lock.
    result.readMark = {FileIdentity::of(file.info), std::move(judgedOfTheFile)};
    return result;
}

// What a look that holds the file's lock, and left the file whole and to be used, settles beside its rewrites: the
// records of the version that is to become its backup. A look that holds no lock keeps the file from use (whileLocked).
LookBeside withBackups(const LookedAtFile& file, InterruptedRewrite found, const FileCalls& calls) {
    const bool settles = !found.keepsFileFromUse() && !found.readOnlyFromCopy();
    std::optional<BackupRecordFound> backup = settles ? SettleBackupRecords(file, calls) : std::nullopt;
    return {std::move(found), std::move(backup)};
}

}  // namespace

LookBeside FinishInterruptedRewrite(const QString& path, ReadLockWait& wait) {
    const FileCalls& calls = wait.calls();
    std::optional<LookedAtFile> file = LookedAtFile::open(path, calls);
    if (!file) return {};
    const int descriptor = file->descriptor.get();
    int operation = LOCK_SH;
    int locked = wait.lock(descriptor, operation);
    // Under the shared lock no save of the file begins, so what is found stands while the look judges it.
    for (bool mayClear = true; locked == 0 && operation == LOCK_SH;) {
        std::vector<FoundRecord> records = RecordsIn(*file, calls, true);
        const ExclusiveWork work = workUnderExclusiveLock(*file, records);
        if (work == ExclusiveWork::Finishing) {
            // To be acted on by this look alone: looked at again once the lock is exclusive.
            FlockOf(descriptor, LOCK_UN);
            operation = LOCK_EX;
            locked = wait.lock(descriptor, operation);
        } else if (work == ExclusiveWork::Clearing && mayClear) {
            // Leftovers are no reason to wait: the lock is only tried, and where another holds it they stay for a
            // later look. A failed try may have let go of the shared lock (a conversion is no one step): it is taken
            // again and the records looked at again.
            mayClear = false;
            if (FlockOf(descriptor, LOCK_EX | LOCK_NB) == 0) operation = LOCK_EX;
            else locked = wait.lock(descriptor, operation);
        } else {
            LookBeside result =
                withBackups(*file, lookAt(*file, records, RewriteFileLock::State::HeldShared, calls), calls);
            FlockOf(descriptor, LOCK_UN);
            return result;
        }
    }
    const RewriteFileLock::State lock = RewriteFileLock::stateAfter(locked, operation);
    LookBeside result = FinishInterruptedRewriteOf(*file, lock, calls);
    if (locked == 0) FlockOf(descriptor, LOCK_UN);
    if (auto* locked = std::get_if<Told::Locked>(&result.rewrite.told)) {
        locked->waitedMilliseconds = calls.lockWaitMilliseconds();
        // A wait for the shared lock is held up only by an exclusive one.
        locked->heldByReaders = operation == LOCK_EX && !HeldExclusivelyByAnother(descriptor);
    }
    return result;
}

LookBeside FinishInterruptedRewriteOf(LookedAtFile& file, RewriteFileLock::State lock, const FileCalls& calls) {
    std::vector<FoundRecord> records = RecordsIn(file, calls, true);
    return withBackups(file, lookAt(file, records, lock, calls), calls);
}

}  // namespace veredan
