#include "platform/files/save_messages.h"

#include <QDir>

namespace veredan {

QString waitingForFileStage(bool byReaders) {
    return byReaders ? QStringLiteral("Ожидание: файл читает другое окно программы...")
                     : QStringLiteral("Ожидание: файл сохраняет другое окно программы...");
}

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
    return keptIn.isEmpty()
               ? replaced + QStringLiteral(" Сохранявшийся вариант сохранить не удалось: сохраните файл снова.")
               : replaced + QStringLiteral(" Сохранявшийся вариант записан в файл \"%1\".")
                                .arg(QDir::toNativeSeparators(keptIn));
}

}  // namespace veredan
