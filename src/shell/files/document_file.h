#pragma once

#include <QString>
#include <QStringList>

#include "common/program_names.h"
#include "platform/text_file.h"
#include "shell/files/document_file_format.h"

namespace veredan {

class DocumentDefinition;
class LongWorkRunner;
class Prompts;
class StatusSink;

struct DocumentOpenSettings {
    QString programFolder;
    QString plansFolder = kPlansFolder;  // under the program folder
    QString documentExtension = kDocExt;
};

struct DocumentOpenResult {
    bool opened = false;
    // The filling was stopped for the program to close: the sink holds part
    // of the file's plan and nothing of the one before, and the caller puts a
    // new plan in its place.
    bool abandoned = false;
    // Read from the whole content of a save of the plan cut short that this
    // user may not finish: the plan's file is torn, and opens read-only.
    bool fromCopy = false;
    QString fileFolder;  // the file's folder, for the open dialog ("" for a bare name)
    int linesNotRead = 0;  // skipped, refused, or after an empty line
};

// The plan name of a document file: its name without extension when it lies
// in the plans folder of the program folder (compared in capitals),
// otherwise its folder, "/" and the name without extension.
QString planNameForFile(const QString& path, const DocumentOpenSettings& settings);

// Reads the document file into the sink (the open's steps 2-6 in
// file_replacement.h): read, waits included, and parsed off the caller's
// thread when a runner is given ("Чтение файла..."); where that fails or
// Cancel is pressed, the sink is not touched. Then, on the caller's thread
// ("Заполнение страниц...", texts to the status sink), the plan name set,
// the document reset and every record applied in file order, no longer
// cancellable but stopped when the program closes (then abandoned).
DocumentOpenResult openDocumentFile(const QString& path, const DocumentDefinition& definition,
                                    const DocumentOpenSettings& settings, DocumentSink& sink, StatusSink& status,
                                    Prompts& prompts, LongWorkRunner* longWork = nullptr,
                                    const FileCalls& calls = systemFileCalls());

// A value of the document that holds characters Windows-1251 cannot hold:
// where it stands, for the user, and those characters.
struct UnwritableText {
    QString place;       // «caption» of the field, or table, row and column
    QString characters;  // each once
    bool operator==(const UnwritableText&) const = default;
};

// Applies parsed records to the sink (the steps after the reset), letting
// each go once applied; the number of lines the sink refused is added to the
// answer of skipped lines. The lines applied are reported in the stage the
// caller began, and a stop it is asked for leaves the sink half filled,
// without the closing steps: nothing is answered then. Public for the fuzz
// target of the plan's lines, which applies them with a silent progress.
std::optional<int> applyDocumentContent(DocumentFileContent& content, DocumentSink& sink, StatusSink& status,
                                        qsizetype lineBreaks, WorkProgress& work);

// The one question asked before such a document is saved: Yes writes each of
// those characters as "?", No keeps the file as it is.
QString unwritableTextsQuestion(const QList<UnwritableText>& texts);

// What a save does with characters outside Windows-1251: refuse the whole
// file (the caller has not asked), or write each as "?" (the user agreed).
enum class UnwritableCharacters { Refuse, WriteAsQuestionMarks };

struct DocumentFileWrite : TextFileWrite {
    // With UnwritableCharacters::Refuse: every value that holds characters
    // outside Windows-1251, in file order, found as the text is built (off
    // the caller's thread with a runner); nothing is written then.
    QList<UnwritableText> unwritable;
};

// Writes the document file atomically, with the "_bak" copy of the old file.
// The source's values are taken on the caller's thread ("Сбор значений
// плана..."); with a runner, the text is built ("Сохранение файла...", rows
// of the tables done of all) and written ("Запись файла...") off it, through
// the given system calls. No stage offers Cancel but the wait for another's
// save of the file, before anything is written (see replaceFile).
DocumentFileWrite saveDocumentFile(const QString& path, const DocumentDefinition& definition,
                               const DocumentSource& source, BackupOldFile backup = BackupOldFile::Yes,
                               UnwritableCharacters unwritable = UnwritableCharacters::Refuse,
                               LongWorkRunner* longWork = nullptr, const FileCalls& calls = systemFileCalls());

}  // namespace veredan
