#pragma once

#include <QString>
#include <QStringList>

namespace veredan {

// The five protocol kinds by the mode number a protocol call carries. Every
// mode value other than 1 to 4 is the ZIP archive protocol.
enum ProtocolModeNumber : qint32 {
    kProtocolModeUnresolved = 0,
    kSignatureProtocolMode = 1,
    kXmlExportProtocolMode = 2,
    kSavingProtocolMode = 3,
    kPdfProtocolMode = 4,
    kZipProtocolMode = 5,
};

// Entry kinds: a required field left empty, a free text, and (any other
// value) a table filled incorrectly.
enum ProtocolEntryKind : qint16 {
    kRequiredFieldEntry = 0,
    kTableIncorrectEntry = 1,
    kFreeTextEntry = 2,
};

// Severities: 0 error, 1 or -1 warning, any other value another entry.
enum ProtocolSeverity : qint16 {
    kErrorSeverity = 0,
    kWarningSeverity = 1,
    kNoticeSeverity = 2,
};

bool isProtocolError(qint16 severity);
bool isProtocolWarning(qint16 severity);

// The kind a mode number stands for: 1 to 4 as they are, anything else 5.
qint32 protocolKindOfMode(qint32 mode);

// The mode a call means: a non-zero mode as it is; mode 0 resolved from the
// flags (signature before XML export before saving), 0 when none is set.
qint32 resolveProtocolMode(qint32 mode, bool signature, bool xmlExport, bool saving);

// The protocol file of a mode, relative to the program folder, "/"-separated.
QString protocolRelativePath(qint32 mode);

// The header of a mode's protocol as it stands at the start of the file:
// the title line, the "(сформировано программой …)" line, and an empty line.
// Each element is one line; the file holds them each followed by CR LF.
QStringList protocolHeaderLines(qint32 mode, const QString& subject);

// The counts of a protocol after the entry being written was counted.
struct ProtocolCounts {
    qint32 errors = 0;
    qint32 warnings = 0;
    qint32 notices = 0;
};

// One entry's line, without its line end. Free text in the signature and PDF
// protocols is numbered across all severities and has its doubled line breaks
// reduced; every other entry carries its label ("Ошибка: N", "Предупреждение:
// N", or for another severity the notice count alone) and a final full stop.
QString protocolEntryLine(qint32 mode, qint16 entryKind, qint16 severity, const QString& text,
                          const ProtocolCounts& counts);

// The summary the saving routine adds after the last entry: an empty line,
// then the errors line when there are errors and the warnings line when there
// are warnings. Empty when there are neither.
QStringList savingSummaryLines(qint32 errors, qint32 warnings);

// Replaces every CR LF CR LF by one CR LF in a single left-to-right pass.
QString collapseDoubleLineBreaks(const QString& text);

}  // namespace veredan
