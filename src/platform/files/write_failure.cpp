/*
 * Builds the Russian messages a user reads when a save fails or when only its backup goes wrong.
 * The functions keep no state between calls: the caller picks the one that fits the outcome, and
 * the arguments choose the wording. writeFailureReason is the shared part, and several backup
 * warnings set its text inside their own. Where a warning takes keptIn, that is the path of the
 * copy holding the previous version; in those that test it, an empty one makes the text say that
 * no such copy was saved.
 */
#include "platform/files/write_failure.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <QtGlobal>

#include <cerrno>

#include "platform/user_names.h"

namespace veredan {

// Maps an errno value to a cause and a piece of advice. Each answer is made of whole sentences
// ending in a full stop, because backupNotMadeWarning and backupNotRewrittenWarning put more text
// straight after it; a new case has to keep that form.
QString writeFailureReason(int errorNumber) {
    switch (errorNumber) {
    case ENOSPC:
        return QStringLiteral("На диске недостаточно места. Освободите место на диске или сохраните файл "
                              "в папку на другом диске.");
    case EDQUOT:
        return QStringLiteral("Исчерпана квота на диске для вашей учетной записи. Удалите ненужные файлы "
                              "или сохраните файл в папку на другом диске.");
    // EACCES and EPERM share one text, as the user's way out is the same for both: another folder,
    // or rights from an administrator.
    case EACCES:
    case EPERM:
        return QStringLiteral("Нет прав на запись в эту папку или в этот файл. Сохраните файл в другую папку "
                              "или попросите администратора дать права на запись.");
    case EROFS:
        return QStringLiteral("Диск доступен только для чтения. Сохраните файл в папку на другом диске.");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Папка для файла не найдена. Проверьте путь или сохраните файл в существующую папку.");
    case EFBIG:
        return QStringLiteral("Файл слишком велик для этого диска. Сохраните файл на диск с другой файловой "
                              "системой.");
    case EISDIR:
        return QStringLiteral("Под этим именем уже есть папка. Выберите другое имя файла.");
    case ENAMETOOLONG:
        return QStringLiteral("Слишком длинное имя файла или путь к нему. Выберите более короткое имя или "
                              "другую папку.");
    case EIO:
        return QStringLiteral("Ошибка ввода-вывода при записи на диск. Проверьте диск или сохраните файл "
                              "в папку на другом диске.");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("Файл занят другой программой. Закройте ее и повторите запись.");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Открыто слишком много файлов. Закройте другие программы и повторите запись.");
    case EMLINK:
        return QStringLiteral("В папке слишком много ссылок на файл. Сохраните файл в другую папку.");
    default:
        break;
    }
    // Zero means the caller had no error number to give. Without this test it would reach the text
    // below and be shown as a system error with code 0.
    if (errorNumber == 0)
        return QStringLiteral("Система не сообщила причину. Повторите запись или сохраните файл в другую папку.");
    return QStringLiteral("Системная ошибка: %1 (код %2). Повторите запись или сохраните файл в другую папку.")
        .arg(qt_error_string(errorNumber))
        .arg(errorNumber);
}

// Chooses the advice by who may lift the write ban: the file's owner and root can change its mode
// themselves, anybody else has to ask. With owner 1000, user 1000 or user 0 is told to lift the
// ban, while user 1001 gets the name of user 1000 to turn to.
QString readOnlyFileReason(uid_t owner, uid_t user) {
    // Left without a full stop, since both endings below carry on from it: one continues the
    // sentence, the other closes it first.
    const QString kept = QStringLiteral("Файл доступен только для чтения: изменять его вам не разрешено, он оставлен "
                                        "как был. Сохраните файл под другим именем");
    if (owner == user || user == 0) return kept + QStringLiteral(" или снимите с файла запрет на запись.");
    return kept + QStringLiteral(". Это файл пользователя %1: чтобы записывать в него, попросите его владельца или "
                                 "администратора разрешить вам запись.")
                      .arg(UserNameOf(owner));
}

// For a folder where only the owner of the file or of the folder may replace the file. The text
// also explains why the plan is not written into the existing file: it would keep the other user's
// ownership and access rights.
QString othersFileNotReplacedReason() {
    return QStringLiteral("Под именем плана стоит файл другого пользователя, а папка разрешает заменить его только "
                          "владельцу файла или папки. Записать план в сам этот файл нельзя: он остался бы чужим и "
                          "с чужими правами доступа. Файл оставлен как был, план не записан. Сохраните план под "
                          "другим именем (\"Сохранить как\") или попросите владельца убрать файл.");
}

// A warning, not a failure: the new content is in place, but the folder's entry for it may not
// survive a power cut. It shows the system's own text and number instead of the advice from
// writeFailureReason.
QString folderNotSyncedWarning(int errorNumber) {
    return QStringLiteral("Система не подтвердила запись папки файла на диск (%1, код %2): при "
                          "внезапном отключении питания сохранение может быть потеряно.")
        .arg(qt_error_string(errorNumber))
        .arg(errorNumber);
}

QString oldContentKeptIn(const QString& path) {
    return QStringLiteral("Прежнее содержимое файла не удалось вернуть на место: оно сохранено в файле \"%1\". "
                          "Запись будет завершена при следующем открытии или сохранении файла.")
        .arg(path);
}

QString noBackupForLongNameWarning(const QString& backupPath) {
    return QStringLiteral("Резервная копия плана не создается: ее имя \"%1\" длиннее, чем допускает файловая "
                          "система. Чтобы копия создавалась, сохраните план под более коротким именем.")
        .arg(backupPath);
}

// Two independent choices make the text: held tells a backup kept busy by another program from one
// that belongs to another user, and keptIn decides the closing sentence.
QString backupNotAtItsNameWarning(const QString& backupPath, const QString& keptIn, bool held) {
    const QString taken =
        (held ? QStringLiteral("Резервную копию \"%1\" все время ожидания держала занятой другая программа "
                               "(например, программа резервного копирования), и переписать ее не удалось.")
              : QStringLiteral("Под именем резервной копии \"%1\" лежит файл другого пользователя, который нельзя "
                               "ни заменить, ни переписать."))
            .arg(QDir::toNativeSeparators(backupPath));
    // The arg call belongs to the last literal alone, so a percent sign in backupPath, already
    // part of taken, is not read as a placeholder.
    return keptIn.isEmpty() ? taken + QStringLiteral(" Резервная копия прежнего варианта не сохранена.")
                            : taken + QStringLiteral(" Прежний вариант сохранен в вашей копии \"%1\".")
                                          .arg(QDir::toNativeSeparators(keptIn));
}

// Joins the step that failed with the reason it failed. For At::Sync with ENOSPC the text says
// that the marked copy was written but not confirmed on disk, then that the disk is short of
// space, then that the backup file, if there is one, holds an earlier version.
QString backupNotMadeWarning(const QString& backupPath, int errorNumber, FileReplacement::BackupNotKept::At at) {
    using At = FileReplacement::BackupNotKept::At;
    // Held names are no system error, so errorNumber is not used here. The empty second argument
    // makes the other text say that the previous version was not saved.
    if (at == At::NamesHeld) return backupRecordNamesHeldWarning(backupPath, {});
    // The phrases start in lower case because they follow a colon in the message. The last one,
    // about failed copying, also catches any value of At not named above it, so a new value needs
    // its own branch.
    const QString why =
        at == At::Mark         ? QStringLiteral("его копия сделана, но записать к ней отметку, по которой ее переносят в "
                                                "резервную копию, не удалось.")
        : at == At::Sync       ? QStringLiteral("его копия с отметкой записана, но подтвердить ее запись на диск не "
                                                "удалось.")
        : at == At::RecordName ? QStringLiteral("его копия сделана и помечена, но подтвердить запись ее имени на диск, "
                                                "чтобы после сбоя ее можно было найти, не удалось.")
                               : QStringLiteral("скопировать его не удалось.");
    // All three values go into one arg call, which fills the placeholders in a single pass: a "%1"
    // inside a file name stays as it is.
    return QStringLiteral("Резервная копия прежнего варианта не сделана: %1 %2 Файл \"%3\", если он есть, хранит более "
                          "ранний вариант.")
        .arg(why, writeFailureReason(errorNumber), QDir::toNativeSeparators(backupPath));
}

QString backupRecordNamesHeldWarning(const QString& backupPath, const QString& keptIn) {
    const QFileInfo backup(backupPath);
    // Shows the first hidden name in full and counts the rest: for "/home/u/plan.bak" it is
    // "/home/u/.~plan.bak" and the three after it. The prefix and the count are spelled out here,
    // so the text is true only while the save uses the same names.
    const QString held =
        QStringLiteral("Скрытые имена, под которыми прежний вариант ждет переноса в резервную копию \"%1\" (\"%2\" и "
                       "три следующих), заняты файлами других пользователей, поэтому переписать ее нельзя.")
            .arg(QDir::toNativeSeparators(backupPath),
                 QDir::toNativeSeparators(backup.dir().filePath(QStringLiteral(".~") + backup.fileName())));
    return held + (keptIn.isEmpty() ? QStringLiteral(" Резервная копия прежнего варианта не сохранена.")
                                    : QStringLiteral(" Прежний вариант сохранен в вашей копии \"%1\".")
                                          .arg(QDir::toNativeSeparators(keptIn)));
}

// Expects a real path in keptIn, as both texts name the copy. With writtenWhole the backup already
// has its new content and only the sync failed, so the copy is a second one; otherwise the copy
// alone holds the previous version until a later open or save moves it.
QString backupNotRewrittenWarning(const QString& backupPath, const QString& keptIn, int errorNumber,
                                  bool writtenWhole) {
    // The copy's name begins with a dot: a file manager shows it only where hidden files are shown.
    const QFileInfo copy(keptIn);
    // Name and folder are given apart so that the user can find the folder first. The phrase is in
    // the grammatical case that follows "в" in both messages below.
    const QString hidden = QStringLiteral("скрытом файле \"%1\" в папке \"%2\"")
                               .arg(copy.fileName(), QDir::toNativeSeparators(copy.path()));
    if (writtenWhole)
        return QStringLiteral("Резервная копия \"%1\" переписана, но подтвердить ее запись на диск не удалось: %2 "
                              "Прежний вариант хранится также в %3, пока план не будет открыт или сохранен снова.")
            .arg(QDir::toNativeSeparators(backupPath), writeFailureReason(errorNumber), hidden);
    return QStringLiteral("Резервную копию \"%1\" не удалось переписать: %2 Прежний вариант сохранен в %3; в "
                          "резервную копию он будет перенесен при следующем открытии или сохранении плана.")
        .arg(QDir::toNativeSeparators(backupPath), writeFailureReason(errorNumber), hidden);
}

// Names those to whom the backup's rights give more than the plan's do. widerTo should hold at
// least one entry, or the brackets in the text stay empty.
QString backupWiderThanPlanWarning(const QString& backupPath, const QString& keptIn,
                                   const std::vector<GivenMore>& widerTo) {
    QStringList whom;
    // Entries keep their order and are worded to answer "gives more to whom". A user entry and
    // then one of neither named kind give "пользователю", the user's name, a comma and "всем
    // остальным пользователям"; the id of the second is not looked at.
    for (const GivenMore& given : widerTo) {
        if (given.kind == GivenMore::User) whom << QStringLiteral("пользователю %1").arg(UserNameOf(uid_t(given.id)));
        else if (given.kind == GivenMore::Group) whom << QStringLiteral("группе %1").arg(GroupNameOf(gid_t(given.id)));
        else whom << QStringLiteral("всем остальным пользователям");
    }
    const QString wider =
        QStringLiteral("Права на резервную копию \"%1\" дают больше, чем права на план (%2), поэтому программа не "
                       "пишет в нее содержимое плана. Чтобы она снова обновлялась, ее владелец или администратор "
                       "должен убрать с нее эти права.")
            .arg(QDir::toNativeSeparators(backupPath), whom.join(QStringLiteral(", ")));
    return keptIn.isEmpty() ? wider + QStringLiteral(" Резервная копия прежнего варианта не сохранена.")
                            : wider + QStringLiteral(" Прежний вариант сохранен в вашей копии \"%1\".")
                                          .arg(QDir::toNativeSeparators(keptIn));
}

// backupToo only widens the subject of the sentence to include the backup; the consequence stays
// the same: after an interrupted save, others cannot open the plan until this user has opened it
// again.
QString saveFilesOnlyYoursWarning(bool backupToo) {
    const QString whose = backupToo ? QStringLiteral("резервная копия и файлы записи плана доступны только вам")
                                    : QStringLiteral("файлы записи плана доступны только вам");
    return QStringLiteral("Права плана не удалось дать файлам сохранения (на этом диске нет списков доступа, или они "
                          "не могут их выразить): %1. Если ваше сохранение прервется, другие пользователи не смогут "
                          "открыть план, пока вы сами не откроете его снова.")
        .arg(whose);
}

}  // namespace veredan
