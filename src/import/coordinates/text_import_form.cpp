/*
 * Carries a delimited text layout between stored setting strings, an editable form and the layout
 * the import uses. Loading goes through StoredTextImportSettings, lays the file's own hint over
 * the result in memory and turns that into form values. Confirming parses the form back and checks
 * it before the first write, so a refused form leaves the settings as they were. Column texts and
 * column keys share one order throughout: designation, X, Y.
 */
#include "import/coordinates/text_import_form.h"

#include <algorithm>
#include <cmath>

#include "common/numbers.h"
#include "platform/settings_store.h"

namespace veredan {

namespace {

const QString kSection = QStringLiteral("User");
const QString kDelimiterKey = QStringLiteral("sImT0");
const QString kNameColumnUsedKey = QStringLiteral("bImTp00");
const QString kCollapseKey = QStringLiteral("bImTp10");
const QString kTrimKey = QStringLiteral("bImTp20");
const std::array<QString, 3> kColumnKeys{QStringLiteral("iImT00"), QStringLiteral("iImT10"), QStringLiteral("iImT20")};

// A missing key reads as "-1" and so as true; a stored number other than zero also counts as true,
// not just the "-1" that flagText writes.
bool readFlag(const SettingsStore& settings, const QString& key) {
    return ReadLeadingNumber(settings.value(kSection, key, QStringLiteral("-1"))) != 0.0;
}

QString flagText(bool value) { return value ? QStringLiteral("-1") : QStringLiteral("0"); }

// The number a column box starts with, to the nearest whole number, within
// the spinner's range; an empty box and a negative number give 0.
int columnNumber(const QString& text) {
    // The "0" put in front gives an empty text a number to read and cuts a negative one off at its
    // sign: "-3" becomes "0-3", which starts with 0, while "2.6" becomes "02.6" and rounds to 3.
    const double value = std::round(ReadLeadingNumber(QStringLiteral("0") + text));
    // Clamped while still a double, because converting a value beyond the int range would be
    // undefined.
    return static_cast<int>(std::clamp(value, 0.0, double(kMaxTextImportColumn)));
}

}  // namespace

TextImportSettings StoredTextImportSettings(const SettingsStore& settings) {
    TextImportSettings stored;
    const QString delimiter = settings.value(kSection, kDelimiterKey, QStringLiteral(" "));
    // front() must not be called on an empty string, so an empty setting falls back to a blank; of
    // a longer one the first character counts.
    stored.delimiter = delimiter.isEmpty() ? QLatin1Char(' ') : delimiter.front();
    stored.nameColumnUsed = readFlag(settings, kNameColumnUsedKey);
    stored.collapseBlanks = readFlag(settings, kCollapseKey);
    stored.trimLeadingBlanks = readFlag(settings, kTrimKey);
    int* columns[3] = {&stored.nameColumn, &stored.xColumn, &stored.yColumn};
    // The default of a column is its index here: 0 for the designation, 1 for X, 2 for Y.
    for (int i = 0; i < 3; ++i) {
        *columns[i] = columnNumber(settings.value(kSection, kColumnKeys[i], QString::number(i)));
    }
    return stored;
}

TextImportForm LoadTextImportForm(const SettingsStore& settings, bool namesFromFile,
                                  const TextFileLayoutHint& fileHint) {
    TextImportSettings stored = StoredTextImportSettings(settings);
    if (fileHint.delimiter) stored.delimiter = *fileHint.delimiter;
    if (fileHint.columns) {
        const auto [nameColumn, xColumn, yColumn] = *fileHint.columns;
        stored.nameColumn = nameColumn;
        stored.xColumn = xColumn;
        stored.yColumn = yColumn;
        // Captions that name no designation column give 0, which unticks the box whatever the
        // stored flag says.
        stored.nameColumnUsed = nameColumn > 0;
    }
    TextImportForm form;
    if (stored.delimiter == QLatin1Char(' ')) {
        form.delimiter = TextImportForm::Blank;
    } else if (stored.delimiter == QLatin1Char('\t')) {
        form.delimiter = TextImportForm::Tab;
    } else {
        form.delimiter = TextImportForm::Symbol;
        // For a blank or a tab the form keeps its default symbol text.
        form.symbolText = stored.delimiter;
    }
    form.trimLeadingBlanks = stored.trimLeadingBlanks;
    form.collapseBlanks = stored.collapseBlanks;
    form.nameColumnEnabled = namesFromFile;
    form.nameColumnChecked = namesFromFile && stored.nameColumnUsed;
    form.columnTexts = {QString::number(stored.nameColumn), QString::number(stored.xColumn),
                        QString::number(stored.yColumn)};
    return form;
}

std::variant<TextImportSettings, QString> ConfirmTextImportForm(const TextImportForm& form, SettingsStore& settings) {
    TextImportSettings confirmed;
    switch (form.delimiter) {
    case TextImportForm::Tab: confirmed.delimiter = QLatin1Char('\t'); break;
    case TextImportForm::Symbol:
        confirmed.delimiter = form.symbolText.isEmpty() ? QLatin1Char(' ') : form.symbolText.front();
        break;
    default: confirmed.delimiter = QLatin1Char(' '); break;
    }
    // Parsed apart from the layout's value: with "4" in an unticked box the layout gets 0, while
    // "4" is still stored for next time.
    const int nameColumnBox = columnNumber(form.columnTexts[0]);
    confirmed.nameColumn = form.nameColumnBoxEnabled() ? nameColumnBox : 0;
    confirmed.xColumn = columnNumber(form.columnTexts[1]);
    confirmed.yColumn = columnNumber(form.columnTexts[2]);
    // Tested after rounding, so "0.4" is refused as no column while "0.5" counts as column 1.
    if (confirmed.xColumn == 0) return QStringLiteral("Не выбран столбец для ввода координаты X.");
    if (confirmed.yColumn == 0) return QStringLiteral("Не выбран столбец для ввода координаты Y.");
    confirmed.collapseBlanks = form.collapseBlanks;
    confirmed.trimLeadingBlanks = form.trimLeadingBlanks;
    // A box disabled by the numbering mode keeps the stored choice.
    confirmed.nameColumnUsed = form.nameColumnBoxEnabled();
    settings.setValue(kSection, kDelimiterKey, QString(confirmed.delimiter));
    // A form loaded with the box disabled shows it unticked, so writing that state would replace a
    // stored "-1" with "0".
    if (form.nameColumnEnabled) settings.setValue(kSection, kNameColumnUsedKey, flagText(form.nameColumnChecked));
    settings.setValue(kSection, kCollapseKey, flagText(confirmed.collapseBlanks));
    settings.setValue(kSection, kTrimKey, flagText(confirmed.trimLeadingBlanks));
    settings.setValue(kSection, kColumnKeys[0], QString::number(nameColumnBox));
    settings.setValue(kSection, kColumnKeys[1], QString::number(confirmed.xColumn));
    settings.setValue(kSection, kColumnKeys[2], QString::number(confirmed.yColumn));
    return confirmed;
}

}  // namespace veredan
