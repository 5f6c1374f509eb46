#include "shell/files/name_at_save.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include "platform/user_names.h"
#include "shell/files/plan_lock_messages.h"

namespace veredan {

namespace {

QString modifiedText(const UnderPlanName& there) {
    return QDateTime::fromMSecsSinceEpoch(there.modifiedNanoseconds / 1000000).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QString changedOnDiskQuestion(const QString& path, bool afterWait) {
    if (afterWait)
        return QStringLiteral("Файл %1 только что сохранило другое окно программы или другая программа: это окно ждало, "
                              "пока то сохранение закончится.\nЗаменить сохраненное там этим планом?")
            .arg(QuotedPath(path));
    return QStringLiteral("Файл %1 изменен на диске после того, как план был открыт или сохранен (другим окном или "
                          "другой программой).\nЗаменить его этим планом?")
        .arg(QuotedPath(path));
}

QString otherFileQuestion(const QString& path, const UnderPlanName& there, const QString& backupPath) {
    return QStringLiteral("Под именем %1 теперь стоит другой файл, а не план, открытый в этом окне: его владелец %2, "
                          "изменен %3, размер %4 байт.\nЗаменить этот файл планом этого окна? Содержимое файла "
                          "останется в резервной копии %5.\n\"Нет\" - план не сохраняется.")
        .arg(QuotedPath(path), there.ownerName, modifiedText(there), QString::number(there.size),
             QuotedPath(backupPath));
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
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return there;
    there.kind = StandingKindOf(info.st_mode);
    there.identity = FileIdentity::of(info);
    there.owner = info.st_uid;
    there.group = info.st_gid;
    there.rights = info.st_mode & 07777;
    there.size = info.st_size;
    there.modifiedNanoseconds = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    there.ownerName = UserNameOf(info.st_uid);
    if (there.kind == StandingKind::Link) there.linkTarget = QFileInfo(path).symLinkTarget();
    return there;
}

StandingCase ClassifyUnderPlanName(const UnderPlanName& now, const UnderPlanName& opened) {
    switch (now.kind) {
    case StandingKind::Nothing: return StandingCase::Nothing;
    case StandingKind::Link: return StandingCase::Link;
    case StandingKind::Folder: return StandingCase::Folder;
    case StandingKind::Fifo: return StandingCase::Fifo;
    case StandingKind::Socket: return StandingCase::Socket;
    case StandingKind::Device: return StandingCase::Device;
    case StandingKind::RegularFile: break;
    }
    // A save, by rename or in place, leaves the plan's owner, group and rights exactly; a file of others is not
    // the plan's, whatever its number (a number freed by a removed file is soon given to a new one).
    if (opened.kind != StandingKind::RegularFile || now.owner != opened.owner || now.group != opened.group ||
        now.rights != opened.rights)
        return StandingCase::OtherFile;
    if (now.identity != opened.identity) return StandingCase::SavedByAnotherWindow;
    return now.size == opened.size && now.modifiedNanoseconds == opened.modifiedNanoseconds
               ? StandingCase::OpenedFile
               : StandingCase::OpenedFileChanged;
}

NameAtSaveDecision DecideNameAtSave(const UnderPlanName& now, const UnderPlanName& opened, const QString& path,
                                    const QString& backupPath, bool afterWait) {
    const StandingCase standing = ClassifyUnderPlanName(now, opened);
    switch (standing) {
    case StandingCase::Nothing:
    case StandingCase::OpenedFile: return {standing, NameAtSave::Write, QString()};
    case StandingCase::OpenedFileChanged:
    case StandingCase::SavedByAnotherWindow:
        return {standing, NameAtSave::AskFirst, changedOnDiskQuestion(path, afterWait)};
    case StandingCase::OtherFile: return {standing, NameAtSave::AskFirst, otherFileQuestion(path, now, backupPath)};
    case StandingCase::Link: return {standing, NameAtSave::Refused, linkUnderNameMessage(path, now.linkTarget)};
    case StandingCase::Folder:
    case StandingCase::Fifo:
    case StandingCase::Socket:
    case StandingCase::Device: return {standing, NameAtSave::Refused, notAFileMessage(path, now)};
    }
    return {standing, NameAtSave::Refused, notAFileMessage(path, now)};
}

QString linkUnderNameMessage(const QString& path, const QString& leadsTo) {
    return QStringLiteral("План не сохранен: под именем ") + QuotedPath(path) +
           QStringLiteral(" теперь стоит ссылка на ") + QuotedPath(leadsTo) +
           QStringLiteral(". План через ссылку не записывается: файл, на который она ведет, не изменен. Сохраните план "
                          "под другим именем (\"Сохранить как\") или узнайте, кто поставил ссылку.");
}

}  // namespace veredan
