#include "platform/files/backup_record.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/content_hash.h"
#include "platform/files/file_writing_steps.h"
#include "platform/files/in_place_rewrite.h"
#include "platform/files/kept_versions.h"
#include "platform/files/rewritten_file_state.h"
#include "platform/files/temporary_names.h"
#include "platform/files/write_failure.h"
#include "platform/files/write_permission.h"
#include "platform/user_names.h"

namespace veredan {

namespace {

// The mark, at the end of the record (after the copy, or alone): its first line, and the most a mark may take.
const QByteArray kMarkStart("\nveredan backup 1\n");
constexpr qint64 kMarkMaxBytes = 1024;
constexpr int kRecordNames = 4;

QByteArray number(qint64 value) { return QByteArray::number(value); }

// The names a backup's records take beside it: ".~<the backup's name>", then a few more, so that another's record
// that its owner has not yet removed (a sticky folder keeps it from everybody else) holds up no save.
std::vector<QByteArray> BackupRecordNames(const QByteArray& backupName) {
    std::vector<QByteArray> names{".~" + backupName};
    for (int which = 2; which <= kRecordNames; ++which)
        names.push_back(".~" + backupName + '.' + QByteArray::number(which));
    return names;
}

// A user's own backup name beside backupPath (by default this user's): "plan_bak.vrd" -> "plan_bak_<user>.vrd".
QByteArray OwnBackupPathFor(const QByteArray& backupPath, QString user = CurrentUserName()) {
    const QString path = QFile::decodeName(backupPath);
    const qsizetype bak = path.lastIndexOf(QStringLiteral("_bak"));
    if (bak < 0) return {};
    // The user, as a part of a file's name: no slash, never empty.
    user.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (user.isEmpty()) user = QString::number(::geteuid());
    return QFile::encodeName(path.left(bak + 4) + QLatin1Char('_') + user + path.mid(bak + 4));
}

// Whom the rights of the regular file under the name give more than those of the file open as file.
std::vector<GivenMore> WiderThanFile(int folder, const QByteArray& name, int file, const FileCalls& calls) {
    struct stat info {};
    const UniqueDescriptor opened = OpenRegularIn(folder, name, calls, info);
    const std::optional<FileRights> rights = RightsOfFile(opened.get(), calls.attributeCalls());
    const std::optional<FileRights> fileRights = RightsOfFile(file, calls.attributeCalls());
    return rights && fileRights ? WhoIsGivenMore(*rights, *fileRights) : std::vector<GivenMore>();
}

// Another's backup under the name in the folder, opened once for reading and writing (relative to the folder, never
// through a link, never waiting) where it may take the saved file's old content in place: a regular file of one link
// whose rights give no one more than the saved file's. Invalid otherwise.
UniqueDescriptor OpenBackupToRewrite(int folder, const QByteArray& name, int saved, const FileCalls& calls) {
    int descriptor = -1;
    calls.openIn(folder, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK, descriptor);
    UniqueDescriptor backup(descriptor);
    struct stat opened {};
    if (backup.valid() && !OneLinkFileNoWiderThan(backup.get(), saved, calls.attributeCalls(), opened)) backup.reset();
    return backup;
}

QByteArray markText(const BackupRecord& record) {
    QByteArray text = kMarkStart + "backup";
    if (const auto& before = record.before)
        text += ' ' + number(qint64(before->identity.device)) + ' ' + number(qint64(before->identity.inode)) + ' ' +
                number(before->size) + ' ' + number(before->changedNanoseconds);
    text += '\n' + ContentLine("file", record.fileAfter);
    if (record.isCopy()) return text + ContentLine("copy", record.copy);
    return text + "waiting " + record.waitingName + ' ' + number(qint64(record.waiting.device)) + ' ' +
           number(qint64(record.waiting.inode)) + ' ' + number(record.waitingSize) + '\n';
}

// The mark at the end of the record (size bytes), where whole and stating the bytes before it.
std::optional<BackupRecord> markOf(int descriptor, qint64 size, const FileCalls& calls) {
    const qint64 tail = std::min(size, kMarkMaxBytes);
    QByteArray text(tail, Qt::Uninitialized);
    qint64 got = 0;
    if (ReadPieceAt(descriptor, text.data(), tail, size - tail, got, calls) != 0 || got != tail) return std::nullopt;
    const qsizetype at = text.lastIndexOf(kMarkStart);
    if (at < 0 || !text.endsWith('\n')) return std::nullopt;
    QList<QByteArray> lines = text.mid(at + kMarkStart.size()).chopped(1).split('\n');
    BackupRecord record;
    if (lines.size() == 4) {
        const auto order = NumbersOfLine(lines.takeLast(), "begun", 1);
        if (!order) return std::nullopt;
        record.begun = quint64((*order)[0]);
    }
    if (lines.size() != 3) return std::nullopt;
    if (lines[0] != "backup") {
        const auto backup = NumbersOfLine(lines[0], "backup", 4);
        if (!backup) return std::nullopt;
        record.before = FileStamp{{dev_t((*backup)[0]), ino_t((*backup)[1])}, (*backup)[2], (*backup)[3]};
    }
    const auto file = ContentOfLine(lines[1], "file");
    if (!file) return std::nullopt;
    record.fileAfter = *file;
    const qint64 markAt = size - tail + at;
    if (const auto copy = ContentOfLine(lines[2], "copy")) {
        record.copy = *copy;
        return copy->size == markAt && record.before ? std::optional(record) : std::nullopt;
    }
    const QList<QByteArray> waiting = lines[2].split(' ');
    const auto numbers = waiting.size() == 5 ? NumbersOfLine(waiting[0] + ' ' + waiting.mid(2).join(' '), "waiting", 3)
                                             : std::nullopt;
    // The old file of a save by rename (WaitingBackupNameOf), or a rewrite's copy of the old content.
    const bool ofASave = (waiting[1].endsWith(".bak") && IsTemporaryName(waiting[1].chopped(4))) ||
                         RewriteFiles::isOldContentName(waiting[1]);
    if (!numbers || markAt != 0 || !ofASave) return std::nullopt;
    record.waitingName = waiting[1];
    record.waiting = {dev_t((*numbers)[0]), ino_t((*numbers)[1])};
    record.waitingSize = (*numbers)[2];
    return record;
}

// Whether the open file holds the content stated, no more and no less.
bool holds(int descriptor, const RewriteRecord::Content& content, const FileCalls& calls) {
    struct stat info {};
    return descriptor >= 0 && ::fstat(descriptor, &info) == 0 && info.st_size == content.size &&
           ContentIsWhole({descriptor, content}, calls);
}

// Whether the first's size bytes are the second's first bytes.
bool headOf(int first, qint64 size, int second, const FileCalls& calls) {
    QByteArray left(std::min<qint64>(size, 1024 * 1024), Qt::Uninitialized);
    QByteArray right(left.size(), Qt::Uninitialized);
    for (qint64 offset = 0; offset < size;) {
        const qint64 want = std::min<qint64>(left.size(), size - offset);
        qint64 gotLeft = 0;
        qint64 gotRight = 0;
        if (ReadPieceAt(first, left.data(), want, offset, gotLeft, calls) != 0 ||
            ReadPieceAt(second, right.data(), want, offset, gotRight, calls) != 0 || gotLeft != want ||
            gotRight != want || std::memcmp(left.constData(), right.constData(), size_t(want)) != 0)
            return false;
        offset += want;
    }
    return true;
}

// What stands under the name in the folder, never followed; none where nothing does.
std::optional<struct stat> standingUnder(int folder, const QByteArray& name) {
    struct stat there {};
    if (::fstatat(folder, name.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return there;
}

// A record under one of the backup's names, opened once (never through a link, never waiting), with its mark.
struct RecordUnderName {
    QByteArray name;
    UniqueDescriptor descriptor;
    struct stat info {};
    std::optional<BackupRecord> record;
    bool own() const { return info.st_uid == ::geteuid(); }
};

std::vector<RecordUnderName> recordsUnder(int folder, const QByteArray& backupName, const FileCalls& calls) {
    std::vector<RecordUnderName> found;
    for (const QByteArray& name : BackupRecordNames(backupName)) {
        RecordUnderName record{name, {}, {}, std::nullopt};
        record.descriptor = OpenRegularIn(folder, name, calls, record.info);
        if (!record.descriptor.valid()) continue;
        record.record = markOf(record.descriptor.get(), record.info.st_size, calls);
        found.push_back(std::move(record));
    }
    return found;
}

// The order the next change of the backup begins in: after every record of it found.
quint64 nextBegun(const std::vector<RecordUnderName>& records, const FileIdentity& backup) {
    quint64 latest = 0;
    for (const RecordUnderName& found : records)
        if (found.record && found.record->begun && found.record->before && found.record->before->identity == backup)
            latest = std::max(latest, *found.record->begun);
    return latest + 1;
}

// Whether the record is the only one of the trusted records of its backup (the same file) begun latest: only it may
// claim a tear.
bool latestBegun(const RecordUnderName& record, const std::vector<const RecordUnderName*>& trusted) {
    const BackupRecord& mine = *record.record;
    if (!mine.begun || !mine.before) return false;
    return std::none_of(trusted.begin(), trusted.end(), [&](const RecordUnderName* other) {
        const BackupRecord& theirs = *other->record;
        return other != &record && theirs.begun && *theirs.begun >= *mine.begun && theirs.before &&
               theirs.before->identity == mine.before->identity;
    });
}

// What a record finds, by the one judgement every look and save makes (judge), and what follows it:
//   state        condition                                    action                          told
//   Stale        a name in it changed, or none below holds    its owner's look removes it     nothing
//                                                             with its waiting file
//   Placed       the backup holds the version                 the record goes                 nothing
//   ToPlace      the backup as it stood, the plan as the      placeWaiting, or placeCopy      a waiting file placed;
//                record's save wrote it                       (marked begun first)            any not placed
//   Torn         a copy begun latest, the backup a head of    placeCopy finishes it           restored, or not
//                it, the plan as its save wrote it
//   TornForGood  as Torn, but the plan changed since          the copy kept under a name      where it is kept
//                                                             the user sees
enum class BackupRecordState { Stale, Placed, ToPlace, Torn, TornForGood };

// The one judgement of a record: the backup (open, or -1 where none is open) and the name it stands under.
BackupRecordState judge(const BackupRecord& record, int descriptor, int folder, int file, int backup,
                        const QByteArray& backupName, bool latest, const FileCalls& calls) {
    const std::optional<struct stat> there = standingUnder(folder, backupName);
    struct stat opened {};
    const bool backupOpen = backup >= 0 && ::fstat(backup, &opened) == 0 && there &&
                            FileIdentity::of(opened) == FileIdentity::of(*there);
    if (record.isCopy()) {
        // The backup's identity first: the copy is read whole only for the file it goes to.
        if (!backupOpen || !(FileIdentity::of(opened) == record.before->identity) ||
            !ContentIsWhole({descriptor, record.copy}, calls))
            return BackupRecordState::Stale;
        if (holds(backup, record.copy, calls)) return BackupRecordState::Placed;
    } else {
        if (there && FileIdentity::of(*there) == record.waiting) return BackupRecordState::Placed;
        // Its name comes from the new file's number (a save by rename: where the file has another, its save never
        // renamed it), or it is a rewrite's copy of the old content (a save in place, which keeps the number).
        struct stat fileInfo {};
        if (::fstat(file, &fileInfo) != 0 || (record.waitingName != WaitingBackupNameOf(fileInfo.st_ino) &&
                                              !RewriteFiles::isOldContentName(record.waitingName)))
            return BackupRecordState::Stale;
        // The waiting file itself: the one recorded, of one link and no wider than the file it is to back up.
        struct stat info {};
        const UniqueDescriptor waiting = OpenRegularIn(folder, record.waitingName, calls, info);
        if (!waiting.valid() || !OneLinkFileNoWiderThan(waiting.get(), file, calls.attributeCalls(), info) ||
            !(FileIdentity::of(info) == record.waiting) || info.st_size != record.waitingSize)
            return BackupRecordState::Stale;
    }
    // Only while the file holds what the record's save wrote: a later save (of the plan changed or not, whose own
    // record is gone with it) rewrote the backup whole, and a version it holds may be a head of an older copy.
    const bool asItStood = record.before ? backupOpen && FileStamp::of(opened) == *record.before : !there;
    const auto tornByIt = [&] {
        return record.isCopy() && latest && !asItStood && opened.st_size < record.copy.size &&
               headOf(backup, opened.st_size, descriptor, calls);
    };
    if (!holds(file, record.fileAfter, calls))
        return tornByIt() ? BackupRecordState::TornForGood : BackupRecordState::Stale;
    if (asItStood) return BackupRecordState::ToPlace;
    return tornByIt() ? BackupRecordState::Torn : BackupRecordState::Stale;
}

// The one place a copy (read from copy) goes into the backup (open, its flock held). Its record (open as record) is
// first marked begun and synced, unless begun already, so that no backup is cut before its record may claim the tear
// (a part line is cut off again); cut: the backup was cut; wholeBeforeSync: a failed sync after a whole write.
int placeCopy(int copy, int record, const BackupRecord& mark, int folder, const QByteArray& backupName, int backup,
              const FileCalls& calls, bool* cut = nullptr, bool* wholeBeforeSync = nullptr) {
    struct stat info {};
    if (!mark.begun) {
        if (::fstat(record, &info) != 0) return errno;
        const QByteArray begun =
            "begun " + number(qint64(nextBegun(recordsUnder(folder, backupName, calls), mark.before->identity))) + '\n';
        int error = calls.writeAllAt(record, begun.constData(), begun.size(), info.st_size);
        if (error == 0) error = calls.sync(record);
        if (error != 0) {
            calls.truncate(record, info.st_size);
            return error;
        }
    }
    if (cut) *cut = true;
    int error = calls.truncate(backup, 0);
    if (error == 0) error = CopyRange(copy, mark.copy.size, backup, calls);
    if (error != 0) return error;
    if (wholeBeforeSync) *wholeBeforeSync = true;
    return calls.sync(backup);
}

// A record found, opened again to take a line after its mark: the very file, of one link; invalid where it may not be.
UniqueDescriptor recordToAppendTo(int folder, const RecordUnderName& found, const FileCalls& calls) {
    int descriptor = -1;
    calls.openIn(folder, found.name, O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK, descriptor);
    UniqueDescriptor opened(descriptor);
    struct stat info {};
    if (opened.valid() && (::fstat(opened.get(), &info) != 0 || info.st_nlink != 1 ||
                           !(FileIdentity::of(info) == FileIdentity::of(found.info))))
        opened.reset();
    return opened;
}

// A record of no more use: its waiting file first (the user's own, or anyone's that is a second name of the file,
// which the folder may let this user remove), then the record, so that should this be cut short the record still
// names what is left.
void removeRecord(int folder, const RecordUnderName& found, const struct stat& file, const FileCalls& calls) {
    const BackupRecord& record = *found.record;
    const std::optional<struct stat> waiting =
        record.isCopy() ? std::nullopt : standingUnder(folder, record.waitingName);
    if (waiting && FileIdentity::of(*waiting) == record.waiting &&
        (waiting->st_uid == ::geteuid() || FileIdentity::of(*waiting) == FileIdentity::of(file)))
        RemoveNameOf(folder, record.waitingName, record.waiting, calls);
    if (found.own()) RemoveNameOf(folder, found.name, FileIdentity::of(found.info), calls);
}

// The name of the backup of the file under fileName in its folder (backupPathFor).
QByteArray backupNameOf(const QByteArray& fileName) {
    return QFile::encodeName(backupPathFor(QFile::decodeName(fileName)));
}

// A begun copy whose backup it tore and whose file changed since: never to be finished, so its version is kept under
// a name the user sees (placed, in recordIn) by its owner; another's stays for its owner (leftTo).
BackupRecordFound keepTornVersion(const LookedAtFile& file, const RecordUnderName& found, const FolderNames& names,
                                  const FileCalls& calls) {
    BackupRecordFound told{backupPathFor(QFile::decodeName(file.path)), names.shownAt(found.name), true, false, 0, {},
                           true};
    if (!found.own()) {
        told.leftTo = UserNameOf(found.info.st_uid);
        return told;
    }
    const QString label = PreviousVersionLabel(CurrentUserName(), QDateTime::fromSecsSinceEpoch(found.info.st_mtime));
    const QByteArray kept = CopyToKeptVersion(file.folder.get(), found.descriptor.get(), found.record->copy.size,
                                              file.name, label, calls, &told.error);
    told.placed = !kept.isEmpty();
    if (told.placed) told.recordIn = names.shownAt(kept);
    return told;
}

// The records under the backup's names the look may trust (TrustedBeside: into the backup too, for a copy).
std::vector<const RecordUnderName*> trustedOf(const std::vector<RecordUnderName>& records, int saved, int backup,
                                          const FileCalls& calls) {
    std::vector<const RecordUnderName*> trusted;
    for (const RecordUnderName& found : records) {
        struct stat info {};
        if (found.record && TrustedBeside(found.descriptor.get(), saved, calls.attributeCalls(), info,
                                          found.record->isCopy() ? backup : -1))
            trusted.push_back(&found);
    }
    return trusted;
}

// Once the backup (open as backup, of the identity) was written whole: every other begun copy of it, whose version
// is older, made to act no more, so that none claims the backup as a tear of its own (what was written may be a
// head of an older version). Another's, which this user may not remove, takes a line after its mark, which then
// reads as none (its owner's look removes it as a file of no whole mark), as a rewrite's record takes "done".
void endOlderCopies(int folder, const QByteArray& backupName, int saved, int backup, const QByteArray& keep,
                    const FileCalls& calls) {
    struct stat written {};
    if (::fstat(backup, &written) != 0) return;
    const std::vector<RecordUnderName> records = recordsUnder(folder, backupName, calls);
    for (const RecordUnderName* found : trustedOf(records, saved, backup, calls)) {
        const BackupRecord& record = *found->record;
        if (found->name == keep || !record.isCopy() || !record.begun ||
            !(record.before->identity == FileIdentity::of(written)))
            continue;
        const UniqueDescriptor opened = recordToAppendTo(folder, *found, calls);
        if (opened.valid() && calls.writeAll(opened.get(), "done\n", 5) == 0) calls.sync(opened.get());
    }
}

// Where the old content went once it was to become the backup: kept or not, and where other than under the backup's
// name ("" at that name), nothing having stood there before (keptInMadeNow).
struct BackupPlacement {
    bool kept = false;
    QByteArray keptIn;
    bool keptInMadeNow = false;
};

// The version, made under the name made (the user's own file), takes the earlier backup's place by a rename, which
// replaces whatever stands there (a link included) and never writes through it. Where anything keeps the name from
// being replaced (another user's backup in a sticky folder, a folder), it is kept under the user's own name beside it
// (OwnBackupPathFor); where that is refused too, it is removed, or with notPlaced left as it is, why the backup's
// name refused it answered there.
BackupPlacement replaceBackup(const QByteArray& made, const QByteArray& backupPath, const FileCalls& calls,
                              int* notPlaced = nullptr) {
    BackupPlacement placed;
    const int renamed = calls.rename(made, backupPath);
    if (renamed == 0) {
        placed.kept = true;
        return placed;
    }
    // Whatever holds the name (another user's file the folder keeps, a folder, ...): the user's own name.
    const QByteArray own = OwnBackupPathFor(backupPath);
    struct stat there {};
    const bool ownMadeNow = ::lstat(own.constData(), &there) != 0;
    if (!own.isEmpty() && nameFits(own) && calls.rename(made, own) == 0) {
        placed = {true, own, ownMadeNow};
        return placed;
    }
    if (notPlaced) *notPlaced = renamed;
    else calls.remove(made);
    return placed;
}

// The backup's part of a save's answer: where the version went (placed, in the folder).
FileReplacement::BackupOutcome backupOutcome(const BackupPlacement& placed, const FolderNames& folder) {
    if (!placed.kept) return FileReplacement::BackupNotKept{};
    if (placed.keptIn.isEmpty()) return FileReplacement::BackupPlaced{};
    return FileReplacement::BackupKeptBeside{folder.shownAt(placed.keptIn), placed.keptInMadeNow, false, {}};
}

// The one place a waiting version goes into the backup: renamed over the backup's name (see replaceBackup). Where the
// folder's sticky bit keeps another user's waiting file from this user, a copy of the user's own (with the file's
// rights) takes the backup's name instead, and the waiting file, left to its owner, is emptied to take no room; where
// the copy cannot take that name, the version is left to the owner, whose it is told (leftTo).
void placeWaiting(const LookedAtFile& file, const BackupRecord& record, const FolderNames& names,
                  const QByteArray& backupName, BackupRecordFound& placed, const FileCalls& calls) {
    placed.recordIn = names.shownAt(record.waitingName);
    BackupPlacement moved = replaceBackup(names.at(record.waitingName), names.at(backupName), calls, &placed.error);
    int descriptor = -1;
    calls.openIn(file.folder.get(), record.waitingName, O_RDWR | O_NOFOLLOW | O_NONBLOCK, descriptor);
    const UniqueDescriptor waiting(descriptor);
    struct stat info {};
    struct stat in {};
    if (!moved.kept && waiting.valid() && ::fstat(waiting.get(), &info) == 0 &&
        FileIdentity::of(info) == record.waiting && ::fstat(file.folder.get(), &in) == 0 &&
        StickyFolderKeeps(in, info.st_uid)) {
        QByteArray made;
        if (writeTemporary(
                names.through, file.descriptor.get(),
                [&](int target) { return CopyRange(waiting.get(), record.waitingSize, target, calls); }, calls,
                made) == 0) {
            moved.kept = calls.rename(made, names.at(backupName)) == 0;
            if (!moved.kept) calls.remove(made);
        }
        if (moved.kept) {
            placed.error = 0;
            calls.truncate(waiting.get(), 0);
        } else {
            // Its owner's look renames it over what stands under the backup's name, or where the folder keeps that
            // from the owner too, to the owner's own backup (replaceBackup): told so.
            placed.leftTo = UserNameOf(info.st_uid);
            const std::optional<struct stat> there = standingUnder(file.folder.get(), backupName);
            if (there && (S_ISDIR(there->st_mode) || StickyFolderKeeps(in, there->st_uid, info.st_uid)))
                placed.backup = names.shownAt(OwnBackupPathFor(names.at(backupName), placed.leftTo));
        }
    }
    if (!moved.keptIn.isEmpty()) placed.backup = names.shownAt(moved.keptIn);
}

}  // namespace

QByteArray WaitingBackupNameOf(ino_t newFile) {
    return TemporaryNameOf("backup " + QByteArray::number(quint64(newFile), 16)) + ".bak";
}

BackupUnderName BackupNameOf(int folder, const QByteArray& name, int saved, const FileCalls& calls) {
    BackupUnderName under;
    const std::optional<struct stat> there = standingUnder(folder, name);
    struct stat in {};
    if (!there || ::fstat(folder, &in) != 0 || (!S_ISDIR(there->st_mode) && !StickyFolderKeeps(in, there->st_uid)))
        return under;
    under.way = BackupUnderName::Way::OwnBackup;
    if (S_ISREG(there->st_mode)) under.file = OpenBackupToRewrite(folder, name, saved, calls);
    if (under.file.valid()) under.way = BackupUnderName::Way::InPlace;
    else if (S_ISREG(there->st_mode)) under.widerTo = WiderThanFile(folder, name, saved, calls);
    return under;
}

void TakeBackupToRewrite(BackupUnderName& under, const FileCalls& calls, const LockWait& wait) {
    if (under.way != BackupUnderName::Way::InPlace) return;
    const int locked = calls.lockFile(under.file.get(), LOCK_EX, wait);
    under.cancelled = locked == ECANCELED;
    under.held = locked == EWOULDBLOCK;
    if (under.cancelled || under.held) {
        under.way = BackupUnderName::Way::OwnBackup;
        under.file.reset();
    }
}

QString BackupPathOfSave(const QString& path) {
    const QByteArray backup = QFile::encodeName(backupPathFor(path));
    const UniqueDescriptor folder(::open(FolderOfPath(backup).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    const UniqueDescriptor saved(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    const bool own = BackupNameOf(folder.get(), backup.mid(backup.lastIndexOf('/') + 1), saved.get(),
                                  systemFileCalls()).way == BackupUnderName::Way::OwnBackup;
    return QFile::decodeName(own ? OwnBackupPathFor(backup) : backup);
}

BackupToPlace::BackupToPlace(const SavedFile& saved, const QByteArray& backupName, int backup,
                             const QByteArrayList& blocks, const FileCalls& calls)
    : m_saved(saved), m_backupName(backupName), m_backup(backup), m_calls(calls) {
    using At = FileReplacement::BackupNotKept::At;
    struct stat info {};
    if (::fstat(backup, &info) != 0) {
        m_error = errno;
        return;
    }
    m_mark.before = FileStamp::of(info);
    m_mark.fileAfter = ContentOfBlocks(blocks);
    // The copy, its mark after it: a record from its first byte, which a look removes where it has no whole mark, so
    // that no copy cut short lies under a name nothing judges.
    const int locked = saved.file.descriptor.get();
    m_error = makeRecord(
        [&](int target) {
            m_failedAt = At::Copy;
            ContentHash hash;
            if (const int error = copyFromStart(locked, target, calls, &m_mark.copy.size, &hash); error != 0)
                return error;
            m_mark.copy.sha256 = hash.hex();
            m_failedAt = At::Mark;
            const QByteArray mark = markText(m_mark);
            const int error = calls.writeAllAt(target, mark.constData(), mark.size(), m_mark.copy.size);
            if (error == 0) m_failedAt = At::Sync;
            return error;
        },
        m_copy);
    if (m_error == EEXIST) {
        m_failedAt = At::NamesHeld;
        m_error = keepUnderTemporaryName(false);
        return;
    }
    // The record's name on the disk before the file is touched: where it cannot be, the backup is not.
    if (m_error == 0) {
        m_error = calls.syncFolder(saved.folder.through);
        if (folderSyncUnsupported(m_error)) m_error = 0;
        m_failedAt = At::RecordName;
    }
    if (m_error != 0) {
        removeRecord();
        m_copy.reset();
    }
}

BackupToPlace::BackupToPlace(const SavedFile& saved, const QByteArray& backupName, const FileCalls& calls)
    : m_saved(saved), m_backupName(backupName), m_calls(calls) {
    if (!backupName.isEmpty()) m_error = keepUnderTemporaryName(true);
}

int BackupToPlace::keepUnderTemporaryName(bool linked) {
    // A second name of the locked file (a hard link, made through its descriptor) costs no copy.
    const int locked = m_saved.file.descriptor.get();
    if (linked && MakeTemporaryIn(m_saved.folder.through, m_made,
                        [&](const QByteArray& name) { return m_calls.link(m_saved.through, name); }) == 0) {
        if (NameLeadsTo(m_saved.file.folder.get(), m_made.mid(m_made.lastIndexOf('/') + 1), locked)) return 0;
        m_calls.remove(m_made);
    }
    return writeTemporary(
        m_saved.folder.through, locked, [&](int target) { return copyFromStart(locked, target, m_calls); }, m_calls,
        m_made);
}

BackupToPlace::BackupToPlace(const SavedFile& saved, const QByteArray& backupName, const QByteArray& oldContent,
                             const RewriteRecord::Content& fileAfter, const FileCalls& calls)
    : m_saved(saved), m_backupName(backupName), m_calls(calls), m_made(oldContent) {
    const QByteArray name = oldContent.mid(oldContent.lastIndexOf('/') + 1);
    const std::optional<struct stat> old = standingUnder(saved.file.folder.get(), name);
    if (!old || !recordWaiting(name, *old, fileAfter)) return;
    // The record's name on the disk before the file is touched: a record that may not be found after a power loss is
    // none, and the copy becomes the backup only once the rewrite is done.
    if (const int synced = calls.syncFolder(saved.folder.through); synced != 0 && !folderSyncUnsupported(synced))
        removeRecord();
}

BackupToPlace::~BackupToPlace() {
    if (!m_made.isEmpty()) m_calls.remove(m_made);
    removeRecord();
}

void BackupToPlace::removeRecord() {
    // Its name, where it still names the record this save made.
    struct stat info {};
    if (!m_recordName.isEmpty() && ::fstat(m_record.valid() ? m_record.get() : m_copy.get(), &info) == 0)
        RemoveNameOf(m_saved.file.folder.get(), m_recordName, FileIdentity::of(info), m_calls);
    m_record.reset();
    m_recordName.clear();
}

bool BackupToPlace::recordWaiting(const QByteArray& waitingName, const struct stat& waiting,
                                  const RewriteRecord::Content& fileAfter) {
    const std::optional<struct stat> backup = standingUnder(m_saved.file.folder.get(), m_backupName);
    if (backup) m_mark.before = FileStamp::of(*backup);
    m_mark.fileAfter = fileAfter;
    m_mark.waitingName = waitingName;
    m_mark.waiting = FileIdentity::of(waiting);
    m_mark.waitingSize = waiting.st_size;
    const QByteArray mark = markText(m_mark);
    // Where no name is free, the version keeps the name it has and no look finds it should the save be cut short
    // before it is placed.
    return makeRecord([&](int target) { return m_calls.writeAll(target, mark.constData(), mark.size()); },
                      m_record) == 0;
}

int BackupToPlace::makeRecord(const std::function<int(int)>& fill, UniqueDescriptor& opened) {
    for (const QByteArray& name : BackupRecordNames(m_backupName)) {
        if (standingUnder(m_saved.file.folder.get(), name)) continue;
        const int error = writeNewFile(
            m_saved.folder.at(name), m_saved.file.descriptor.get(),
            [&](int target) {
                opened.reset(::fcntl(target, F_DUPFD_CLOEXEC, 0));
                return fill(target);
            },
            m_calls);
        if (error == EEXIST) continue;
        if (error == 0) m_recordName = name;
        else opened.reset();
        return error;
    }
    return EEXIST;
}

void BackupToPlace::beforeRename(int newFile, const QByteArrayList& blocks) {
    struct stat made {};
    struct stat old {};
    if (m_made.isEmpty() || ::fstat(newFile, &made) != 0 || ::lstat(m_made.constData(), &old) != 0 ||
        !recordWaiting(WaitingBackupNameOf(made.st_ino), old, ContentOfBlocks(blocks)))
        return;
    const QByteArray waiting = m_saved.folder.at(m_mark.waitingName);
    if (m_calls.rename(m_made, waiting) == 0) m_made = waiting;
    else removeRecord();
}

FileReplacement::BackupOutcome BackupToPlace::place() {
    if (m_made.isEmpty()) return FileReplacement::BackupNotKept{m_error, m_failedAt};
    const BackupPlacement placed = replaceBackup(m_made, m_saved.folder.at(m_backupName), m_calls);
    m_made.clear();
    removeRecord();
    return backupOutcome(placed, m_saved.folder);
}

FileReplacement::BackupOutcome BackupToPlace::handOver() {
    using R = FileReplacement;
    if (m_failedAt == R::BackupNotKept::At::NamesHeld) {
        R::BackupOutcome placed = place();
        if (auto* kept = std::get_if<R::BackupKeptBeside>(&placed)) kept->namesHeld = true;
        if (std::holds_alternative<R::BackupNotKept>(placed)) placed = R::BackupNotKept{m_error ? m_error : EEXIST, m_failedAt};
        return placed;
    }
    if (m_error != 0) return R::BackupNotKept{m_error, m_failedAt};
    bool writtenWhole = false;
    const int error = placeCopy(m_copy.get(), m_copy.get(), m_mark, m_saved.file.folder.get(), m_backupName, m_backup,
                                m_calls, nullptr, &writtenWhole);
    if (error != 0) {
        const QString keptIn = m_saved.folder.shownAt(m_recordName);
        leaveForTheLook();
        return R::BackupNotRewritten{keptIn, error, writtenWhole};
    }
    endOlderCopies(m_saved.file.folder.get(), m_backupName, m_saved.file.descriptor.get(), m_backup, m_recordName,
                   m_calls);
    removeRecord();
    return R::BackupPlaced{};
}

void BackupToPlace::leaveForTheLook() {
    m_made.clear();
    m_record.reset();
    m_recordName.clear();
}

std::optional<BackupRecordFound> SettleBackupRecords(const LookedAtFile& file, const FileCalls& calls) {
    if (!file.writable) return std::nullopt;
    const QString backupPath = backupPathFor(QFile::decodeName(file.path));
    const QByteArray backupName = backupNameOf(file.name);
    const int folder = file.folder.get();
    const int saved = file.descriptor.get();
    std::vector<RecordUnderName> records = recordsUnder(folder, backupName, calls);
    if (records.empty()) return std::nullopt;
    // Opened once, for writing where the user may; its flock held while a copy is judged and written. A save that
    // holds it hands over its own copy this moment: copies are then left alone.
    UniqueDescriptor backup = OpenBackupToRewrite(folder, backupName, saved, calls);
    const bool writable = backup.valid();
    const bool held = writable && calls.lockFile(backup.get(), LOCK_EX | LOCK_NB, {}) == EWOULDBLOCK;
    struct stat info {};
    if (!writable) backup = OpenRegularIn(folder, backupName, calls, info);
    const FolderNames names = FolderNames::of(folder, FolderOfPath(file.path));
    const std::vector<const RecordUnderName*> trusted = trustedOf(records, saved, backup.get(), calls);
    std::optional<BackupRecordFound> told;
    bool copyPlaced = false;
    for (const RecordUnderName& found : records) {
        if (std::find(trusted.begin(), trusted.end(), &found) == trusted.end()) {
            // The user's own file of one link without a whole mark (written when a crash came) names nothing.
            if (found.own() && !found.record && found.info.st_nlink == 1)
                RemoveNameOf(folder, found.name, FileIdentity::of(found.info), calls);
            continue;
        }
        const BackupRecord& record = *found.record;
        if (record.isCopy() && held) continue;
        const BackupRecordState state = judge(record, found.descriptor.get(), folder, saved, backup.get(), backupName,
                                              latestBegun(found, trusted), calls);
        if (state == BackupRecordState::ToPlace || state == BackupRecordState::Torn) {
            BackupRecordFound placed{backupPath, names.shownAt(found.name),
                                     state == BackupRecordState::Torn, false, 0, {}, false, record.isCopy()};
            if (record.isCopy()) {
                // Its record marked begun first: where it may not be written, the copy waits for its owner.
                const UniqueDescriptor mark = record.begun ? UniqueDescriptor() : recordToAppendTo(folder, found, calls);
                bool cut = false;
                placed.error = EACCES;
                if (writable && (record.begun || mark.valid()))
                    placed.error = placeCopy(found.descriptor.get(), mark.get(), record, folder, backupName,
                                             backup.get(), calls, &cut);
                else if (writable) placed.leftTo = UserNameOf(found.info.st_uid);
                placed.torn = placed.torn || (cut && placed.error != 0);
            } else {
                placeWaiting(file, record, names, backupName, placed, calls);
            }
            placed.placed = placed.error == 0;
            copyPlaced = copyPlaced || (record.isCopy() && placed.placed);
            told = placed;
            if (!placed.placed) continue;
        } else if (state == BackupRecordState::TornForGood) {
            // The only whole version beside a torn backup: told, and its owner keeps it where the user sees it.
            told = keepTornVersion(file, found, names, calls);
            if (!told->placed) continue;
        }
        removeRecord(folder, found, file.info, calls);
    }
    if (copyPlaced) endOlderCopies(folder, backupName, saved, backup.get(), {}, calls);
    return told;
}

BackupWait WaitsToBeBackup(const LookedAtFile& file, const QByteArray& planName, const QByteArray& name,
                           const FileCalls& calls) {
    const int folder = file.folder.get();
    const std::optional<struct stat> there = standingUnder(folder, name);
    if (!there) return BackupWait::No;
    struct stat info {};
    const UniqueDescriptor opened = OpenRegularIn(folder, planName, calls, info);
    // The file looked at is under this look's lock; another plan is judged under its shared lock, while no save or
    // look of it holds it.
    const bool looked = opened.valid() && FileIdentity::of(info) == FileIdentity::of(file.info);
    const bool held = opened.valid() && !looked && FlockOf(opened.get(), LOCK_SH | LOCK_NB) == EWOULDBLOCK;
    const QByteArray backupName = backupNameOf(planName);
    const std::vector<RecordUnderName> records = recordsUnder(folder, backupName, calls);
    const auto namesIt = [&](const RecordUnderName& found) {
        return found.record && found.info.st_uid == there->st_uid && found.record->waitingName == name &&
               found.record->waiting == FileIdentity::of(*there);
    };
    if (std::none_of(records.begin(), records.end(), namesIt)) return BackupWait::No;
    if (!opened.valid()) {
        const std::optional<struct stat> plan = standingUnder(folder, planName);
        return plan && S_ISREG(plan->st_mode) ? BackupWait::InDoubt : BackupWait::PlanGone;
    }
    if (held) return BackupWait::InDoubt;
    const int plan = looked ? file.descriptor.get() : opened.get();
    const UniqueDescriptor backup = OpenRegularIn(folder, backupName, calls, info);
    const std::vector<const RecordUnderName*> trusted = trustedOf(records, plan, -1, calls);
    return std::any_of(trusted.begin(), trusted.end(), [&](const RecordUnderName* found) {
               return namesIt(*found) && judge(*found->record, found->descriptor.get(), folder, plan, backup.get(),
                                               backupName, false, calls) == BackupRecordState::ToPlace;
           })
               ? BackupWait::Waits
               : BackupWait::No;
}

QString KeepVersionOfGonePlan(const LookedAtFile& file, const FoundRecord& rewrite, const FileCalls& calls) {
    const int folder = file.folder.get();
    const QByteArray& name = rewrite.files.oldContent;
    const std::optional<struct stat> there = standingUnder(folder, name);
    if (!rewrite.record || !there || there->st_uid != ::geteuid() ||
        WaitsToBeBackup(file, rewrite.record->fileName, name, calls) != BackupWait::PlanGone)
        return {};
    const RewriteRecord& record = *rewrite.record;
    const QByteArray kept =
        RenameToKeptVersion(folder, name, record.fileName, PreviousVersionLabel(CurrentUserName(), record.at));
    if (kept.isEmpty()) return {};
    for (const RecordUnderName& found : recordsUnder(folder, backupNameOf(record.fileName), calls))
        if (found.own() && found.record && found.record->waitingName == name)
            RemoveNameOf(folder, found.name, FileIdentity::of(found.info), calls);
    return file.pathOf(kept);
}

}  // namespace veredan
