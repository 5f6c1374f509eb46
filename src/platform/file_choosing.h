#pragma once

#include <QString>
#include <optional>

#include "platform/prompts.h"
#include "platform/remembered_folders.h"
#include "platform/status_sink.h"

namespace veredan {

// What a picker needs of the window it works for: the main window or the
// settings window.
class PickerHost {
public:
    virtual ~PickerHost() = default;

    virtual Prompts& prompts() = 0;
    virtual StatusSink& status() = 0;  // the first panel of the window's status bar
    virtual RememberedFolders& folders() = 0;

    virtual QString programFolder() const = 0;
    virtual QString documentsFolderName() const = 0;  // the documents folder's name under the program folder
    virtual QString plansFolderName() const = 0;      // the plans folder's name under the program folder

    // A folder field of the window: its text and its field key (the key of
    // index element mod 1000 in the window's field-key list).
    virtual QString fieldText(int element) const = 0;
    virtual QString fieldKey(int element) const = 0;

    // The first character of a chosen path that may not stand in a file name,
    // "" when there is none (the file-name check with brackets allowed).
    virtual QString badFileNameCharacter(const QString& path) const = 0;
};

// The cell or field a picker writes into.
class CellTarget {
public:
    virtual ~CellTarget() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    // Row mode: appends a row at the end of the grid holding this text in the
    // target's column.
    virtual void appendRow(const QString& text) = 0;
};

// The separator that precedes every path of a row-mode choice of several files.
inline const QString kRowModeFileSeparator = QStringLiteral("/***/");

struct CellFileChoice {
    // The new cell text; several files are carried in the mode's convention:
    // one-cell mode joins the paths with "|" (a leading "|" is dropped by the
    // writer), row mode puts "/***/" before every path.
    QString text;
    bool severalFiles = false;  // the dialog returned several files
    bool taken = false;         // false: nothing was taken and text is the current text
};

// Lets the user choose one or several files for a cell and answers the cell's
// new text. One-cell mode keeps several files in the cell; row mode gives one
// row per file. Any-file mode offers documents and pictures, otherwise pictures.
CellFileChoice ChooseCellFiles(PickerHost& host, const QString& currentText, bool oneCellMode, bool anyFileMode);

// Lets the user choose a folder for a cell (element < 0) or a folder field
// (element >= 0) and answers the new text, the current text when nothing is taken.
QString ChooseCellFolder(PickerHost& host, const QString& currentText, bool rememberAsFieldFolder, int element);

// The folder browser titled "Выберите папку:", starting at startFolder when it
// is not empty. nullopt when the user cancelled.
std::optional<QString> BrowseForFolder(Prompts& prompts, const QString& startFolder);

// Writes a file choice into the target: one-cell mode writes the text (without
// the leading "|" of several files); row mode writes the first path into the
// current cell and appends one row for each further path.
void writeChosenFiles(CellTarget& target, const CellFileChoice& choice, bool oneCellMode);

// The pickers together with their writers, as the cell and field handlers use them.
void chooseFilesIntoCell(PickerHost& host, CellTarget& target, bool oneCellMode, bool anyFileMode);
void chooseFolderIntoCell(PickerHost& host, CellTarget& target, bool rememberAsFieldFolder, int element);

}  // namespace veredan
