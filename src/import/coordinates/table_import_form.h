#pragma once

#include <QChar>
#include <QString>
#include <array>
#include <optional>
#include <variant>

#include "import/coordinates/table_import_settings.h"

namespace veredan {

// The two table layouts of the table import dialog.
enum class TableImportLayout { WordTable, Spreadsheet };

// What the table import dialog shows: the column boxes (X, Y, point name:
// numbers in the word-processor layout, letters in the spreadsheet one), the
// first and last row boxes and the "to the end" choice.
struct TableImportForm {
    TableImportLayout layout = TableImportLayout::Spreadsheet;
    std::array<QString, 3> columnTexts;
    std::array<QString, 2> rowTexts;
    bool toEmptyRow = true;
};

TableImportForm LoadTableImportForm(const TableImportSettings& settings, TableImportLayout layout);

// OK's tests in their order; the first that fails gives its message (nothing
// is stored), else the settings with the form's values.
std::variant<QString, TableImportSettings> ConfirmTableImportForm(const TableImportForm& form,
                                                                  const TableImportSettings& current);

// The key filters of the boxes. A typed letter goes into a column-letter box
// upper-cased; Backspace passes; nothing else does.
std::optional<QChar> FilterColumnLetterKey(QChar typed);
// Backspace and the digits 0 to 9 pass into a number box.
bool AcceptsNumberKey(QChar typed);

inline const QString kLetterKeyHint = QStringLiteral("Нужно ввести английскую букву");
inline const QString kNumberKeyHint = QStringLiteral("Нужно ввести число");

}  // namespace veredan
