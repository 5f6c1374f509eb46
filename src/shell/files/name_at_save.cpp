#include "shell/files/name_at_save.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "platform/files/write_failure.h"
#include "platform/files/write_permission.h"
#include "platform/user_names.h"
#include "shell/files/plan_lock_messages.h"

namespace veredan {

namespace {

QString modifiedText(const UnderPlanName& there) {
    return QDateTime::fromMSecsSinceEpoch(there.modifiedNanoseconds / 1000000).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

// Where the content that stands on disk goes if the user answers «Да»: the save puts it into the backup.
QString contentToBackupLine(const QString& what, const QString& backupPath) {
    return QStringLiteral("\n\"Да\" - %1 переносится в резервную копию %2.").arg(what, QuotedPath(backupPath));
}

QString changedOnDiskQuestion(const QString& path, const QString& backupPath, bool afterWait) {
    if (afterWait)
        return QStringLiteral("Файл %1 только что сохранило другое окно программы или другая программа: это окно ждало, "
                              "пока то сохранение закончится.\nЗаменить сохраненное там этим планом?")
                   .arg(QuotedPath(path)) +
               contentToBackupLine(QStringLiteral("сохраненное там"), backupPath);
    return QStringLiteral("Файл %1 изменен на диске после того, как план был открыт или сохранен (другим окном или "
                          "другой программой).\nЗаменить его этим планом?")
               .arg(QuotedPath(path)) +
           contentToBackupLine(QStringLiteral("содержимое файла на диске"), backupPath);
}

// Nothing tells a file saved anew under the name (by another window's or program's rename, or the same plan put back
// on a stick plugged in again) from another file: the text says only that it is not the file this window opened or
// last saved.
QString otherFileText(const QString& path, const UnderPlanName& there) {
    return QStringLiteral("Под именем %1 теперь стоит не тот файл, который это окно открыло или сохранило в последний "
                          "раз: это может быть этот же план, заново сохраненный другим окном программы или другой "
                          "программой, или другой файл. Его владелец %2, изменен %3, размер %4 байт.")
        .arg(QuotedPath(path), there.ownerName, modifiedText(there), QString::number(there.size));
}

QString otherFileQuestion(const QString& path, const UnderPlanName& there, const QString& backupPath) {
    return otherFileText(path, there) + QStringLiteral("\nЗаменить этот файл планом этого окна?") +
           contentToBackupLine(QStringLiteral("файл заменяется, его содержимое"), backupPath) +
           QStringLiteral("\n\"Нет\" - план не сохраняется.");
}

QString notAFileMessage(const QString& path, const UnderPlanName& there) {
    return QStringLiteral("План не сохранен. ") + notAFileUnderNameReason(path, there.kind) +
           QStringLiteral(" Владелец: %1, изменено %2. Сохраните план под другим именем (\"Сохранить как\") или узнайте "
                          "у владельца, зачем это стоит под именем плана.")
               .arg(there.ownerName, modifiedText(there));
}

}  // namespace

UnderPlanName UnderPlanName::at(const QString& path) {
    UnderPlanName there;
    struct statx info {};
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME,
                &info) != 0)
        return there;
    there.kind = StandingKindOf(info.stx_mode);
    there.identity = {makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino};
    there.owner = info.stx_uid;
    there.group = info.stx_gid;
    there.rights = info.stx_mode & 07777;
    there.size = qint64(info.stx_size);
    const auto nanoseconds = [](const statx_timestamp& at) { return qint64(at.tv_sec) * 1000000000 + at.tv_nsec; };
    there.modifiedNanoseconds = nanoseconds(info.stx_mtime);
    there.bornNanoseconds = info.stx_mask & STATX_BTIME ? nanoseconds(info.stx_btime) : 0;
    struct stat folder {};
    there.keptFromUser = ::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) == 0 &&
                         StickyFolderKeeps(folder, there.owner);
    there.ownerName = UserNameOf(info.stx_uid);
    if (there.kind == StandingKind::Link) there.linkTarget = QFileInfo(path).symLinkTarget();
    return there;
}

StandingCase ClassifyUnderPlanName(const UnderPlanName& now, const UnderPlanName& opened) {
    if (now.kind != StandingKind::RegularFile)
        return now.kind == StandingKind::Nothing ? StandingCase::Nothing : StandingCase::NotAFile;
    if (opened.kind != StandingKind::RegularFile) return StandingCase::OtherFile;
    // The file opened is its number born when it was: a number freed by a removed file is soon given to another.
    // Where no birth is kept, its number with its content untouched since (chown, chgrp and chmod keep its size and
    // time), or changed but still of its owner.
    const bool bothBorn = now.bornNanoseconds != 0 && opened.bornNanoseconds != 0;
    const bool untouched = now.size == opened.size && now.modifiedNanoseconds == opened.modifiedNanoseconds;
    if (now.identity == opened.identity &&
        (bothBorn ? now.bornNanoseconds == opened.bornNanoseconds : untouched || now.owner == opened.owner))
        return untouched ? StandingCase::OpenedFile : StandingCase::OpenedFileChanged;
    // A save by rename leaves the plan's owner, group and rights exactly (so may another plan put there); another file
    // of others is not the plan's.
    const bool plansRights = now.owner == opened.owner && now.group == opened.group && now.rights == opened.rights;
    return plansRights ? StandingCase::OtherFileOfPlansRights : StandingCase::OtherFile;
}

NameAtSaveDecision DecideNameAtSave(const UnderPlanName& now, const UnderPlanName& opened, const QString& path,
                                    const QString& backupPath, bool afterWait) {
    const StandingCase standing = ClassifyUnderPlanName(now, opened);
    switch (standing) {
    case StandingCase::Nothing:
    case StandingCase::OpenedFile: return {standing, NameAtSave::Write, QString()};
    case StandingCase::OpenedFileChanged:
        return {standing, NameAtSave::AskFirst, changedOnDiskQuestion(path, backupPath, afterWait)};
    // Not the file opened, whatever its content: the user sees whose file it is before it is replaced. Of the plan's
    // owner and rights, it is written as the plan is (in a sticky folder, rewritten in place), never refused.
    case StandingCase::OtherFileOfPlansRights:
        return {standing, NameAtSave::AskFirst, otherFileQuestion(path, now, backupPath)};
    case StandingCase::OtherFile:
        if (now.keptFromUser)
            return {standing, NameAtSave::Refused,
                    "План не сохранен. " + otherFileText(path, now) + ' ' + othersFileNotReplacedReason()};
        return {standing, NameAtSave::AskFirst, otherFileQuestion(path, now, backupPath)};
    case StandingCase::NotAFile: break;
    }
    return {standing, NameAtSave::Refused,
            now.kind == StandingKind::Link ? linkUnderNameMessage(path, now.linkTarget) : notAFileMessage(path, now)};
}

QString linkUnderNameMessage(const QString& path, const QString& leadsTo) {
    return QStringLiteral("План не сохранен: под именем ") + QuotedPath(path) +
           QStringLiteral(" теперь стоит ссылка на ") + QuotedPath(leadsTo) +
           QStringLiteral(". План через ссылку не записывается: файл, на который она ведет, не изменен. Сохраните план "
                          "под другим именем (\"Сохранить как\") или узнайте, кто поставил ссылку.");
}

}  // namespace veredan
