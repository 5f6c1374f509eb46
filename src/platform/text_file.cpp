/*
 * Moves whole files between disk and memory, as raw bytes or as Windows-1251 text, leaving the
 * file access to the functions and classes it calls and copying their answers into plain result
 * structs. Text is read line by line through TextFileLines; for writing, the lines are encoded
 * into one block and passed to writeEncodedTextFile, which ends in replaceFile as writeFileBytes
 * does. Failures are told through ok and error.
 */
#include "platform/text_file.h"

#include <QFileInfo>

#include "common/cyrillic_codepages.h"
#include "platform/files/whole_file_read.h"
#include "platform/text_file_lines.h"
#include "platform/files/write_failure.h"

namespace veredan {

// Cuts at each LF, so "a\r\n\nb" gives "a", "" and "b". Empty text gives no lines.
QStringList splitTextLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (text[i] != u'\n') continue;
        qsizetype end = i;
        // An LF at the very start of the text has no character before it; end > start keeps index
        // -1 from being read. One CR at most is dropped: "a\r\r\n" gives "a\r".
        if (end > start && text[end - 1] == u'\r') --end;
        lines.append(text.mid(start, end - start));
        start = i + 1;
    }
    // After a final line end start equals size, so no empty line is added.
    if (start < size) lines.append(text.mid(start));
    return lines;
}

FileBytesRead readFileBytes(const QString& path, qint64 maxBytes, const FileCalls& calls) {
    WholeFileBytes read = ReadWholeFile(path, maxBytes, 0, calls);
    FileBytesRead result;
    result.ok = read.ok();
    // first() may not be called on an empty list, so a read without blocks gives empty bytes; ok
    // tells whether it failed.
    result.bytes = read.blocks.isEmpty() ? QByteArray() : std::move(read.blocks.first());
    result.error = read.error;
    result.missing = read.missing;
    result.notice = read.notice;
    return result;
}

FileBytesWrite writeFileBytes(const QString& path, const QByteArray& bytes, const FileCalls& calls) {
    return writeFileBytes(path, QByteArrayList{bytes}, calls);
}

FileBytesWrite writeFileBytes(const QString& path, const QByteArrayList& blocks, const FileCalls& calls) {
    FileBytesWrite result;
    const FileReplacement replaced = replaceFile(path, blocks, BackupOldFile::No, calls);
    result.ok = replaced.ok();
    result.error = replaced.error;
    result.notice = replaced.notice;
    return result;
}

FileBytesWrite appendFileBytes(const QString& path, const QByteArray& bytes, const FileCalls& calls) {
    FileBytesWrite result;
    // A directory is refused here too, with the same message as a missing path.
    if (!QFileInfo(path).isFile()) {
        result.error = QStringLiteral("Файл не найден: %1").arg(path);
        return result;
    }
    const FileReplacement appended = appendToFile(path, bytes, calls);
    result.ok = appended.ok();
    result.error = appended.error;
    result.notice = appended.notice;
    return result;
}

TextFileRead readTextFile(const QString& path, qint64 maxBytes, const FileCalls& calls) {
    TextFileLines file(path, maxBytes, calls);
    TextFileRead result;
    result.notice = file.notice();
    for (QString line; file.next(line);) result.lines.append(std::move(line));
    // next() returns false both at the end and on failure, so ok() has to be asked to tell them
    // apart.
    result.ok = file.ok();
    if (!result.ok) {
        result.lines.clear();
        result.error = file.error();
        result.missing = file.missing();
    }
    return result;
}

TextFileWrite writeTextFile(const QString& path, const QStringList& lines, BackupOldFile backup,
                            const FileCalls& calls) {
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
        // The last line gets its line end too: "a" and "b" become "a\r\nb\r\n", which reads back
        // as the same two lines. An empty list writes an empty file.
        bytes += "\r\n";
    }
    return writeEncodedTextFile(path, QByteArrayList{bytes}, backup, calls);
}

TextFileWrite writeEncodedTextFile(const QString& path, const QByteArrayList& bytes, BackupOldFile backup,
                                   const FileCalls& calls, WorkProgress* progress) {
    TextFileWrite result;
    const FileReplacement replaced = replaceFile(path, bytes, backup, calls, progress);
    result.ok = replaced.ok();
    result.oldContentKeptIn = replaced.oldContentKeptIn;
    result.error = replaced.error;
    result.targetReadOnly = replaced.targetReadOnly;
    result.noBackupForLongName = std::holds_alternative<FileReplacement::NoBackupForLongName>(replaced.backup);
    result.warning = replaced.warning;
    result.busy = replaced.busy;
    result.busyReading = replaced.busyReading;
    result.cancelled = replaced.cancelled;
    // replaced.backup holds one alternative at a time, so at most one of the three backup outcomes
    // is filled in; the fields of the others keep their defaults.
    if (const auto* kept = std::get_if<FileReplacement::BackupKeptBeside>(&replaced.backup)) {
        result.backupKeptIn = kept->keptIn;
        result.backupKeptInMadeNow = kept->madeNow;
        result.backupHeld = kept->held;
        result.backupWiderTo = kept->widerTo;
    }
    if (const auto* none = std::get_if<FileReplacement::BackupNotKept>(&replaced.backup)) {
        result.backupNotKept = true;
        result.backupNotMadeError = none->error;
        result.backupNotMadeAt = none->at;
    }
    result.newContentKeptIn = replaced.newContentKeptIn;
    result.notice = replaced.notice;
    return result;
}

}  // namespace veredan
