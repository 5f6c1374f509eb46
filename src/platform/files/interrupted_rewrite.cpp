#include "platform/files/interrupted_rewrite.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/file_writing_steps.h"
#include "platform/files/found_records.h"
#include "platform/files/looked_at_file.h"
#include "platform/files/rewrite_liveness.h"
#include "platform/files/rewrite_record.h"
#include "platform/files/rewritten_file_state.h"
#include "platform/files/temporary_names.h"
#include "platform/files/write_failure.h"
#include "platform/files/write_permission.h"
#include "platform/user_names.h"

namespace veredan {

namespace {

using Outcome = InterruptedRewrite::Outcome;

// The record's rewrite is finished by another look this moment: that look holds the record's own lock.
bool finishedElsewhere(const FoundRecord& found) {
    const int tried = ::flock(found.descriptor.get(), LOCK_SH | LOCK_NB);
    if (tried == 0) ::flock(found.descriptor.get(), LOCK_UN);
    return tried != 0 && errno == EWOULDBLOCK;
}

void appendLine(const FoundRecord& found, const char* line, qint64 size, const FileCalls& calls) {
    if (calls.writeAllAt(found.descriptor.get(), line, size, found.info.st_size) == 0) calls.sync(found.descriptor.get());
}

// Cuts a content file of the record's owner to nothing through its own
// descriptor: it then takes no room until its owner removes it.
void empty(const LookedAtFile& file, const QByteArray& name, uid_t owner, const FileCalls& calls) {
    struct stat info {};
    const UniqueDescriptor content = OpenRegularIn(file.folder.get(), name, calls, info);
    if (content.valid() && info.st_uid == owner && info.st_size > 0) calls.truncate(content.get(), 0);
}

bool removedIn(const LookedAtFile& file, const QByteArray& name, const FileCalls& calls) {
    const int error = calls.removeIn(file.folder.get(), name);
    return error == 0 || error == ENOENT;
}

// Removes the rewrite's files, the record last: should this be cut short, the record still names what is left.
bool removeAll(const LookedAtFile& file, const RewriteFiles& files, const FileCalls& calls) {
    return removedIn(file, files.newContent, calls) && removedIn(file, files.oldContent, calls) &&
           removedIn(file, files.record, calls);
}

// The rewrite's files are of no more use. Those of another user that this
// user may not remove stay: the record is marked done first, so that nobody
// acts on it again, then the contents are emptied. Answers the other user
// whose files are left ("" for none).
QString clearAway(const LookedAtFile& file, const FoundRecord& found, const FileCalls& calls, bool& emptied) {
    emptied = false;
    if (removeAll(file, found.files, calls)) return {};
    if (found.info.st_uid == ::geteuid()) return {};
    appendLine(found, kRewriteRecordDoneLine, qint64(sizeof kRewriteRecordDoneLine) - 1, calls);
    empty(file, found.files.newContent, found.info.st_uid, calls);
    empty(file, found.files.oldContent, found.info.st_uid, calls);
    emptied = true;
    return UserNameOf(found.info.st_uid);
}

// Copies the content's bytes, read through its descriptor up to its stated
// size, to the target at the same offsets.
int copyContent(const RewriteContentFile& content, int target, const FileCalls& calls) {
    QByteArray buffer(1024 * 1024, Qt::Uninitialized);
    for (qint64 offset = 0; offset < content.stated.size;) {
        qint64 got = 0;
        const qint64 want = std::min<qint64>(buffer.size(), content.stated.size - offset);
        if (const int error = calls.readAt(content.descriptor, buffer.data(), want, offset, got); error != 0)
            return error;
        if (got == 0) return EIO;
        if (const int error = calls.writeAllAt(target, buffer.constData(), got, offset); error != 0) return error;
        offset += got;
    }
    return 0;
}

// Writes the file over with the content's bytes, through the file's own descriptor.
int rewriteFrom(const LookedAtFile& file, const RewriteContentFile& content, const FileCalls& calls) {
    if (const int error = copyContent(content, file.descriptor.get(), calls); error != 0) return error;
    if (const int error = calls.truncate(file.descriptor.get(), content.stated.size); error != 0) return error;
    return calls.sync(file.descriptor.get());
}

// The old content, read through its descriptor, becomes the file's backup,
// as the rewrite would have made it: a new file of the user's own first.
QString keepOldAsBackup(const LookedAtFile& file, const RewriteContentFile& old, const FileCalls& calls) {
    const QByteArray backup = QFile::encodeName(backupPathFor(QFile::decodeName(file.path)));
    if (!nameFits(backup)) return {};
    QByteArray made;
    const int error = writeTemporary(
        FolderOfPath(file.path), file.path, [&](int target) { return copyContent(old, target, calls); }, calls,
        made);
    if (error != 0) return {};
    const BackupPlacement placed = replaceBackup(made, backup, calls);
    if (!placed.kept) return {};
    return QFile::decodeName(placed.keptIn.isEmpty() ? backup : placed.keptIn);
}

// A path that reads the open content, for as long as the answer keeps it open.
void readFromCopy(InterruptedRewrite& result, UniqueDescriptor content, bool isNew) {
    result.newContent = isNew;
    result.readFrom = QStringLiteral("/proc/self/fd/%1").arg(content.get());
    result.readFromDescriptor = std::make_shared<const UniqueDescriptor>(std::move(content));
}

InterruptedRewrite answerAbout(const FoundRecord& found) {
    InterruptedRewrite result;
    result.user = UserNameOf(found.info.st_uid);
    if (found.record) {
        result.host = found.record->host;
        result.at = found.record->at;
    }
    return result;
}

// Acts on one ready record of the file that its owner may write, whose rewrite has ended.
InterruptedRewrite finish(LookedAtFile& file, const FoundRecord& found, const FileCalls& calls) {
    const RewriteRecord& record = *found.record;
    InterruptedRewrite result = answerAbout(found);
    // Held while this look acts on the record: a look beside it then says so.
    ::flock(found.descriptor.get(), LOCK_EX | LOCK_NB);
    UniqueDescriptor newFile =
        OpenContent(file.folder.get(), found.files.newContent, found.info.st_uid, record.newContent->size, calls);
    UniqueDescriptor oldFile =
        OpenContent(file.folder.get(), found.files.oldContent, found.info.st_uid, record.oldContent->size, calls);
    const RewriteContentFile newContent{newFile.get(), *record.newContent};
    const RewriteContentFile oldContent{oldFile.get(), *record.oldContent};
    const RewrittenFileState state =
        StateOfRewrittenFile(file.descriptor.get(), file.info.st_size, newContent, oldContent, record.undoBegun, calls);
    using Holds = RewrittenFileState::Holds;
    switch (state.holds) {
    case Holds::Old:
        // The rewrite never touched the file, as a save cut short before its rename: nothing to tell.
        result.outcome = Outcome::None;
        break;
    case Holds::New:
        // Whole: only the rewrite's files were left to clear away.
        result.outcome = Outcome::None;
        if (file.writable && state.oldWhole) result.oldContentIn = keepOldAsBackup(file, oldContent, calls);
        break;
    case Holds::Torn:
    case Holds::MaybeTorn:
        if (!file.writable) {
            result.outcome = Outcome::NotWritable;
            readFromCopy(result, std::move(newFile), true);
            return result;
        }
        if (const int error = rewriteFrom(file, newContent, calls); error != 0) {
            result.outcome = Outcome::WriteFailed;
            result.error = error;
            readFromCopy(result, std::move(newFile), true);
            return result;
        }
        ::fstat(file.descriptor.get(), &file.info);
        result.outcome = Outcome::FinishedNew;
        if (state.oldWhole) result.oldContentIn = keepOldAsBackup(file, oldContent, calls);
        break;
    case Holds::Other:
        // Another version: kept as it is, the record never to be applied to any file.
        result.outcome = Outcome::ChangedSince;
        if (state.newWhole) result.newContentIn = QFile::decodeName(found.files.in(FolderOfPath(file.path)).newContent);
        appendLine(found, kRewriteRecordAsideLine, qint64(sizeof kRewriteRecordAsideLine) - 1, calls);
        return result;
    case Holds::Unknown: {
        result.outcome = Outcome::Damaged;
        const QString backup = backupPathFor(QFile::decodeName(file.path));
        if (QFile::exists(backup)) result.backup = backup;
        return result;
    }
    }
    result.filesLeftTo = clearAway(file, found, calls, result.leftFilesEmptied);
    return result;
}

// The user's own files of a rewrite that will never be acted on: those of a
// rewrite that never touched its file, or that another user finished or set
// aside. Another's not yet closed, of this file, are emptied where they stay.
void clearEnded(const LookedAtFile& file, const FoundRecord& found, bool ofThisFile, const FileCalls& calls) {
    if (found.info.st_uid == ::geteuid()) {
        removeAll(file, found.files, calls);
    } else if (ofThisFile && found.record->closed == RewriteRecord::Closed::No) {
        empty(file, found.files.newContent, found.info.st_uid, calls);
        empty(file, found.files.oldContent, found.info.st_uid, calls);
    }
}

// The file as the look leaves it, and the records of it judged, still under the look's lock.
void markForReading(const LookedAtFile& file, const std::vector<FoundRecord>& records, FileReadMark& mark) {
    struct stat info {};
    if (::fstat(file.descriptor.get(), &info) != 0) return;
    mark.valid = true;
    mark.identity = FileIdentity::of(info);
    mark.size = info.st_size;
    mark.changed = info.st_ctim;
    for (const FoundRecord& found : records)
        if (file.isRecordedIn(found)) mark.recordsJudged.push_back(found.files.record);
}

}  // namespace

InterruptedRewrite FinishInterruptedRewrite(const QString& path, const FileCalls& calls) {
    std::optional<LookedAtFile> file = LookedAtFile::open(path, calls);
    if (!file) return {};
    // Held while the file's records are read and acted on: a rewrite of the file under way holds it too.
    const RewriteFileLock looking = RewriteFileLock::forLooking(file->descriptor.get());
    return FinishInterruptedRewriteOf(*file, looking.state(), calls);
}

InterruptedRewrite FinishInterruptedRewriteOf(LookedAtFile& openFile, RewriteFileLock::State lock,
                                              const FileCalls& calls) {
    LookedAtFile* const file = &openFile;
    // Only the records of the file by a user who may write it are acted on: only theirs stay open.
    std::vector<FoundRecord> records = RecordsIn(file->folder.get(), calls, [&](const FoundRecord& found) {
        return file->isRecordedIn(found) &&
               UserMayWrite(found.info.st_uid, file->info, file->descriptor.get());
    });
    std::vector<const FoundRecord*> ofFile;
    for (const FoundRecord& found : records) {
        const bool ofThisFile = file->isRecordedIn(found);
        if (ofThisFile && found.record) ofFile.push_back(&found);
        if (RewriteMayBeUnderWay(found, ofThisFile ? lock : RewriteFileLock::State::Unavailable)) continue;
        // A head never written: the user's own goes. A rewrite that never touched its file, or that was finished
        // or set aside: cleared away.
        if (!found.record) {
            if (found.info.st_uid == ::geteuid()) removeAll(*file, found.files, calls);
        } else if (!found.record->ready() || found.record->closed != RewriteRecord::Closed::No) {
            clearEnded(*file, found, ofThisFile, calls);
        }
    }
    // In the order they began: each is acted on only if the file fits it then.
    std::stable_sort(ofFile.begin(), ofFile.end(),
                     [](const FoundRecord* a, const FoundRecord* b) { return a->record->at < b->record->at; });
    InterruptedRewrite result;
    for (const FoundRecord* found : ofFile) {
        const RewriteRecord& record = *found->record;
        if (!record.ready() || record.closed != RewriteRecord::Closed::No) continue;
        // Only a user who may write the file may have rewritten it: a record of anybody else is no rewrite, nor
        // one under way.
        if (!found->descriptor.valid()) continue;
        if (RewriteMayBeUnderWay(*found, lock)) {
            InterruptedRewrite busy = answerAbout(*found);
            busy.outcome = finishedElsewhere(*found) ? Outcome::FinishingElsewhere : Outcome::UnderWay;
            busy.earlier.swap(result.earlier);
            if (result.outcome != Outcome::None) busy.earlier.push_back(std::move(result));
            return busy;
        }
        InterruptedRewrite finished = finish(*file, *found, calls);
        if (finished.outcome == Outcome::None) continue;
        if (result.outcome != Outcome::None) {
            finished.earlier.swap(result.earlier);
            finished.earlier.push_back(std::move(result));
        }
        result = std::move(finished);
        if (result.keepsFileFromUse() || result.readOnlyFromCopy()) break;
    }
    markForReading(*file, records, result.readMark);
    return result;
}

QString InterruptedRewriteMessage(const InterruptedRewrite& found, const QString& path) {
    if (found.outcome == Outcome::None) return {};
    QString text;
    for (const InterruptedRewrite& earlier : found.earlier) text += InterruptedRewriteMessage(earlier, path) + QLatin1Char(' ');
    const bool plan = path.endsWith(QStringLiteral(".vrd"), Qt::CaseInsensitive);
    const QString quoted = QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
    const QString ofFile = (plan ? QStringLiteral("плана ") : QStringLiteral("файла ")) + quoted;
    const QString theFile = plan ? QStringLiteral("план") : QStringLiteral("файл");
    QString who = found.user.isEmpty() ? QStringLiteral("другой пользователь") : found.user;
    if (!found.host.isEmpty()) who += QStringLiteral(" на компьютере ") + found.host;
    if (found.at.isValid())
        who += QStringLiteral(", ") + found.at.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    if (found.outcome == Outcome::UnderWay)
        return text + QStringLiteral("Запись %1 еще идет (%2). Откройте его, когда запись закончится.").arg(ofFile, who);
    if (found.outcome == Outcome::FinishingElsewhere)
        return text + QStringLiteral("Прерванную запись %1 (%2) сейчас завершает другое окно программы. Откройте его, "
                                     "когда оно закончит.")
                          .arg(ofFile, who);
    text += QStringLiteral("Запись %1 была прервана (%2).").arg(ofFile, who);
    const QString savedVersion = QStringLiteral("сохранявшийся тогда вариант");
    const QString earlierVersion = QStringLiteral("прежний вариант");
    switch (found.outcome) {
    case Outcome::FinishedNew:
        text += QStringLiteral(" Запись завершена: %1 содержит %2.").arg(theFile, savedVersion);
        if (!found.oldContentIn.isEmpty())
            text += QStringLiteral(" Прежний вариант сохранен в резервной копии \"%1\".")
                        .arg(QDir::toNativeSeparators(found.oldContentIn));
        break;
    case Outcome::ChangedSince:
        text += QStringLiteral(" С тех пор %1 изменен и оставлен как есть; та запись к нему больше не применяется.")
                    .arg(theFile);
        if (!found.newContentIn.isEmpty())
            text += QStringLiteral(" Вариант, который тогда сохранялся, пока лежит в файле \"%1\".")
                        .arg(QDir::toNativeSeparators(found.newContentIn));
        break;
    case Outcome::NotWritable:
    case Outcome::WriteFailed:
        text += QLatin1Char(' ') +
                (found.outcome == Outcome::WriteFailed
                     ? QStringLiteral("Завершить запись не удалось. ") + writeFailureReason(found.error)
                     : QStringLiteral("Завершить запись нельзя: у вас нет прав на запись этого файла.")) +
                QStringLiteral(" Открыт только для чтения ") + (found.newContent ? savedVersion : earlierVersion) +
                QStringLiteral(". Запись завершится, когда файл откроет пользователь, которому разрешено его изменять.");
        break;
    case Outcome::Damaged:
        text += QStringLiteral(" Сохранявшийся тогда вариант не сохранился целиком, и проверить, цел ли %1, нельзя: "
                               "файл оставлен как есть и не открыт.")
                    .arg(theFile);
        text += found.backup.isEmpty()
                    ? QStringLiteral(" Сохраните открытый план под другим именем или восстановите файл из своей копии.")
                    : QStringLiteral(" Откройте его резервную копию \"%1\" или сохраните открытый план под другим "
                                     "именем.")
                          .arg(QDir::toNativeSeparators(found.backup));
        break;
    default: break;
    }
    if (!found.filesLeftTo.isEmpty()) {
        text += QStringLiteral(" Временные файлы той записи принадлежат пользователю %1: удалить их может только он "
                               "(это сделает его программа, когда он в следующий раз откроет файл из этой папки) или "
                               "владелец папки.")
                    .arg(found.filesLeftTo);
        if (found.leftFilesEmptied) text += QStringLiteral(" Они очищены и места на диске не занимают.");
    }
    return text;
}

}  // namespace veredan
