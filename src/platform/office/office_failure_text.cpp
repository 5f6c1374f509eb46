/*
 * Splits a converter message into its Russian part and LibreOffice's English words, then picks the
 * user's message by matching known phrases in the English. The English is kept apart as the reason
 * and does not enter the message. A message with no English part is kept and completed with the
 * file name and advice.
 */
#include "platform/office/office_failure_text.h"

#include <QDir>

namespace veredan {
namespace {

bool hasCyrillic(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x400 && c.unicode() <= 0x4FF) return true;
    }
    return false;
}

bool hasLatinLetter(const QString& text) {
    for (const QChar c : text) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) return true;
    }
    return false;
}

// Where LibreOffice's own (English) words start after ": ", or -1.
qsizetype reasonStart(const QString& message) {
    // Takes the leftmost split whose tail has Latin letters and no Cyrillic, so English words with
    // a colon of their own stay whole: "файл a.doc: Error: no export filter" yields "Error: no
    // export filter". A Cyrillic file name after a colon moves the search on to the next one.
    for (qsizetype at = message.indexOf(QStringLiteral(": ")); at >= 0;
         at = message.indexOf(QStringLiteral(": "), at + 1)) {
        const QString tail = message.mid(at + 2);
        if (!hasCyrillic(tail) && hasLatinLetter(tail)) return at + 2;
    }
    return -1;
}

QString writerOrCalcPackage(OfficeSuiteProgram program) {
    return program == OfficeSuiteProgram::Calc ? QStringLiteral("libreoffice-calc") : QStringLiteral("libreoffice-writer");
}

}  // namespace

OfficeFailureText officeFailureText(const QString& file, const QString& converterMessage, OfficeSuiteProgram program) {
    OfficeFailureText text;
    const QString shown = QDir::toNativeSeparators(file);
    QString russian = converterMessage.trimmed();
    const qsizetype start = reasonStart(russian);
    if (start >= 0) {
        text.reason = russian.mid(start).trimmed();
        // The start lies just past ": ", so going back two characters drops the separator too.
        russian = russian.left(start - 2).trimmed();
    } else if (!hasCyrillic(russian) && hasLatinLetter(russian)) {
        text.reason = russian;
        russian.clear();
    }
    // Lowered only for matching; the stored reason keeps its original case.
    const QString reason = text.reason.toLower();
    if (reason.contains(QLatin1String("no export filter"))) {
        text.message = QStringLiteral(
                           "LibreOffice не может сохранить файл %1 в нужном формате: нет подходящего фильтра. "
                           "Установите пакет %2 и повторите команду.")
                           .arg(shown, writerOrCalcPackage(program));
    } else if (reason.contains(QLatin1String("could not be loaded")) || reason.contains(QLatin1String("not be loaded"))) {
        text.message = QStringLiteral(
                           "LibreOffice не смог открыть файл %1: файл поврежден, пуст или не является документом. "
                           "Проверьте, открывается ли он в LibreOffice, или сформируйте его заново и повторите команду.")
                           .arg(shown);
    } else if (!text.reason.isEmpty() || russian.isEmpty()) {
        // Also covers an empty message and English that matches neither phrase, so the last branch
        // always has Russian text and no reason.
        text.message = QStringLiteral(
                           "LibreOffice не смог обработать файл %1. Закройте окна LibreOffice и повторите команду; "
                           "если ошибка повторится, переустановите LibreOffice.")
                           .arg(shown);
    } else {
        // Already the converter's own Russian account: it gets the file's
        // name when it lacks it, and what to do.
        text.message = russian;
        // Both values go into one arg call, so a "%2" inside a file name is not taken for a
        // placeholder. A time-out text, which names no file, becomes "Файл a.doc: LibreOffice не
        // закончил работу за 120 с и был остановлен." before the advice is added.
        if (!text.message.contains(shown)) text.message = QStringLiteral("Файл %1: %2").arg(shown, text.message);
        if (!text.message.endsWith(QLatin1Char('.'))) text.message += QLatin1Char('.');
        text.message += QStringLiteral(" Повторите команду; если ошибка повторится, закройте окна LibreOffice "
                                       "и проверьте файл.");
    }
    return text;
}

QString officeReasonLine(const QString& reason) { return QStringLiteral("Сообщение LibreOffice: ") + reason; }

}  // namespace veredan
