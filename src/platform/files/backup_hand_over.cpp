#include "platform/files/backup_hand_over.h"

#include <QDir>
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
#include "platform/files/rewritten_file_state.h"
#include "platform/files/temporary_names.h"
#include "platform/files/write_failure.h"
#include "platform/files/write_permission.h"

namespace veredan {

namespace {

// The mark, appended to the copy's bytes: its first line, and the most a mark may take.
const QByteArray kMarkStart("\nveredan hand-over 1\n");
constexpr qint64 kMarkMaxBytes = 512;
constexpr int kHandOverNames = 4;

QByteArray markText(const HandOverMark& mark) {
    return kMarkStart + "backup " + QByteArray::number(quint64(mark.backup.device)) + ' ' +
           QByteArray::number(quint64(mark.backup.inode)) + '\n' + ContentLine("file", mark.file) +
           ContentLine("before", mark.before) + ContentLine("copy", mark.copy);
}

// The mark at the end of the copy (size bytes), where whole and stating the bytes before it.
std::optional<HandOverMark> markOf(int copy, qint64 size, const FileCalls& calls) {
    const qint64 tail = std::min(size, kMarkMaxBytes);
    QByteArray text(tail, Qt::Uninitialized);
    qint64 got = 0;
    if (ReadPieceAt(copy, text.data(), tail, size - tail, got, calls) != 0 || got != tail) return std::nullopt;
    const qsizetype at = text.lastIndexOf(kMarkStart);
    if (at < 0 || !text.endsWith('\n')) return std::nullopt;
    const QList<QByteArray> lines = text.mid(at + kMarkStart.size()).chopped(1).split('\n');
    if (lines.size() != 4) return std::nullopt;
    const auto backup = IdentityOfLine(lines[0], "backup");
    const auto file = ContentOfLine(lines[1], "file");
    const auto before = ContentOfLine(lines[2], "before");
    const auto bytes = ContentOfLine(lines[3], "copy");
    if (!backup || !file || !before || !bytes || bytes->size != size - tail + at) return std::nullopt;
    return HandOverMark{*backup, *file, *before, *bytes};
}

// The size and hash of the open file's whole content.
RewriteRecord::Content contentOf(int descriptor, const FileCalls& calls) {
    ContentHash hash;
    RewriteRecord::Content content;
    QByteArray buffer(1024 * 1024, Qt::Uninitialized);
    for (qint64 got = buffer.size(); got == buffer.size(); content.size += got) {
        if (ReadPieceAt(descriptor, buffer.data(), buffer.size(), content.size, got, calls) != 0) return {};
        hash.add(buffer.constData(), got);
    }
    content.sha256 = hash.hex();
    return content;
}

// Whether the open file holds the content stated, no more and no less.
bool holds(int descriptor, const RewriteRecord::Content& content, const FileCalls& calls) {
    struct stat info {};
    return ::fstat(descriptor, &info) == 0 && info.st_size == content.size &&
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

// What a marked copy finds the backup (open) and the file (open as saved) to hold.
enum class HandOver {
    Stale,     // its mark no longer holds
    Done,      // the backup holds the copy's bytes
    NotBegun,  // the backup holds what it held before
    Torn,      // the backup holds the copy's head: the hand-over was cut short
};

// A backup the copy's own hand-over tore is finished whatever the file holds now: its tear is that hand-over's alone.
HandOver stateOf(const HandOverMark& mark, int copy, int saved, int backup, const FileCalls& calls) {
    struct stat info {};
    if (backup < 0 || ::fstat(backup, &info) != 0 || !(FileIdentity::of(info) == mark.backup) ||
        !ContentIsWhole({copy, mark.copy}, calls))
        return HandOver::Stale;
    if (holds(backup, mark.copy, calls)) return HandOver::Done;
    if (holds(backup, mark.before, calls))
        return holds(saved, mark.file, calls) ? HandOver::NotBegun : HandOver::Stale;
    return info.st_size < mark.copy.size && headOf(backup, info.st_size, copy, calls) ? HandOver::Torn
                                                                                      : HandOver::Stale;
}

// A hand-over copy under the name that the look may trust: the user's own, or where the backup is open, of a user
// who may write both the file (open as saved) and the backup; a regular file of one link. Its mark, where whole.
struct FoundCopy {
    UniqueDescriptor descriptor;
    bool own = false;
    std::optional<HandOverMark> mark;
};

std::optional<FoundCopy> openCopy(int folder, const QByteArray& name, int saved, int backup,
                                  const FileCalls& calls) {
    int descriptor = -1;
    if (calls.openIn(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK, descriptor) != 0) return std::nullopt;
    FoundCopy found{UniqueDescriptor(descriptor), false, std::nullopt};
    struct stat info {};
    struct stat file {};
    struct stat backupInfo {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1 || ::fstat(saved, &file) != 0)
        return std::nullopt;
    found.own = info.st_uid == ::geteuid();
    if (!found.own && !(backup >= 0 && ::fstat(backup, &backupInfo) == 0 && UserMayWrite(info.st_uid, file, saved) &&
                        UserMayWrite(info.st_uid, backupInfo, backup)))
        return std::nullopt;
    found.mark = markOf(descriptor, info.st_size, calls);
    return found;
}

// Writes the copy's bytes over the backup and syncs it: 0 or the error.
int rewriteBackupFrom(int copy, qint64 size, int backup, const FileCalls& calls) {
    int error = calls.truncate(backup, 0);
    if (error == 0) error = CopyRange(copy, size, backup, calls);
    return error != 0 ? error : calls.sync(backup);
}

RewriteRecord::Content contentOfBlocks(const QByteArrayList& blocks) {
    ContentHash hash;
    RewriteRecord::Content content;
    for (const QByteArray& block : blocks) {
        hash.add(block.constData(), block.size());
        content.size += block.size();
    }
    content.sha256 = hash.hex();
    return content;
}

}  // namespace

std::vector<QByteArray> HandOverNames(const QByteArray& backupName) {
    std::vector<QByteArray> names{".~" + backupName};
    for (int which = 2; which <= kHandOverNames; ++which)
        names.push_back(".~" + backupName + '.' + QByteArray::number(which));
    return names;
}

UniqueDescriptor OpenBackupToRewrite(int folder, const QByteArray& name, int saved, const FileCalls& calls) {
    int descriptor = -1;
    calls.openIn(folder, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK, descriptor);
    UniqueDescriptor backup(descriptor);
    struct stat opened {};
    if (backup.valid() && !OneLinkFileNoWiderThan(backup.get(), saved, calls.attributeCalls(), opened)) backup.reset();
    return backup;
}

void RemoveIfNames(int folder, const QByteArray& name, int descriptor, const FileCalls& calls) {
    if (NameLeadsTo(folder, name, descriptor)) calls.removeIn(folder, name);
}

bool HandOverStands(int folder, const QByteArray& backupName, int saved, int backup, const FileCalls& calls) {
    for (const QByteArray& name : HandOverNames(backupName)) {
        const std::optional<FoundCopy> found = openCopy(folder, name, saved, backup, calls);
        if (found && found->mark) {
            const HandOver state = stateOf(*found->mark, found->descriptor.get(), saved, backup, calls);
            if (state == HandOver::NotBegun || state == HandOver::Torn) return true;
        }
    }
    return false;
}

BackupHandOver::BackupHandOver(const SavedFile& saved, const QByteArray& backupName, int backup,
                               const FileCalls& calls)
    : m_saved(saved), m_backupName(backupName), m_backup(backup), m_calls(calls) {
    struct stat info {};
    if (::fstat(backup, &info) != 0) {
        m_error = errno;
        return;
    }
    m_mark.backup = FileIdentity::of(info);
    m_mark.before = contentOf(backup, calls);
    ContentHash hash;
    m_error = writeTemporary(
        saved.folder.through, saved.through,
        [&](int target) { return copyFromStart(saved.file.descriptor.get(), target, calls, &m_mark.copy.size, &hash); },
        calls, m_made);
    m_mark.copy.sha256 = hash.hex();
}

BackupHandOver::~BackupHandOver() {
    if (!m_made.isEmpty()) m_calls.remove(m_made);
}

int BackupHandOver::handOver(bool fileWritten, const QByteArrayList& blocks, QByteArray& leftIn) {
    if (!fileWritten) return 0;
    if (m_error != 0) return m_error;
    m_mark.file = contentOfBlocks(blocks);
    const int folder = m_saved.file.folder.get();
    int descriptor = -1;
    if (const int error = m_calls.openIn(folder, m_made.mid(m_made.lastIndexOf('/') + 1),
                                         O_RDWR | O_NOFOLLOW | O_NONBLOCK, descriptor);
        error != 0)
        return error;
    const UniqueDescriptor copy(descriptor);
    const QByteArray mark = markText(m_mark);
    int error = m_calls.writeAllAt(copy.get(), mark.constData(), mark.size(), m_mark.copy.size);
    if (error == 0) error = m_calls.sync(copy.get());
    // The first name another's copy does not hold: the user's own stale one is replaced.
    QByteArray name;
    for (const QByteArray& free : HandOverNames(m_backupName)) {
        if (error != 0 || m_calls.rename(m_made, m_saved.folder.at(free)) != 0) continue;
        name = free;
        m_made.clear();
        break;
    }
    if (error == 0 && name.isEmpty()) error = EEXIST;
    // The copy's name on the disk before the backup is touched: where it cannot be, the backup is not.
    if (const int synced = error == 0 ? m_calls.syncFolder(m_saved.folder.through) : 0;
        synced != 0 && !folderSyncUnsupported(synced)) {
        RemoveIfNames(folder, name, copy.get(), m_calls);
        error = synced;
    }
    if (error != 0) return error;
    leftIn = name;
    error = rewriteBackupFrom(copy.get(), m_mark.copy.size, m_backup, m_calls);
    if (error == 0) {
        RemoveIfNames(folder, name, copy.get(), m_calls);
        leftIn.clear();
    }
    return error;
}

std::optional<BackupHandOverFound> FinishBackupHandOver(const LookedAtFile& file, const FileCalls& calls) {
    if (!file.writable) return std::nullopt;
    const QByteArray backupPath = QFile::encodeName(backupPathFor(QFile::decodeName(file.path)));
    const QByteArray backupName = backupPath.mid(backupPath.lastIndexOf('/') + 1);
    const int folder = file.folder.get();
    const int saved = file.descriptor.get();
    const std::vector<QByteArray> names = HandOverNames(backupName);
    struct stat there {};
    if (std::none_of(names.begin(), names.end(), [&](const QByteArray& name) {
            return ::fstatat(folder, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0;
        }))
        return std::nullopt;
    // Opened once, for writing where the user may; its flock held while it is judged and written. A save that
    // holds it hands over its own copy this moment.
    UniqueDescriptor backup = OpenBackupToRewrite(folder, backupName, saved, calls);
    const bool writable = backup.valid();
    if (writable && calls.lockFile(backup.get(), LOCK_EX | LOCK_NB, {}) == EWOULDBLOCK) return std::nullopt;
    if (!writable) {
        int descriptor = -1;
        calls.openIn(folder, backupName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK, descriptor);
        backup.reset(descriptor);
    }
    std::optional<BackupHandOverFound> told;
    for (const QByteArray& name : names) {
        const std::optional<FoundCopy> found = openCopy(folder, name, saved, backup.get(), calls);
        if (!found) continue;
        const int copy = found->descriptor.get();
        const HandOver state = found->mark ? stateOf(*found->mark, copy, saved, backup.get(), calls) : HandOver::Stale;
        if (state == HandOver::NotBegun || state == HandOver::Torn) {
            const int error = writable ? rewriteBackupFrom(copy, found->mark->copy.size, backup.get(), calls) : EACCES;
            if (state == HandOver::Torn || error != 0)
                told = BackupHandOverFound{QFile::decodeName(backupPath),
                                           QFile::decodeName(FolderOfPath(backupPath) + '/' + name), error};
            if (error != 0) continue;
        }
        if (found->own) RemoveIfNames(folder, name, copy, calls);
    }
    return told;
}

QString BackupHandOverMessage(const std::optional<BackupHandOverFound>& found) {
    if (!found) return {};
    const QString backup = QDir::toNativeSeparators(found->backup);
    const QString copy = QDir::toNativeSeparators(found->copy);
    if (found->error == 0)
        return QStringLiteral("Резервная копия \"%1\" осталась записанной не до конца при сохранении плана. Она "
                              "восстановлена из файла \"%2\".")
            .arg(backup, copy);
    return QStringLiteral("Резервная копия \"%1\" могла остаться записанной не до конца при сохранении плана, а "
                          "восстановить ее не удалось. %2 Прежний вариант плана лежит в файле \"%3\".")
        .arg(backup, writeFailureReason(found->error), copy);
}

}  // namespace veredan
