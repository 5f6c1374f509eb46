#include "platform/files/interrupted_rewrite.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QSysInfo>

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/file_writing_steps.h"
#include "platform/process_info.h"
#include "platform/files/rewrite_record.h"
#include "platform/files/temporary_names.h"
#include "platform/user_names.h"
#include "platform/files/write_failure.h"

namespace veredan {

namespace {

// A folder of a great many records is no folder of ours: the look ends there.
constexpr int kMaxRecordsExamined = 256;
// A record whose head is not whole yet, changed this recently, is being begun.
constexpr qint64 kBeginningSeconds = 10;
// Whether an editor of another computer still runs cannot be known: its
// record counts as its rewrite under way while the record changed this
// recently. No rewrite of a plan takes near as long.
constexpr qint64 kOtherComputerSeconds = 10 * 60;

struct FoundRecord {
    RewriteFiles files;
    struct stat info {};
    std::optional<RewriteRecord> record;
};

qint64 secondsSinceChange(const struct stat& info) { return qint64(std::time(nullptr)) - qint64(info.st_mtime); }

// The record at path as it stands, read without following a link or
// waiting on anything that is no regular file.
std::optional<FoundRecord> readRecord(const RewriteFiles& files) {
    FoundRecord found{files, {}, std::nullopt};
    if (::lstat(files.record.constData(), &found.info) != 0 || !S_ISREG(found.info.st_mode)) return std::nullopt;
    const int descriptor = ::open(files.record.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return found;
    struct stat opened {};
    QByteArray text(kMaxRewriteRecordBytes + 1, Qt::Uninitialized);
    qsizetype length = 0;
    if (::fstat(descriptor, &opened) == 0 && FileIdentity::of(opened) == FileIdentity::of(found.info)) {
        while (length < text.size()) {
            const ssize_t got = ::read(descriptor, text.data() + length, size_t(text.size() - length));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            length += got;
        }
        text.truncate(length);
        found.record = ParseRewriteRecord(text);
        // A record that names another file than its name does is no record of a rewrite.
        if (found.record && !(found.record->plan == files.plan)) found.record.reset();
    }
    ::close(descriptor);
    return found;
}

QList<FoundRecord> recordsIn(const QByteArray& folder) {
    QList<FoundRecord> records;
    DIR* listing = ::opendir(folder.constData());
    if (!listing) return records;
    int examined = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::optional<RewriteFiles> files = RewriteFiles::ofRecord(folder + '/' + entry->d_name);
        if (!files) continue;
        if (++examined > kMaxRecordsExamined) break;
        if (std::optional<FoundRecord> found = readRecord(*files)) records.append(std::move(*found));
    }
    ::closedir(listing);
    return records;
}

// Whether the editor that wrote the record may still run, where the lock of
// the file it rewrites cannot tell: a process of this computer that runs
// (this very process rewrites nothing while it looks), another computer's
// while its record changed lately, and a record whose head is not whole yet
// while it is new.
bool rewriterMayRun(const FoundRecord& found) {
    if (!found.record) return secondsSinceChange(found.info) < kBeginningSeconds;
    const RewriteRecord& record = *found.record;
    if (record.host != QSysInfo::machineHostName()) return secondsSinceChange(found.info) < kOtherComputerSeconds;
    const ProcessInfo process = ProcessOfThisComputer(record.pid);
    if (!process.running) return false;
    const bool sameProcess = !record.startTicks || !process.startTicks || *record.startTicks == *process.startTicks;
    return sameProcess && record.pid != qint64(::getpid());
}

// The answer for a rewrite of the file under way.
InterruptedRewrite underWay(const FoundRecord& found) {
    InterruptedRewrite result;
    result.outcome = InterruptedRewrite::Outcome::UnderWay;
    if (found.record) {
        result.user = found.record->user;
        result.host = found.record->host;
        result.at = found.record->at;
    } else {
        result.user = UserNameOf(found.info.st_uid);
    }
    return result;
}

bool holdsWhole(const QByteArray& file, const RewriteRecord::Content& content, const FileCalls& calls) {
    struct stat info {};
    if (::lstat(file.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != content.size) return false;
    QByteArray sha256;
    qint64 size = 0;
    return hashOfFile(file, calls, sha256, size) && size == content.size && sha256 == content.sha256;
}

// Removes a file of a rewrite; true when it is gone.
bool removed(const QByteArray& file, const FileCalls& calls) {
    const int error = calls.remove(file);
    return error == 0 || error == ENOENT;
}

// Cuts a file of a rewrite that the user may not remove to nothing, where
// the user may write it: it then takes no room until its owner removes it.
void empty(const QByteArray& file, const FileCalls& calls) {
    struct stat info {};
    if (::lstat(file.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) return;
    int descriptor = -1;
    if (calls.openForRewriting(file, descriptor) != 0) return;
    closeAfter(calls.truncate(descriptor, 0), descriptor, calls);
}

// Removes the rewrite's files, the record last: should this be cut short,
// the record still names what is left.
bool removeAll(const RewriteFiles& files, const FileCalls& calls) {
    return removed(files.newContent, calls) && removed(files.oldContent, calls) && removed(files.record, calls);
}

// The rewrite is finished, its files of no more use. Those of another user
// that this user may not remove stay: the record is marked done first, so
// that nobody finishes it again, then the contents are emptied. Answers the
// user whose files are left ("" for none); emptied tells whether their
// contents were emptied.
QString clearAway(const FoundRecord& found, const FileCalls& calls, bool& emptied) {
    emptied = false;
    if (removeAll(found.files, calls)) return {};
    int descriptor = -1;
    int error = calls.openForAppending(found.files.record, descriptor);
    if (error == 0) {
        error = calls.writeAll(descriptor, kRewriteRecordDoneLine, qint64(sizeof kRewriteRecordDoneLine) - 1);
        if (error == 0) error = calls.sync(descriptor);
        error = closeAfter(error, descriptor, calls);
    }
    if (error == 0) {
        empty(found.files.newContent, calls);
        empty(found.files.oldContent, calls);
        emptied = true;
    }
    return UserNameOf(found.info.st_uid);
}

// Where the old content is to be kept once the file holds the new one: its
// backup, as the rewrite would have made it. The user's own copy of it where
// the copy is another user's that this user may not rename.
QString keepOldAsBackup(const QByteArray& file, const FoundRecord& found, const FileCalls& calls) {
    const QByteArray backup = QFile::encodeName(backupPathFor(QFile::decodeName(file)));
    if (!nameFits(backup)) return {};
    QByteArray made = found.files.oldContent;
    if (found.info.st_uid != ::geteuid()) {
        qint64 size = 0;
        if (MakeTemporaryIn(FolderOfPath(file), made, [&](const QByteArray& name) {
                return copyToNewFile(found.files.oldContent, name, calls, size);
            }) != 0)
            return {};
    }
    return replaceBackup(made, backup, file, calls) ? QFile::decodeName(backup) : QString();
}

// Finishes the ready rewrite the record tells of.
InterruptedRewrite finish(const QByteArray& file, const FoundRecord& found, const FileCalls& calls) {
    const RewriteRecord& record = *found.record;
    InterruptedRewrite result;
    result.user = record.user;
    result.host = record.host;
    result.at = record.at;

    // The whole content the file is to hold, and whether the file holds it already.
    const bool oldWhole = holdsWhole(found.files.oldContent, *record.oldContent, calls);
    QByteArray source;
    bool newContent = true;
    if (holdsWhole(found.files.newContent, *record.newContent, calls)) {
        source = found.files.newContent;
    } else if (holdsWhole(file, *record.newContent, calls)) {
        source = file;
    } else if (oldWhole) {
        source = found.files.oldContent;
        newContent = false;
    } else if (holdsWhole(file, *record.oldContent, calls)) {
        source = file;
        newContent = false;
    } else {
        result.outcome = InterruptedRewrite::Outcome::Damaged;
        return result;
    }
    result.newContent = newContent;
    if (calls.checkWritable(file) != 0) {
        result.outcome = InterruptedRewrite::Outcome::ReadOnly;
        result.readFrom = QFile::decodeName(source);
        return result;
    }
    if (source != file) {
        if (const int error = rewriteFromCopy(file, source, calls); error != 0) {
            result.outcome = InterruptedRewrite::Outcome::ReadOnly;
            result.readFrom = QFile::decodeName(source);
            result.error = error;
            return result;
        }
    }
    result.outcome = newContent ? InterruptedRewrite::Outcome::FinishedNew : InterruptedRewrite::Outcome::PutBackOld;
    if (newContent && oldWhole) result.oldContentIn = keepOldAsBackup(file, found, calls);
    result.filesLeftTo = clearAway(found, calls, result.leftFilesEmptied);
    return result;
}

}  // namespace

InterruptedRewrite FinishInterruptedRewrite(const QString& path, const FileCalls& calls) {
    InterruptedRewrite result;
    const QByteArray file = QFile::encodeName(writtenFile(path));
    struct stat info {};
    if (::stat(file.constData(), &info) != 0 || !S_ISREG(info.st_mode)) return result;
    const FileIdentity plan = FileIdentity::of(info);
    const uid_t me = ::geteuid();
    // Held while the file's records are read and finished: a rewrite of the file under way holds it too.
    const RewriteFileLock looking(file, RewriteFileLock::Kind::Looking);
    for (const FoundRecord& found : recordsIn(FolderOfPath(file))) {
        const bool mine = found.info.st_uid == me;
        const bool thisFile = found.files.plan == plan;
        // A record marked done was finished by a look that held the file's lock: its rewrite is over.
        const bool done = found.record && found.record->done;
        const bool ended = done || (thisFile && looking.state() != RewriteFileLock::State::Unavailable
                                        ? looking.state() == RewriteFileLock::State::Held
                                        : !rewriterMayRun(found));
        if (!ended) {
            if (thisFile) result = underWay(found);
            continue;
        }
        const std::optional<RewriteRecord>& record = found.record;
        if (!record || !record->ready() || done) {
            // Nothing to finish: the rewrite never touched its file, or was finished by another user. The
            // user's own files go; another's, where this file's, are emptied.
            if (mine) {
                removeAll(found.files, calls);
            } else if (thisFile && !done) {
                empty(found.files.newContent, calls);
                empty(found.files.oldContent, calls);
            }
            continue;
        }
        if (!thisFile) continue;
        result = finish(file, found, calls);
        if (result.outcome == InterruptedRewrite::Outcome::Damaged ||
            result.outcome == InterruptedRewrite::Outcome::ReadOnly)
            break;
    }
    return result;
}

QString InterruptedRewriteMessage(const InterruptedRewrite& found, const QString& path) {
    using Outcome = InterruptedRewrite::Outcome;
    if (found.outcome == Outcome::None) return {};
    const QString plan = QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
    QString who = found.user.isEmpty() ? QStringLiteral("другой пользователь") : found.user;
    if (!found.host.isEmpty()) who += QStringLiteral(" на компьютере ") + found.host;
    if (found.at.isValid())
        who += QStringLiteral(", ") + found.at.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    if (found.outcome == Outcome::UnderWay)
        return QStringLiteral("План %1 сейчас записывается (%2). Откройте его, когда запись закончится.").arg(plan, who);
    const QString interrupted = QStringLiteral("Запись плана %1 была прервана (%2).").arg(plan, who);
    const QString savedVersion = QStringLiteral("сохранявшийся тогда вариант");
    const QString earlierVersion = QStringLiteral("прежний вариант");
    QString text;
    switch (found.outcome) {
    case Outcome::FinishedNew:
        text = interrupted + QStringLiteral(" Запись завершена: план содержит ") + savedVersion + QLatin1Char('.');
        if (!found.oldContentIn.isEmpty())
            text += QStringLiteral(" Прежний вариант плана сохранен в резервной копии \"%1\".")
                        .arg(QDir::toNativeSeparators(found.oldContentIn));
        break;
    case Outcome::PutBackOld:
        text = interrupted + QStringLiteral(" Новый вариант плана не сохранился целиком и потерян: план возвращен "
                                            "к прежнему виду.");
        break;
    case Outcome::ReadOnly:
        text = interrupted + QLatin1Char(' ') +
               (found.error != 0 ? QStringLiteral("Завершить запись не удалось. ") + writeFailureReason(found.error)
                                 : QStringLiteral("Завершить запись нельзя: у вас нет прав на запись этого файла.")) +
               QStringLiteral(" План открыт только для чтения; в нем ") +
               (found.newContent ? savedVersion : earlierVersion) +
               QStringLiteral(". Запись завершится, когда план откроет пользователь, которому разрешено его "
                              "изменять.");
        break;
    case Outcome::Damaged:
        text = interrupted + QStringLiteral(" Ни новый, ни прежний вариант плана не сохранились целиком: файл плана "
                                            "поврежден и оставлен как есть. Откройте его резервную копию \"%1\" "
                                            "или сохраните план под другим именем.")
                                 .arg(QDir::toNativeSeparators(backupPathFor(path)));
        break;
    default: break;
    }
    if (!found.filesLeftTo.isEmpty())
        text += QStringLiteral(" Временные файлы той записи принадлежат пользователю %1: удалить их может только он "
                               "(это сделает его программа при следующем открытии плана из этой папки) или владелец "
                               "папки.")
                    .arg(found.filesLeftTo);
    if (!found.filesLeftTo.isEmpty() && found.leftFilesEmptied)
        text += QStringLiteral(" Они очищены и места на диске не занимают.");
    return text;
}

}  // namespace veredan
