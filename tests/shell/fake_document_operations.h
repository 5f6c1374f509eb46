#pragma once

#include <QStringList>
#include <functional>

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

    DocumentRead readDocumentFile(const QString& path, const QString& readFrom = QString()) override {
        log << "read " + path + (readFrom.isEmpty() ? QString() : " from " + readFrom);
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
    DocumentWriteResult writeDocumentFile(const QString& path, UnwritableCharacters characters) override {
        const bool replacing = characters == UnwritableCharacters::WriteAsQuestionMarks;
        log << (replacing ? "write with ? " : "write ") + path;
        DocumentWriteResult result;
        if (!unwritable.isEmpty() && !replacing) {
            result.error = QStringLiteral("Символы.");
            result.unwritable = unwritable;
        } else if (failWrite) {
            result.error = QStringLiteral("Нет места на диске.");
        } else {
            writeBytes(path, "written");
            result.ok = true;
        }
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
