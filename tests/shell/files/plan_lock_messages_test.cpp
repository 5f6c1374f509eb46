/*
 * Checks the wording a user gets when a plan's lock is not taken. The outcomes are filled in by
 * hand rather than produced by taking a lock, then passed through PlanLockFailureText, and each
 * text is searched for the fragments its row lists. Matching is by fragment, so the words between
 * them may change freely. Two direct checks of PlanLockOwnerText follow for owners with little or
 * nothing known.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include <QStringList>

#include "platform/files/write_failure.h"
#include "shell/files/plan_lock_messages.h"

namespace veredan {
namespace {

// Each reason a lock was not taken is told in the lock's own words: who holds
// it, left it or owns it, and what the user may do - never as a failed write,
// except where the folder takes no new file.
TEST(PlanLockMessages, EachFailureIsToldInTheLocksOwnWords) {
    // Both expected paths derive from this one: "/office/.~lock.План 1.vrd#" for the plan's lock
    // and "/office/.~vrd.lock" for the folder's side file.
    const QString plan = QStringLiteral("/office/План 1.vrd");
    const PlanLockOwner ended{"ivanov", "plan-pc", 4242, QDateTime(QDate(2026, 12, 14), QTime(9, 15))};
    // Only the user and the flag are set: the text must manage without a computer, process or
    // time.
    PlanLockOwner unreadable;
    unreadable.user = "petrov";
    unreadable.unreadable = true;
    // EACCES is carried along so that the loop below can prove its write-failure reason stays out
    // of the text.
    PlanLock::Taking leftOver{PlanLock::Failure::LeftOverKept, std::nullopt, EACCES, ended};
    leftOver.fileOwner = "ivanov";
    leftOver.folderOwner = "office";
    // Only the failure differs from the left-over case, so the different wording expected must
    // come from it alone.
    PlanLock::Taking holderKept = leftOver;
    holderKept.failure = PlanLock::Failure::HolderKept;
    PlanLock::Taking sideFileKept{PlanLock::Failure::SideFileKept, std::nullopt, EACCES};
    // A different owner from the left-over lock's ivanov, so the row shows that the name comes
    // from this outcome.
    sideFileKept.fileOwner = "petrov";
    sideFileKept.folderOwner = "office";
    PlanLock::Taking leftByNobody = leftOver;
    // The file's owner stays ivanov: the text drops the bracketed holder, ending the sentence at
    // "завершилось. ", yet still says who may delete the file.
    leftByNobody.namedByLock = std::nullopt;
    const struct {
        const char* what;
        PlanLock::Taking taking;
        QStringList said;
    } cases[] = {
        {"the folder takes no new file",
         {PlanLock::Failure::CannotWrite, std::nullopt, EACCES},
         {"не удалось создать файл блокировки \"/office/.~lock.План 1.vrd#\"", writeFailureReason(EACCES)}},
        {"a folder under the lock's name",
         {PlanLock::Failure::NameInUse},
         {"Под именем файла блокировки уже есть папка."}},
        {"the lock's name too long",
         {PlanLock::Failure::NameTooLong, std::nullopt, ENAMETOOLONG},
         {"для плана с таким именем блокировку создать нельзя"}},
        {"another editor changing a lock this moment",
         {PlanLock::Failure::Busy},
         {"другое окно программы как раз меняет блокировку планов этой папки",
          "\"/office/.~vrd.lock\"", "\"/office/.~lock.План 1.vrd#\" не создан"}},
        {"a left-over lock the folder keeps",
         leftOver,
         {"остался файл блокировки \"/office/.~lock.План 1.vrd#\" от окна программы, которое уже завершилось "
          "(ivanov на компьютере plan-pc (процесс 4242) с 14.12.2026 09:15)",
          "удалить его может только пользователь ivanov (владелец файла) или office (владелец папки)"}},
        {"a left-over lock naming nobody the folder keeps",
         leftByNobody,
         {"от окна программы, которое уже завершилось. ", "пользователь ivanov (владелец файла)"}},
        {"a live editor's lock the folder keeps from being taken over",
         holderKept,
         {"окна, которое держит план (ivanov на компьютере plan-pc (процесс 4242) с 14.12.2026 09:15), нельзя заменить",
          "пользователь ivanov (владелец файла) или office (владелец папки)"}},
        {"a side file that cannot be opened, the folder keeps",
         sideFileKept,
         {"служебный файл \"/office/.~vrd.lock\"", "нельзя открыть: он принадлежит пользователю petrov",
          "файл блокировки \"/office/.~lock.План 1.vrd#\" не создан",
          "может только пользователь petrov (владелец файла) или office (владелец папки)"}},
        {"a lock that cannot be read, not taken over",
         {PlanLock::Failure::Unreadable, unreadable},
         {"файл блокировки \"/office/.~lock.План 1.vrd#\" нельзя прочесть, он принадлежит пользователю petrov"}},
    };
    for (const auto& c : cases) {
        const QString text = PlanLockFailureText(plan, c.taking);
        for (const QString& part : c.said) EXPECT_TRUE(text.contains(part)) << c.what << ": " << text.toStdString();
        // CannotWrite is left out because its own row requires the very reason refused here.
        if (c.taking.failure != PlanLock::Failure::CannotWrite) {
            EXPECT_FALSE(text.contains(writeFailureReason(c.taking.error))) << c.what << ": " << text.toStdString();
            EXPECT_FALSE(text.contains("Системная ошибка")) << c.what << ": " << text.toStdString();
        }
    }
    EXPECT_EQ(PlanLockOwnerText(unreadable),
              "файл блокировки нельзя прочесть, он принадлежит пользователю petrov (кто открыл план, не узнать)");
    // An owner with no field filled in is told as a window just opening the plan, not with blank
    // names.
    EXPECT_EQ(PlanLockOwnerText(PlanLockOwner{}), "другое окно программы открывает его в эту минуту");
}

}  // namespace
}  // namespace veredan
