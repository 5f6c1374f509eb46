/*
 * Builds the Russian texts a save shows while it waits for a lock, or when it ends without writing
 * the file under its own name. Each function only formats its arguments and keeps no state, so the
 * caller decides which case holds and passes it in. Paths go through QDir::toNativeSeparators
 * before they are put into a text.
 */
#include "platform/files/save_messages.h"

#include <QDir>

namespace veredan {

QString waitingForFileStage(bool byReaders) {
    return byReaders ? QStringLiteral("Ожидание: файл читает другое окно программы...")
                     : QStringLiteral("Ожидание: файл сохраняет другое окно программы или держит другая программа...");
}

QString waitingForBackupStage(const QString& backup, bool byReaders) {
    const QString file = QDir::toNativeSeparators(backup);
    return byReaders ? QStringLiteral("Ожидание: резервную копию \"%1\" читает другая программа...").arg(file)
                     : QStringLiteral("Ожидание: резервную копию \"%1\" держит другая программа...").arg(file);
}

// The two texts differ in what the user is told to wait for before saving again: the end of a
// read, or the end of another write.
QString fileBusyReason(const QString& path, bool byReaders) {
    const QString file = QDir::toNativeSeparators(path);
    if (byReaders)
        return QStringLiteral("Файл \"%1\" сейчас читает другое окно программы или другая программа, и ожидание "
                              "закончилось: файл не записан. Сохраните его снова, когда чтение закончится.")
            .arg(file);
    return QStringLiteral("Файл \"%1\" сейчас сохраняет другое окно программы или держит занятым другая программа, "
                          "и ожидание закончилось: файл не записан. Сохраните его снова, когда та запись закончится.")
        .arg(file);
}

QString fileReplacedDuringSaveReason(const QString& path, const QString& keptIn) {
    const QString replaced = QStringLiteral("Пока файл сохранялся, под его именем \"%1\" оказался другой файл: он "
                                            "оставлен как есть.")
                                 .arg(QDir::toNativeSeparators(path));
    // The second path is filled into its own sentence before the two are joined, since a member
    // call binds tighter than +. Calling arg on the joined text instead would also replace a "%1"
    // that happens to stand in the first path.
    return keptIn.isEmpty()
               ? replaced + QStringLiteral(" Сохранявшийся вариант сохранить не удалось: сохраните файл снова.")
               : replaced + QStringLiteral(" Сохранявшийся вариант записан в файл \"%1\".")
                                .arg(QDir::toNativeSeparators(keptIn));
}

QString noReachableRecordNameReason(const QString& path, const QString& folder, const QStringList& taken) {
    // One arg call with three strings replaces all the places in a single pass, so a folder named
    // "%3" stays as it is; chained calls would put the taken names into it.
    return QStringLiteral("Файл \"%1\" не записан и остался как был. Записать его можно только на месте, оставив "
                          "рядом служебный файл записи, по которому прерванную запись найдут и завершат другие. Но "
                          "папку \"%2\" могут просматривать не все, кто может изменять этот файл, а все имена, по "
                          "которым они нашли бы служебный файл без просмотра папки, заняты: %3. Удалить эти файлы "
                          "могут их владельцы или владелец папки; после этого сохраните файл снова.")
        .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(folder), taken.join(QStringLiteral(", ")));
}

}  // namespace veredan
