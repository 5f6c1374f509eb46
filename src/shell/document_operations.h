#pragma once

#include <QString>
#include <QStringList>

#include "document/default_tables.h"
#include "shell/files/document_file.h"
#include "shell/files/points_export.h"

namespace veredan {

// The outcome of writing the document file: the file write's own answer.
using DocumentWriteResult = DocumentFileWrite;

// How the read of a document file into the pages ended.
enum class DocumentRead {
    Replaced,   // the pages hold the file's plan
    // The pages hold the whole content of a save of the plan cut short that
    // the user may not finish: the plan's file is torn, so it opens read-only.
    ReplacedFromCopy,
    Untouched,  // the file was not read: the open document is as it was
    // Stopped while the pages were filled, for the program to close: they
    // hold part of the file's plan and nothing of the one before.
    Abandoned,
};

// What the open, new and save commands need from the open document: its
// pages, its files and the settings fields of its "Настройки" section. The
// plan name, the modified mark and the title belong to the main window.
class DocumentOperations {
public:
    virtual ~DocumentOperations() = default;

    // Reads a document file into the pages: the reader's own checks, messages
    // and status texts, the reset, the section copies, the records, the
    // layout, the column widths and the cached settings values.
    virtual DocumentRead readDocumentFile(const QString& path) = 0;

    // Empties the document and builds the new one: reset, pages of the present
    // section copies with their value lists, layout of every tab, remembered
    // section values.
    virtual void resetToNewDocument() = 0;
    // Fills a table field of copy 1 with default rows: adds rows, sets cells
    // (cells beyond the grid's last column are dropped), renumbers column 0.
    // A key that names no table field does nothing.
    virtual void fillDefaultTable(const DefaultTableRows& table) = 0;
    // Shows the first tab and, unless the column widths are kept, applies the
    // built-in column widths to every grid.
    virtual void finishNewDocument() = 0;
    // Refreshes the values cached from the settings fields.
    virtual void rememberSettingsValues() = 0;

    // Writes the open document into a document file, atomically: on failure
    // the old file is left as it was. Characters outside Windows-1251 refuse
    // the write (the answer names them), or are written as "?" when the user
    // has agreed to it.
    // The file is written through the calls given.
    virtual DocumentWriteResult writeDocumentFile(const QString& path, UnwritableCharacters unwritable,
                                                  const FileCalls& calls) = 0;
    // The user's field and table-column value lists; answers how many items
    // were left out because Windows-1251 cannot hold them.
    virtual int writeValueLists() = 0;
    virtual void writeTableSettings() = 0;
    // Remembers the values of the fields a new plan takes over (the title
    // page's people, the templates, the settings section).
    virtual void storeRememberedSectionValues() = 0;

    // The rows of the points tables (ЧТочки) of every present copy of their
    // section, copy by copy, in row order.
    virtual QList<PointRowTexts> pointRowsOfPlan() const = 0;

    // Hides the overlay editors of grid cells, what the placed one shows written into its cell first.
    virtual void hideOverlayEditors() = 0;
    // Writes what the placed cell editor shows into its cell as leaving the cell does; an editor that had the
    // keys stays over its cell. False while the editor's own question waits for its answer: nothing may be saved
    // or discarded then.
    virtual bool commitPlacedEditor() = 0;

    // Settings fields of copy 1 of "Настройки".
    virtual QString planFilesFolder() const = 0;  // МППутьФайлМП
    virtual bool allFilesInOneFolder() const = 0;  // МПВсеФайлыОдинПуть
    virtual QString planFolder() const = 0;        // МППутьПлана
    // Sets МППутьПлана as the program's own write: no change of the user's.
    virtual void setPlanFolder(const QString& folder) = 0;
};

}  // namespace veredan
