#pragma once

#include <QString>
#include <array>
#include <optional>
#include <variant>

#include "import/coordinates/delimited_text_reader.h"

namespace veredan {

class SettingsStore;

// What "Параметры импорта" shows: loaded from the per-user settings, edited
// by the user, confirmed back into settings and a file layout.
struct TextImportForm {
    enum Delimiter { Blank = 0, Tab = 1, Symbol = 2 };
    int delimiter = Blank;
    QString symbolText = QStringLiteral(";");  // at most one character
    bool trimLeadingBlanks = true;
    bool collapseBlanks = true;
    bool nameColumnChecked = true;
    // False while designations are not taken from files (numbering modes
    // "Не нумеровать" and "Нумеровать все"): the box shows unticked and is
    // left as stored.
    bool nameColumnEnabled = true;
    std::array<QString, 3> columnTexts{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};

    // The two blank boxes count only for the blank delimiter; the symbol box
    // only for "Символ:".
    bool blankOptionsEnabled() const { return delimiter == Blank; }
    bool symbolEnabled() const { return delimiter == Symbol; }
    bool nameColumnBoxEnabled() const { return nameColumnEnabled && nameColumnChecked; }
};

// The form for the coordinate import from the "User" settings "sImT0",
// "bImTp00", "bImTp10", "bImTp20", "iImT00", "iImT10", "iImT20"; a file's own
// delimiter and the columns its captions name, when known, are offered
// instead of the stored ones.
TextImportForm LoadTextImportForm(const SettingsStore& settings, bool namesFromFile,
                                  const TextFileLayoutHint& fileHint = {});

// OK: the layout, with every value stored; or the message that keeps the
// dialog open (no column for X or for Y), with nothing stored. A designation
// column whose box is disabled is kept in the settings but takes no part in
// the layout.
std::variant<TextImportSettings, QString> ConfirmTextImportForm(const TextImportForm& form, SettingsStore& settings);

// The layout as last confirmed, without a dialog.
TextImportSettings StoredTextImportSettings(const SettingsStore& settings);

}  // namespace veredan
