/*
 * Supplies the wording, numbering and file names of the protocols as functions that keep no state
 * and touch no file. A mode goes through protocolKindOfMode before it selects a path, a title or
 * an entry style, so unknown mode numbers are treated alike throughout. The counts come from the
 * caller and must already include the entry being written, because the label or number printed is
 * taken straight from them.
 */
#include "output/protocol/protocol_format.h"

#include "common/program_names.h"

namespace veredan {
namespace {

const QString kQuote = QStringLiteral("\"");

QString quoted(const QString& text) { return kQuote + text + kQuote; }

// The label of a labelled entry. An entry that is neither an error nor a
// warning is numbered by its own count, without a word.
QString entryLabel(qint16 severity, const ProtocolCounts& counts) {
    if (isProtocolError(severity)) return QStringLiteral("Ошибка: ") + QString::number(counts.errors);
    if (isProtocolWarning(severity)) return QStringLiteral("Предупреждение: ") + QString::number(counts.warnings);
    return QString::number(counts.notices);
}

// Each count is widened before the addition, since three counters near the 32-bit maximum would
// overflow their sum.
qint64 entryNumber(const ProtocolCounts& counts) {
    return qint64(counts.errors) + qint64(counts.warnings) + qint64(counts.notices);
}

}  // namespace

bool isProtocolError(qint16 severity) { return severity == kErrorSeverity; }

bool isProtocolWarning(qint16 severity) { return severity == 1 || severity == -1; }

qint32 protocolKindOfMode(qint32 mode) {
    // The range test depends on the signature to PDF modes being numbered 1 to 4 without a gap.
    // Modes 0, -3 and 99 all give 5.
    return mode >= kSignatureProtocolMode && mode <= kPdfProtocolMode ? mode : kZipProtocolMode;
}

qint32 resolveProtocolMode(qint32 mode, bool signature, bool xmlExport, bool saving) {
    // The flags matter only for mode 0: with signature and saving both set the result is 1, while
    // mode 4 stays 4 whatever the flags are. If no flag is set, the 0 returned is later taken as
    // ZIP by protocolKindOfMode.
    if (mode != kProtocolModeUnresolved) return mode;
    if (signature) return kSignatureProtocolMode;
    if (xmlExport) return kXmlExportProtocolMode;
    if (saving) return kSavingProtocolMode;
    return kProtocolModeUnresolved;
}

QString protocolRelativePath(qint32 mode) {
    switch (protocolKindOfMode(mode)) {
    case kSignatureProtocolMode:
        return kArchiveFolder + QStringLiteral("/Протокол электронной подписи.txt");
    case kXmlExportProtocolMode:
        // The XML export and saving protocols have the same file name; only this folder keeps one
        // from overwriting the other.
        return QStringLiteral("xml") + kDocExt.toUpper() + QStringLiteral("/Протокол ошибок.txt");
    case kSavingProtocolMode:
        return QStringLiteral("Протокол ошибок.txt");
    case kPdfProtocolMode:
        return kExportFolder + QStringLiteral("/Протокол PDF.txt");
    default:
        return kArchiveFolder + QStringLiteral("/Протокол формирования ZIP.txt");
    }
}

QStringList protocolHeaderLines(qint32 mode, const QString& subject) {
    const qint32 kind = protocolKindOfMode(mode);
    QString title;
    switch (kind) {
    case kSignatureProtocolMode:
        title = QStringLiteral("Протокол электронной подписи ");
        break;
    case kXmlExportProtocolMode:
        title = QStringLiteral("Ошибки и предупреждения при XML-выгрузке карты (плана):");
        break;
    case kSavingProtocolMode:
        // An empty subject still leaves its pair of quotation marks in the title.
        title = QStringLiteral("Ошибки и предупреждения при сохранении сведений ") + quoted(subject);
        break;
    case kPdfProtocolMode:
        title = QStringLiteral("Протокол преобразования печатных документов в формат pdf");
        break;
    default:
        title = QStringLiteral("Протокол формирования ZIP-архива ") + quoted(subject);
        break;
    }
    // The XML export protocol keeps the fixed program name its readers expect.
    const QString origin = kind == kXmlExportProtocolMode
                               ? QStringLiteral("(сформировано программой Вередан: Карта план, версия ") +
                                     kProgramVersion + QStringLiteral(")")
                               : QStringLiteral("(сформировано программой ") + quoted(kApplicationTitle) +
                                     QStringLiteral(", версия ") + kProgramVersion + QStringLiteral(")");
    return {title, origin, QString()};
}

QString collapseDoubleLineBreaks(const QString& text) {
    QString result = text;
    // The replaced text is not scanned again, so longer runs shrink but do not vanish: four line
    // breaks in a row become two, and three also become two.
    return result.replace(QStringLiteral("\r\n\r\n"), QStringLiteral("\r\n"));
}

QString protocolEntryLine(qint32 mode, qint16 entryKind, qint16 severity, const QString& text,
                          const ProtocolCounts& counts) {
    const qint32 kind = protocolKindOfMode(mode);
    if (entryKind == kFreeTextEntry) {
        // With 2 errors, 1 warning and 1 notice counted, the entry starts with "4. " whatever its
        // own severity, and no full stop is added after the text.
        if (kind == kSignatureProtocolMode || kind == kPdfProtocolMode)
            return QString::number(entryNumber(counts)) + QStringLiteral(". ") + collapseDoubleLineBreaks(text);
        // The number here is that of the entry's own severity: the second error reads "Ошибка: 2.
        // ", then the text and a full stop. Line breaks in the text are kept.
        return entryLabel(severity, counts) + QStringLiteral(". ") + text + QStringLiteral(".");
    }
    // For these two kinds the text is only the name of the field or table, set into a fixed
    // sentence, and the protocol's mode plays no part. A first error on field X ends as "Ошибка:
    // 1. Не заполнено обязательное поле X."
    const QString what = entryKind == kRequiredFieldEntry ? QStringLiteral(". Не заполнено обязательное поле ")
                                                          : QStringLiteral(". Некорректно заполнена таблица ");
    return entryLabel(severity, counts) + what + text + QStringLiteral(".");
}

QStringList savingSummaryLines(qint32 errors, qint32 warnings) {
    // appendSavingSummary takes the empty list as the sign to leave the file alone, so the
    // separating line must not be added before this test.
    if (errors <= 0 && warnings <= 0) return {};
    // The list starts with one empty string, which becomes the blank line after the entries. Two
    // errors and no warnings thus give two lines: the blank one and the errors line.
    QStringList lines{QString()};
    if (errors > 0)
        lines << QStringLiteral("Ошибок: ") + QString::number(errors) +
                     QStringLiteral(". При сохранении обнаружены ошибки, рекомендуется исправить ошибки, то есть "
                                    "заполнить или изменить информацию и повторить сохранение.");
    if (warnings > 0)
        lines << QStringLiteral("Предупреждений: ") + QString::number(warnings) +
                     QStringLiteral(". Предупреждения не являются ошибками, они выдаются, если есть сомнения "
                                    "(несоответствия) в правильности введенной информации. Если Вы уверены, что "
                                    "информация введена верно, то предупреждения можно игнорировать.");
    return lines;
}

}  // namespace veredan
