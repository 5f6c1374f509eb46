#include "platform/text_file.h"

#include <QFileInfo>

#include "common/cyrillic_codepages.h"
#include "platform/files/interrupted_rewrite_look.h"
#include "platform/files/whole_file_read.h"
#include "platform/text_file_lines.h"
#include "platform/files/write_failure.h"

namespace veredan {

QStringList splitTextLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (text[i] != u'\n') continue;
        qsizetype end = i;
        if (end > start && text[end - 1] == u'\r') --end;
        lines.append(text.mid(start, end - start));
        start = i + 1;
    }
    if (start < size) lines.append(text.mid(start));
    return lines;
}

namespace {

// The look before a write of the file: its notice goes to the result, and
// where it refuses the write, its message is the result's error.
template <typename Result>
bool writeRefused(const InterruptedRewriteLook& look, Result& result) {
    result.notice = look.writeNotice();
    if (look.refusesWrite()) result.error = look.message;
    return look.refusesWrite();
}

}  // namespace

FileBytesRead readFileBytes(const QString& path, qint64 maxBytes, const FileCalls& calls) {
    FileBytesRead result;
    for (int tries = 1;; ++tries) {
        const WholeFileRead file(path, maxBytes, calls);
        if (result.notice.isEmpty()) result.notice = file.notice();
        if (!file.ok()) {
            result.error = file.error();
            result.missing = file.missing();
            return result;
        }
        // One byte more than the file held as it was opened: a file that grew meanwhile is read again.
        QByteArray bytes(qsizetype(file.size()) + 1, Qt::Uninitialized);
        qsizetype length = 0;
        for (qint64 got = 1; length < bytes.size() && got > 0; length += qsizetype(got)) {
            if (const int error = file.readAt(bytes.data() + length, bytes.size() - length, length, got); error != 0) {
                result.error = qt_error_string(error);
                return result;
            }
        }
        if (length == file.size() && file.stillWhole()) {
            bytes.truncate(length);
            result.bytes = std::move(bytes);
            result.ok = true;
            return result;
        }
        if (tries == kWholeFileReadTries) {
            result.error = FileChangedWhileReadText(path);
            return result;
        }
    }
}

FileBytesWrite writeFileBytes(const QString& path, const QByteArray& bytes) {
    return writeFileBytes(path, QByteArrayList{bytes});
}

FileBytesWrite writeFileBytes(const QString& path, const QByteArrayList& blocks) {
    FileBytesWrite result;
    if (writeRefused(LookForInterruptedRewrite(path), result)) return result;
    const FileReplacement replaced = replaceFile(path, blocks, BackupOldFile::No);
    result.ok = replaced.ok();
    result.error = replaced.error;
    return result;
}

FileBytesWrite appendFileBytes(const QString& path, const QByteArray& bytes) {
    FileBytesWrite result;
    if (writeRefused(LookForInterruptedRewrite(path), result)) return result;
    if (!QFileInfo(path).isFile()) {
        result.error = QStringLiteral("Файл не найден: %1").arg(path);
        return result;
    }
    const int error = appendToFile(path, bytes);
    result.ok = error == 0;
    if (error != 0) result.error = writeFailureReason(error);
    return result;
}

TextFileRead readTextFile(const QString& path, qint64 maxBytes, const FileCalls& calls) {
    TextFileRead result;
    for (int tries = 1;; ++tries) {
        TextFileLines file(path, maxBytes, calls);
        result.lines.clear();
        for (QString line; file.next(line);) result.lines.append(std::move(line));
        if (result.notice.isEmpty()) result.notice = file.notice();
        if (file.ok()) break;
        if (!file.changedWhileRead() || tries == kWholeFileReadTries) {
            result.lines.clear();
            result.error = file.error();
            result.missing = file.missing();
            return result;
        }
    }
    result.ok = true;
    return result;
}

TextFileWrite writeTextFile(const QString& path, const QStringList& lines, BackupOldFile backup) {
    TextFileWrite result;
    QByteArray bytes;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Windows1251Encoding encoded = encodeWindows1251(lines[i]);
        if (!encoded.ok()) {
            result.unencodableLine = i;
            result.unencodableChar = lines[i][encoded.firstUnencodable];
            result.error = QStringLiteral("Символ «%1» (U+%2) в строке %3 нельзя записать в кодировке Windows-1251.")
                               .arg(result.unencodableChar)
                               .arg(result.unencodableChar.unicode(), 4, 16, QLatin1Char('0'))
                               .arg(i + 1);
            return result;
        }
        bytes += encoded.bytes;
        bytes += "\r\n";
    }
    return writeEncodedTextFile(path, QByteArrayList{bytes}, backup);
}

TextFileWrite writeEncodedTextFile(const QString& path, const QByteArrayList& bytes, BackupOldFile backup,
                                   const FileCalls& calls) {
    TextFileWrite result;
    // A torn file is finished first, so that it never becomes the backup.
    const InterruptedRewriteLook look = LookForInterruptedRewrite(path, calls);
    if (writeRefused(look, result)) {
        result.targetReadOnly = !look.readFrom.isEmpty();
        return result;
    }
    const FileReplacement replaced = replaceFile(path, bytes, backup, calls);
    result.ok = replaced.ok();
    result.oldContentKeptIn = replaced.oldContentKeptIn;
    result.error = replaced.error;
    result.targetReadOnly = replaced.targetReadOnly;
    result.noBackupForLongName = replaced.noBackupForLongName;
    result.warning = replaced.warning;
    return result;
}

}  // namespace veredan
