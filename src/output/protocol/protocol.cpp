/*
 * Writes protocols as Windows-1251 files and keeps the severity counters and, where asked, the
 * file's text in memory. WriteProtocol either starts a protocol, which resets the counters and
 * replaces the file through writeWhole, or counts an entry, has its line built and passes it to
 * appendLines. Both paths can refresh m_text; m_textPath and m_textBytes record which file state
 * it mirrors, so that a later append can tell whether extending it is enough. The summary draws on
 * the counters and therefore belongs after the last entry.
 */
#include "output/protocol/protocol.h"

#include <QDir>
#include <QFileInfo>
#include <limits>

#include "common/cyrillic_codepages.h"
#include "platform/text_file.h"

namespace veredan {
namespace {

// A protocol holds some hundred lines; a file far beyond that is not read back.
constexpr qint64 kMaxProtocolBytes = 64LL * 1024 * 1024;

// Stops at the maximum, since overflow of a signed integer is undefined.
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
            // Each pass encodes up to the next character the code page lacks, then goes on behind
            // it. "A→B" takes two passes: the first adds "A" and "?", the second adds "B". The
            // loop relies on encoded.bytes holding just the part before the bad character.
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

QString protocolWriteProblem(const QString& path, const QString& error) {
    return QStringLiteral("Не удалось записать протокол %1: %2").arg(QDir::toNativeSeparators(path), error);
}

}  // namespace

ProtocolCall ProtocolCall::start(qint32 mode, const QString& subject) {
    ProtocolCall call;
    call.bNewProtocol = true;
    call.sProtocolSubject = subject;
    call.lProtocolMode = mode;
    return call;
}

// The three flags stay false, so a mode of 0 passed here is not resolved and ends up in the ZIP
// protocol.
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
    // Once a non-zero mode is written back, a reused call keeps it whatever its flags say later.
    call.lProtocolMode =
        resolveProtocolMode(call.lProtocolMode, call.bSignatureProtocol, call.bXmlExportProtocol, call.bSavingProtocol);
    const qint32 mode = call.lProtocolMode;

    if (call.bNewProtocol) {
        // Counters and subject are set before the file is touched, so they belong to the new
        // protocol even when its file cannot be written.
        m_errors = m_warnings = m_notices = 0;
        m_subject = call.sProtocolSubject;
        const EncodedLines header = encodeLines(protocolHeaderLines(mode, m_subject));
        ProtocolWriteResult result = writeWhole(filePath(mode), header.bytes, !call.bSkipReadBack);
        // A problem reported by the write itself takes precedence over a replaced character.
        if (result.written && result.problem.isEmpty()) result.problem = header.problem;
        return result;
    }

    // Counting comes before the line is built because the line prints the new count: the first
    // error is number 1, not 0.
    if (isProtocolError(call.iSeverity))
        countOne(m_errors);
    else if (isProtocolWarning(call.iSeverity))
        countOne(m_warnings);
    else
        countOne(m_notices);
    const QString line =
        protocolEntryLine(mode, call.iEntryKind, call.iSeverity, call.sEntryText, {m_errors, m_warnings, m_notices});
    // The subject is needed only if appendLines has to write the header again; an entry without
    // one falls back on that of the last start.
    const QString subject = call.sProtocolSubject.isEmpty() ? m_subject : call.sProtocolSubject;
    return appendLines(mode, subject, {line}, !call.bSkipReadBack);
}

ProtocolWriteResult Protocol::appendSavingSummary() {
    const QStringList lines = savingSummaryLines(m_errors, m_warnings);
    // Nothing to add is no failure: written is false, but problem stays empty.
    if (lines.isEmpty()) return {false, filePath(kSavingProtocolMode), QString(), {}};
    return appendLines(kSavingProtocolMode, m_subject, lines, true);
}

ProtocolWriteResult Protocol::appendLines(qint32 mode, const QString& subject, const QStringList& lines,
                                          bool readBack) {
    const QString path = filePath(mode);
    const EncodedLines added = encodeLines(lines);
    const QFileInfo file(path);
    if (!file.exists()) {
        // The protocol's file went missing since its start: begin it again so
        // that no entry is lost.
        const EncodedLines header = encodeLines(protocolHeaderLines(mode, subject));
        ProtocolWriteResult result = writeWhole(path, header.bytes + added.bytes, readBack);
        if (result.written && result.problem.isEmpty())
            result.problem = header.problem.isEmpty() ? added.problem : header.problem;
        return result;
    }
    // Must be taken before the append, as the read-back compares it with the size m_text stands
    // for.
    const qint64 sizeBefore = file.size();
    const FileBytesWrite written = appendFileBytes(path, added.bytes);
    // Returning here leaves m_text and its recorded size as they were before the failed append.
    if (!written.ok) return {false, path, protocolWriteProblem(path, written.error), written.notice};
    // A rewrite of the file cut short that the append finished first changed what the file held before it.
    if (readBack) readBackAfterAppend(path, written.notice.isEmpty() ? sizeBefore : -1, added.bytes);
    return {true, path, added.problem, written.notice};
}

void Protocol::readBackAfterAppend(const QString& path, qint64 sizeBefore, const QByteArray& appended) {
    // The text can be extended only if it mirrored the file right up to the append. With 200 bytes
    // mirrored and 50 added, m_textBytes becomes 250. Had an entry in between skipped its
    // read-back, the sizes would differ and the whole file would be read. Decoding the new part
    // alone works because Windows-1251 uses one byte per character.
    if (path == m_textPath && sizeBefore == m_textBytes) {
        m_text += decodeWindows1251(appended);
        m_textBytes += appended.size();
        return;
    }
    // Someone else changed the file, or the text holds another one: read it whole.
    const FileBytesRead read = readFileBytes(path, kMaxProtocolBytes);
    // The entry is already in the file, so a failed reading only leaves the older text in place
    // and does not turn the write into an error.
    if (!read.ok) return;
    m_text = decodeWindows1251(read.bytes);
    m_textPath = path;
    m_textBytes = read.bytes.size();
}

ProtocolWriteResult Protocol::writeWhole(const QString& path, const QByteArray& bytes, bool readBack) {
    ProtocolWriteResult result{false, path, QString(), {}};
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        result.problem = QStringLiteral("Не удалось создать папку %1").arg(QDir::toNativeSeparators(folder));
        return result;
    }
    const FileBytesWrite written = writeFileBytes(path, bytes);
    result.notice = written.notice;
    if (!written.ok) {
        result.problem = protocolWriteProblem(path, written.error);
        return result;
    }
    result.written = true;
    // The file now holds exactly these bytes, so they are its read-back.
    if (readBack) {
        // Decoded from the bytes and not taken from the lines, so the text shows a replaced
        // character as "?" just as the file does.
        m_text = decodeWindows1251(bytes);
        m_textPath = path;
        m_textBytes = bytes.size();
    }
    return result;
}

ProtocolFileRead readProtocolFile(const QString& path) {
    const FileBytesRead read = readFileBytes(path, kMaxProtocolBytes);
    // An unreadable file leaves text without a value, which differs from a file read as empty,
    // where text holds an empty string.
    if (!read.ok) return {std::nullopt, read.error, read.notice};
    return {decodeWindows1251(read.bytes), QString(), read.notice};
}

}  // namespace veredan
