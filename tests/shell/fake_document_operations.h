#pragma once

#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>

#include "platform/files/lock_wait.h"
#include "shell/document_operations.h"
#include "support/temp_home.h"

namespace veredan::testing {

// A document that records what the commands ask of it. Files listed in
// readable read successfully, those in abandoned are left half read; a write
// puts "written" into the file unless failWrite is set.
class FakeDocumentOperations final : public DocumentOperations {
public:
    QStringList log;
    QStringList readable;
    QStringList abandoned;
    bool failWrite = false;
    QString planFilesFolderValue;
    bool oneFolder = false;
    QString planFolderValue;
    QList<DefaultTableRows> tables;
    std::function<void()> onRead;   // runs while a file is read
    std::function<void()> onReset;  // runs while a new document is built

    DocumentRead readDocumentFile(const QString& path) override {
        log << "read " + path;
        if (onRead) onRead();
        if (abandoned.contains(path)) return DocumentRead::Abandoned;
        return readable.contains(path) ? DocumentRead::Replaced : DocumentRead::Untouched;
    }
    void resetToNewDocument() override {
        log << "reset";
        if (onReset) onReset();
    }
    void fillDefaultTable(const DefaultTableRows& table) override {
        log << "table " + table.fieldKey;
        tables << table;
    }
    void finishNewDocument() override { log << "finish"; }
    void rememberSettingsValues() override { log << "remember"; }
    QList<UnwritableText> unwritable;  // refuses a write that does not replace them
    // What a write answers besides: where the old content was kept, or that it was not.
    QString backupKeptIn;
    bool backupKeptInMadeNow = false;
    bool backupNotKept = false;
    int backupNotMadeError = 0;
    FileReplacement::BackupNotKept::At backupNotMadeAt = FileReplacement::BackupNotKept::At::Copy;
    std::vector<GivenMore> backupWiderTo;
    // Runs once a write holds the file's lock, before it writes.
    std::function<void()> onLocked;
    // As the file's save does: an existing file is written only under its exclusive lock (through the calls
    // given, which wait for it), and a lock not got writes nothing and answers busy.
    DocumentWriteResult writeDocumentFile(const QString& path, UnwritableCharacters characters,
                                          const FileCalls& calls) override {
        const bool replacing = characters == UnwritableCharacters::WriteAsQuestionMarks;
        log << (replacing ? "write with ? " : "write ") + path;
        DocumentWriteResult result;
        if (!unwritable.isEmpty() && !replacing) {
            result.error = QStringLiteral("Символы.");
            result.unwritable = unwritable;
            return result;
        }
        if (failWrite) {
            result.error = QStringLiteral("Нет места на диске.");
            return result;
        }
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && calls.lockFile(fd, LOCK_EX, {calls.lockWaitMilliseconds(), nullptr, nullptr}) != 0) {
            result.busyReading = !HeldExclusivelyByAnother(fd);
            ::close(fd);
            result.busy = true;
            result.error = QStringLiteral("Файл сохраняет другое окно.");
            return result;
        }
        if (onLocked) onLocked();
        writeBytes(path, "written");
        if (fd >= 0) ::close(fd);
        result.ok = true;
        result.backupKeptIn = backupKeptIn;
        result.backupKeptInMadeNow = backupKeptInMadeNow;
        result.backupNotKept = backupNotKept;
        result.backupNotMadeError = backupNotMadeError;
        result.backupNotMadeAt = backupNotMadeAt;
        result.backupWiderTo = backupWiderTo;
        return result;
    }
    int droppedListItems = 0;
    int writeValueLists() override {
        log << "lists";
        return droppedListItems;
    }
    void storeRememberedSectionValues() override { log << "store remembered"; }
    void writeTableSettings() override { log << "table settings"; }
    void hideOverlayEditors() override { log << "hide editors"; }
    // A cell editor's own question waits for its answer: its value cannot be written yet.
    bool editorAsking = false;
    int editorCommits = 0;
    std::function<void()> onEditorCommit;  // runs as the editor's value is written
    bool commitPlacedEditor() override {
        ++editorCommits;
        if (editorAsking) return false;
        if (onEditorCommit) onEditorCommit();
        return true;
    }
    QList<PointRowTexts> pointRows;
    QList<PointRowTexts> pointRowsOfPlan() const override { return pointRows; }
    QString planFilesFolder() const override { return planFilesFolderValue; }
    bool allFilesInOneFolder() const override { return oneFolder; }
    QString planFolder() const override { return planFolderValue; }
    void setPlanFolder(const QString& folder) override {
        log << "plan folder " + folder;
        planFolderValue = folder;
    }
};

}  // namespace veredan::testing
