#include "output/protocol/protocol.h"

#include <QDir>
#include <QFileInfo>
#include <limits>

#include "common/cyrillic_codepages.h"
#include "platform/text_file.h"

namespace veredan {
namespace {

// A protocol holds some hundred lines; a file far beyond that is not one of ours.
constexpr qint64 kMaxProtocolBytes = 64LL * 1024 * 1024;

void countOne(qint32& counter) {
    if (counter < std::numeric_limits<qint32>::max()) ++counter;
}

struct EncodedLines {
    QByteArray bytes;
    QString problem;
};

// The lines in Windows-1251, each followed by CR LF. A character the code page
// cannot hold becomes "?", and the first such character is named in problem.
EncodedLines encodeLines(const QStringList& lines) {
    EncodedLines result;
    for (const QString& line : lines) {
        QString rest = line;
        while (true) {
            const Windows1251Encoding encoded = encodeWindows1251(rest);
            if (encoded.ok()) {
                result.bytes += encoded.bytes;
                break;
            }
            const qsizetype bad = encoded.firstUnencodable;
            if (result.problem.isEmpty())
                result.problem = QStringLiteral("Символ «%1» (U+%2) нельзя записать в кодировке Windows-1251; "
                                                "он записан как «?».")
                                     .arg(rest[bad])
                                     .arg(rest[bad].unicode(), 4, 16, QLatin1Char('0'));
            result.bytes += encoded.bytes;
            result.bytes += '?';
            // A surrogate pair stands for one character.
            const qsizetype width = rest[bad].isHighSurrogate() && bad + 1 < rest.size() ? 2 : 1;
            rest = rest.mid(bad + width);
        }
        result.bytes += "\r\n";
    }
    return result;
}

}  // namespace

ProtocolCall ProtocolCall::start(qint32 mode, const QString& subject) {
    ProtocolCall call;
    call.bNewProtocol = true;
    call.sProtocolSubject = subject;
    call.lProtocolMode = mode;
    return call;
}

ProtocolCall ProtocolCall::freeText(qint32 mode, const QString& text, qint16 severity) {
    ProtocolCall call;
    call.sEntryText = text;
    call.iEntryKind = kFreeTextEntry;
    call.iSeverity = severity;
    call.lProtocolMode = mode;
    return call;
}

Protocol::Protocol(QString programFolder) : m_programFolder(std::move(programFolder)) {}

QString Protocol::filePath(qint32 mode) const {
    return m_programFolder + QLatin1Char('/') + protocolRelativePath(mode);
}

ProtocolWriteResult Protocol::WriteProtocol(ProtocolCall& call) {
    call.lProtocolMode =
        resolveProtocolMode(call.lProtocolMode, call.bSignatureProtocol, call.bXmlExportProtocol, call.bSavingProtocol);
    const qint32 mode = call.lProtocolMode;

    if (call.bNewProtocol) {
        m_errors = m_warnings = m_notices = 0;
        m_subject = call.sProtocolSubject;
        const EncodedLines header = encodeLines(protocolHeaderLines(mode, m_subject));
        ProtocolWriteResult result = writeWhole(filePath(mode), header.bytes, !call.bSkipReadBack);
        if (result.written && result.problem.isEmpty()) result.problem = header.problem;
        return result;
    }

    if (isProtocolError(call.iSeverity))
        countOne(m_errors);
    else if (isProtocolWarning(call.iSeverity))
        countOne(m_warnings);
    else
        countOne(m_notices);
    const QString line =
        protocolEntryLine(mode, call.iEntryKind, call.iSeverity, call.sEntryText, {m_errors, m_warnings, m_notices});
    const QString subject = call.sProtocolSubject.isEmpty() ? m_subject : call.sProtocolSubject;
    return appendLines(mode, subject, {line}, !call.bSkipReadBack);
}

ProtocolWriteResult Protocol::appendSavingSummary() {
    const QStringList lines = savingSummaryLines(m_errors, m_warnings);
    if (lines.isEmpty()) return {false, filePath(kSavingProtocolMode), QString()};
    return appendLines(kSavingProtocolMode, m_subject, lines, true);
}

ProtocolWriteResult Protocol::appendLines(qint32 mode, const QString& subject, const QStringList& lines,
                                          bool readBack) {
    const QString path = filePath(mode);
    QByteArray bytes;
    QString problem;
    if (QFileInfo::exists(path)) {
        const FileBytesRead existing = readFileBytes(path, kMaxProtocolBytes);
        if (!existing.ok) return {false, path, existing.error};
        bytes = existing.bytes;
    } else {
        // The protocol's file went missing since its start: begin it again so
        // that no entry is lost.
        const EncodedLines header = encodeLines(protocolHeaderLines(mode, subject));
        bytes = header.bytes;
        problem = header.problem;
    }
    const EncodedLines added = encodeLines(lines);
    bytes += added.bytes;
    if (problem.isEmpty()) problem = added.problem;
    ProtocolWriteResult result = writeWhole(path, bytes, readBack);
    if (result.written && result.problem.isEmpty()) result.problem = problem;
    return result;
}

ProtocolWriteResult Protocol::writeWhole(const QString& path, const QByteArray& bytes, bool readBack) {
    ProtocolWriteResult result{false, path, QString()};
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        result.problem = QStringLiteral("Не удалось создать папку %1").arg(QDir::toNativeSeparators(folder));
        return result;
    }
    const FileBytesWrite written = writeFileBytes(path, bytes);
    if (!written.ok) {
        result.problem = QStringLiteral("Не удалось записать протокол %1: %2")
                             .arg(QDir::toNativeSeparators(path), written.error);
        return result;
    }
    result.written = true;
    // The file now holds exactly these bytes, so they are its read-back.
    if (readBack) m_text = decodeWindows1251(bytes);
    return result;
}

}  // namespace veredan
