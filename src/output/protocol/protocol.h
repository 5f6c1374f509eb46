#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "output/protocol/protocol_format.h"
#include "platform/file_notice.h"

namespace veredan {

// One call of WriteProtocol: start a protocol or append one entry to it.
struct ProtocolCall {
    bool bNewProtocol = false;     // true: start anew (fresh header); false: append one entry
    QString sEntryText;            // the entry's text; not used when starting
    qint16 iEntryKind = kRequiredFieldEntry;
    qint16 iSeverity = kErrorSeverity;
    bool bSkipReadBack = false;    // true: leave sProtocolText as it was
    bool bXmlExportProtocol = false;
    QString sProtocolSubject;      // quoted in the first header line of the saving and ZIP protocols
    bool bSavingProtocol = false;
    bool bSignatureProtocol = false;
    // 1 to 4 as in protocol_format.h, any other value ZIP; 0 is resolved from
    // the three flags and the resolved mode is written back here.
    qint32 lProtocolMode = kProtocolModeUnresolved;

    // The calls the usual sequences make: a start of the given mode, and a
    // free-text entry of the given severity.
    static ProtocolCall start(qint32 mode, const QString& subject = QString());
    static ProtocolCall freeText(qint32 mode, const QString& text, qint16 severity);
};

// What became of a call's file work. The counters count an entry whether or
// not its line reached the file.
struct ProtocolWriteResult {
    bool written = false;
    QString filePath;
    // Why nothing was written, or, with written set, what was changed on the
    // way (a character Windows-1251 cannot hold, written as "?").
    QString problem;
    // The writing's, for the caller to show: a rewrite of the file cut short
    // that was finished first, or that kept the file from being written.
    FileNotice notice;
};

// A protocol: a text file under the program folder in which a long operation
// records its errors and warnings, with the counts the operation reads to
// decide what to tell the user. The caller holds the object for as long as
// the protocol is written; each object has its own counters, so a protocol
// started elsewhere never resets them.
//
// A saving protocol, as the settings window's save writes it:
//   Protocol protocol(programFolder());
//   protocol.WriteProtocol(ProtocolCall::start(kSavingProtocolMode, windowTitle));
//   protocol.WriteProtocol(ProtocolCall::freeText(kSavingProtocolMode, finding, kErrorSeverity));
//   if (protocol.lProtocolErrors() > 0 || protocol.lProtocolWarnings() > 0) protocol.appendSavingSummary();
//   ... and shows protocol.sProtocolText() in the text window.
//
// Files are Windows-1251 with CR LF line ends and no byte-order mark. A start
// replaces the whole file atomically; an entry is appended to the file in one
// write. A missing folder is created, and an append to a missing file first
// writes the header of the protocol.
class Protocol {
public:
    explicit Protocol(QString programFolder);

    // Starts the protocol of the call's mode (counters to 0, file created anew
    // with its header) or appends one entry (its counter first, then its line).
    ProtocolWriteResult WriteProtocol(ProtocolCall& call);
    // The same for a call whose resolved mode the caller does not keep, as in
    // WriteProtocol(ProtocolCall::freeText(kPdfProtocolMode, text, kErrorSeverity)).
    ProtocolWriteResult WriteProtocol(ProtocolCall&& call) { return WriteProtocol(call); }

    // Appends the saving routine's summary to the saving protocol when it
    // counted errors or warnings; nothing is written otherwise.
    ProtocolWriteResult appendSavingSummary();

    qint32 lProtocolErrors() const { return m_errors; }
    qint32 lProtocolWarnings() const { return m_warnings; }
    qint32 lProtocolNotices() const { return m_notices; }
    // The whole file as read back after the last write that asked for it.
    const QString& sProtocolText() const { return m_text; }

    // The full path of a mode's protocol file.
    QString filePath(qint32 mode) const;

private:
    ProtocolWriteResult appendLines(qint32 mode, const QString& subject, const QStringList& lines, bool readBack);
    ProtocolWriteResult writeWhole(const QString& path, const QByteArray& bytes, bool readBack);
    // sizeBefore: the file's size before the append, -1 when what it held then is not known.
    void readBackAfterAppend(const QString& path, qint64 sizeBefore, const QByteArray& appended);

    QString m_programFolder;
    qint32 m_errors = 0;
    qint32 m_warnings = 0;
    qint32 m_notices = 0;
    QString m_subject;  // the subject of the last start, for a header an append has to write
    QString m_text;
    // The file and its size in bytes that m_text was last read from, so that
    // an append only adds its own lines to the text instead of rereading it.
    QString m_textPath;
    qint64 m_textBytes = -1;
};

// A protocol file's whole text as the protocol window shows it (Windows-1251,
// as protocols are written); nothing, with the reason in error, when it
// cannot be read. The notice is the reading's, for the caller to show.
struct ProtocolFileRead {
    std::optional<QString> text;
    QString error;
    FileNotice notice;
};
ProtocolFileRead readProtocolFile(const QString& path);

}  // namespace veredan
