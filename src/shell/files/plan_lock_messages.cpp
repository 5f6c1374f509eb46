/*
 * Turns the result of a failed attempt to lock a plan into Russian text for the user.
 * PlanLockFailureText picks a sentence by the kind of failure and fills in the quoted paths, the
 * owners of the file and folder and, where one is known, the editor the lock names. That editor is
 * worded by PlanLockOwnerText, called directly for a held lock and through namedInParentheses for
 * a lock the folder keeps. The functions hold no state: owners, holder and error number all come
 * from the Taking passed in.
 */
#include "shell/files/plan_lock_messages.h"

#include <QDir>

#include "platform/files/write_failure.h"

namespace veredan {

namespace {

// Who alone may remove a lock the folder keeps: "ivanov (владелец файла) или petrov (владелец папки)".
QString whoMayRemove(const PlanLock::Taking& taking) {
    // An empty folderOwner means the user could not be told, so the role stands in for the name:
    // "пользователь ivanov (владелец файла) или владелец папки".
    const QString folderOwner = taking.folderOwner.isEmpty() ? QStringLiteral("владелец папки")
                                                             : taking.folderOwner + QStringLiteral(" (владелец папки)");
    // Both names go into one arg call, which fills the places in a single pass: a "%2" inside the
    // first name is not taken for a place to fill. The longer messages below pass their paths and
    // names together for the same reason.
    return QStringLiteral("пользователь %1 (владелец файла) или %2").arg(taking.fileOwner, folderOwner);
}

// " (ivanov на компьютере plan-pc ...)" for the editor a lock names; "" for none.
QString namedInParentheses(const std::optional<PlanLockOwner>& owner) {
    // The leading blank belongs to the result because the messages put their place right after a
    // word ("завершилось%2."): with no owner the full stop then follows the word directly.
    return owner ? QStringLiteral(" (") + PlanLockOwnerText(*owner) + QLatin1Char(')') : QString();
}

}  // namespace

QString QuotedPath(const QString& path) { return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"'); }

QString PlanLockOwnerText(const PlanLockOwner& owner) {
    // Tested before named(): for a lock that cannot be read, user holds the owner of the file, not
    // the editor who opened the plan, and the text has to say so.
    if (owner.unreadable)
        return QStringLiteral("файл блокировки нельзя прочесть, он принадлежит пользователю %1 (кто открыл план, "
                              "не узнать)")
            .arg(owner.user);
    // A lock that names nobody is worded as one being made at this moment, so host, pid and since
    // are not used.
    if (!owner.named()) return QStringLiteral("другое окно программы открывает его в эту минуту");
    QString text = owner.user.isEmpty() ? QStringLiteral("другой пользователь") : owner.user;
    // The host is joined on outside the arg call, so a percent sign in it stays plain text; the
    // process number is the sole value filled in.
    text += QStringLiteral(" на компьютере ") + owner.host + QStringLiteral(" (процесс %1)").arg(owner.pid);
    // The time is left off when since is not valid; otherwise it is converted to local time first,
    // so a lock set at 06:15 UTC reads 09:15 on a computer three hours ahead.
    if (owner.since.isValid()) {
        text += QStringLiteral(" с ") + owner.since.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    }
    return text;
}

QString PlanLockFailureText(const QString& path, const PlanLock::Taking& taking) {
    const QString lock = QuotedPath(PlanLockPath(path));
    // Shared opening of the failures where the lock file could not be made. It ends with a line
    // break, so the reason stands on a line of its own.
    const QString notMade = QStringLiteral("не удалось создать файл блокировки %1.\n").arg(lock);
    // There is no default branch, so a compiler that checks switches over enums can point out a
    // new Failure left without a text; at run time such a value would get the general text at the
    // end.
    switch (taking.failure) {
    case PlanLock::Failure::NameInUse: return notMade + QStringLiteral("Под именем файла блокировки уже есть папка.");
    case PlanLock::Failure::NameTooLong:
        return notMade +
               QStringLiteral("Имя плана так длинно, что имя файла блокировки не помещается в файловой системе: "
                              "для плана с таким именем блокировку создать нельзя. Чтобы план блокировался, "
                              "сохраните его под более коротким именем.");
    // Both waits read the same to the user: the file in the way is the change file, not the lock,
    // so both paths are named and the advice is to open the plan again later.
    case PlanLock::Failure::Busy:
    case PlanLock::Failure::WaitLonger:
        return QStringLiteral("другое окно программы как раз меняет блокировку планов этой папки (оно держит "
                              "служебный файл %1), поэтому файл блокировки %2 не создан. Откройте план еще раз "
                              "немного позже.")
            .arg(QuotedPath(PlanLockChangePath(path)), lock);
    // Here fileOwner is the owner of the change file, not of the lock; whoMayRemove uses the same
    // field, so the two mentions in the message agree.
    case PlanLock::Failure::SideFileKept:
        return QStringLiteral("служебный файл %1, которым окна программы по очереди меняют блокировки планов этой "
                              "папки, нельзя открыть: он принадлежит пользователю %2 и закрыт для остальных. Папка "
                              "не дает удалить его, поэтому файл блокировки %3 не создан. Удалить служебный файл "
                              "может только %4.")
            .arg(QuotedPath(PlanLockChangePath(path)), taking.fileOwner, lock, whoMayRemove(taking));
    // Differs from HolderKept below in who left the lock: here a window that has already ended,
    // there one that still holds the plan. Both take the editor from namedByLock, not from holder.
    case PlanLock::Failure::LeftOverKept:
        return QStringLiteral("в папке остался файл блокировки %1 от окна программы, которое уже завершилось%2. "
                              "Папка не дает ни удалить, ни переписать его: удалить его может только %3.")
            .arg(lock, namedInParentheses(taking.namedByLock), whoMayRemove(taking));
    case PlanLock::Failure::HolderKept:
        return QStringLiteral("файл блокировки %1 окна, которое держит план%2, нельзя заменить: папка не дает ни "
                              "заменить, ни переписать его. Удалить его может только %3.")
            .arg(lock, namedInParentheses(taking.namedByLock), whoMayRemove(taking));
    case PlanLock::Failure::Unreadable:
        return QStringLiteral("файл блокировки %1 нельзя прочесть, он принадлежит пользователю %2, поэтому и "
                              "заменить его нельзя.")
            .arg(lock, taking.holder ? taking.holder->user : QString());
    case PlanLock::Failure::Held:
        // The holder is named when the lock names one. Without a named holder the lock is
        // described as being changed at this moment, which avoids a sentence with blanks for user
        // and host.
        if (taking.holder && taking.holder->named())
            return QStringLiteral("его держит другое окно программы: %1. Файл блокировки %2 остается за ним.")
                .arg(PlanLockOwnerText(*taking.holder), lock);
        return QStringLiteral("файл блокировки %1 в эту минуту меняет другое окно программы.").arg(lock);
    // These two have no sentence of their own and leave the switch for the general text, where the
    // system's error number gives the reason.
    case PlanLock::Failure::CannotWrite:
    case PlanLock::Failure::None: break;
    }
    return notMade + writeFailureReason(taking.error);
}

}  // namespace veredan
