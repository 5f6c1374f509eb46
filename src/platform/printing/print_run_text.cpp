/*
 * Turns the outcome of a print into the Russian texts shown to the user. printRunText picks a
 * status line by run.end and, for an end the user has to act on, a longer message with the remedy.
 * The print service's own words stay apart in reason and are not mixed into either text. Failures
 * that can follow accepted jobs begin their message with what already went out, built by
 * sentBefore on top of sentTo.
 */
#include "platform/printing/print_run_text.h"

#include "common/text_helpers.h"

namespace veredan {
namespace {

// The documents named, when their names fit the status line; else counted.
QString shortDocumentList(const QStringList& titles) {
    // Both limits must hold: two titles of 45 characters join to 92 with the separator, over 80,
    // so the count is shown instead.
    constexpr qsizetype kMostTitles = 2;
    constexpr qsizetype kLongestTitles = 80;
    const QString names = titles.join(QStringLiteral(", "));
    if (titles.size() <= kMostTitles && names.size() <= kLongestTitles) return names;
    return countedNoun(titles.size(), "документ", "документа", "документов");
}

// "Документ a отправлен на принтер P" / "Документы a, b отправлены на принтер P".
QString sentTo(const PrintRun& run) {
    // An empty list would take the plural branch and name nothing, which is why sentBefore tests
    // for it first.
    const QString names = run.accepted.join(QStringLiteral(", "));
    // Passing both values to one arg call fills the markers in a single pass, so a title that
    // itself contains "%2" stays as written.
    return run.accepted.size() == 1 ? QStringLiteral("Документ %1 отправлен на принтер %2").arg(names, run.printer)
                                    : QStringLiteral("Документы %1 отправлены на принтер %2").arg(names, run.printer);
}

// The start of a failure's message when documents went out before it.
QString sentBefore(const PrintRun& run) { return run.accepted.isEmpty() ? QString() : sentTo(run) + QStringLiteral(". "); }

}  // namespace

PrintRunText printRunText(const PrintRun& run) {
    PrintRunText text;
    text.reason = run.reason;
    // Starts in lower case because it continues a sentence that ends in a comma.
    const QString again = QStringLiteral("затем напечатайте документы снова.");
    // There is no default branch, so a compiler that checks enum switches can point out a new
    // PrintEnd without texts; its status and message would stay empty.
    switch (run.end) {
    case PrintEnd::Printed:
        text.status = QStringLiteral("Отправлено на принтер %1: %2.").arg(run.printer, shortDocumentList(run.accepted));
        break;
    case PrintEnd::Cancelled:
        text.status = QStringLiteral("Печать прервана.");
        break;
    case PrintEnd::NoDefaultPrinter:
        text.status = QStringLiteral("Не напечатано: не выбран принтер по умолчанию.");
        text.message = QStringLiteral(
                           "Документы не напечатаны: на этом компьютере не выбран принтер по умолчанию, или "
                           "выбранный принтер не найден. Подключите принтер в настройках печати системы и выберите "
                           "его принтером по умолчанию (или командой «lpoptions -d <имя принтера>»), ") +
                       again;
        break;
    case PrintEnd::ServiceUnreachable:
        text.status = QStringLiteral("Не напечатано: служба печати CUPS не запущена.");
        // %1 is either empty or a whole sentence ending in ". ", so the text after it reads
        // correctly both ways.
        text.message = QStringLiteral(
                           "%1Документы не напечатаны: служба печати CUPS (%2) не отвечает — она не запущена или "
                           "недоступна. Запустите службу печати (команда «sudo systemctl start cups») или "
                           "обратитесь к администратору, ")
                           .arg(sentBefore(run), run.server) +
                       again;
        break;
    case PrintEnd::Refused:
        text.status = QStringLiteral("Не напечатано: принтер %1 не принял задание.").arg(run.printer);
        // One argument fills every %3, so the printer's name lands in both commands as well as in
        // the sentence.
        text.message = QStringLiteral(
                           "%1Документ %2 не напечатан: принтер %3 не принял задание. Проверьте принтер в "
                           "настройках печати системы: он должен быть включен и принимать задания (команды "
                           "«cupsenable %3» и «cupsaccept %3»), затем напечатайте документ снова.")
                           .arg(sentBefore(run), run.document, run.printer);
        break;
    case PrintEnd::JobWaiting:
        text.status = QStringLiteral("Не напечатано: задание ждет в очереди принтера %1.").arg(run.printer);
        // Uses sentTo, not sentBefore, because the sentence runs on after a comma. Printer
        // "Office" with job 12 gives "cancel Office-12", the form in which CUPS names a job.
        text.message = QStringLiteral(
                           "%1, но %2: принтер остановлен или задание отложено, задание %3-%4 ждет в очереди. "
                           "Включите принтер в настройках печати системы (команда «cupsenable %3») — задания будут "
                           "напечатаны; ненужное задание отмените там же (команда «cancel %3-%4»).")
                           .arg(sentTo(run),
                                run.accepted.size() == 1 ? QStringLiteral("не напечатан") : QStringLiteral("не напечатаны"),
                                run.printer, QString::number(run.job));
        break;
    case PrintEnd::Unreadable:
        text.status = QStringLiteral("Не напечатано: не прочитан файл pdf.");
        text.message = QStringLiteral(
                           "%1Документ %2 не напечатан: не удается прочитать его файл pdf для печати. Сформируйте "
                           "документ заново и напечатайте его снова.")
                           .arg(sentBefore(run), run.document);
        break;
    }
    return text;
}

// An empty reason would leave the label alone, so call it only when the service gave some words.
QString printServiceReasonLine(const QString& reason) { return QStringLiteral("Сообщение CUPS: ") + reason; }

}  // namespace veredan
