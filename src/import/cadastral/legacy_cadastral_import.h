#pragma once

#include <QString>

#include "document/table_limits.h"
#include "import/cadastral/import_file_choice.h"

namespace veredan {

class ImportDialogs;
class ImportHost;
struct ImportState;
struct LegacyImportState;

// What the main window's older cadastral import works with: the choice of
// the file (the open document, the prompts, the settings, the remembered
// import folder), the forms, and the import and legacy states, which keep
// the points of the last import.
struct LegacyImportEnvironment {
    ImportFileChoice file;
    ImportDialogs& dialogs;
    ImportState& state;
    LegacyImportState& legacy;
};

// Where the points go: a table of a section copy and four of its columns.
struct LegacyImportTarget {
    int copy = 1;      // replaced by the new copy when the user asks for one
    QString tableKey;  // field key of the table, such as "ЧТочки"
    int pointNameColumn = 0;
    double xColumn = 0;  // the nearest whole number is used
    double yColumn = 0;
    int contourColumn = 0;
    bool extractMode = true;  // an extract is expected (else a territory plan); true once a parcel is chosen
    int maxDataRows = kMaxTableRows;  // the rows the table may hold; points past them are reported
};

inline const QString kLegacyFilledSectionQuestion = QStringLiteral(
    "В этом разделе данные уже заполнены. Очистить все имеющиеся данные - нажмите \"Да\", создать новый раздел - "
    "\"Нет\", дописать данные - \"Отмена\".");
inline const QString kLegacyNotExtractMessage =
    QStringLiteral("Обнаружены ошибки в формате файла. Файл не является выпиской из ГКН. Выберите другой файл.");
inline const QString kLegacyPlanInsteadOfExtractMessage = QStringLiteral(
    "Файл не является выпиской из ГКН, а является выпиской из КПТ. Воспользуйтесь функцией \"Импорт из КПТ\".");
inline const QString kLegacyExtractInsteadOfPlanMessage = QStringLiteral(
    "Файл не является выпиской из КПТ, а является выпиской из ГКН. Воспользуйтесь функцией \"Импорт из ГКН\".");
inline const QString kLegacyAllParcelsEntry = QStringLiteral("Все участки");

// Whether the section copy shown by a tab holds data, the caption serving as
// the section key: only the copy whose caption equals its kind's key (copy 1)
// can answer true.
bool LegacySectionHasData(const ImportHost& host, const QString& tabCaption);

// The message refusing a root element in the mode; "" when it is accepted.
QString LegacyRootRefusal(const QString& rootName, bool extractMode);

// The main window's older import of an extract ("Region_Cadastr_Vidimus_KV")
// or a territory plan ("Region_Cadastr"): a filled section is to be cleared,
// given a new copy or appended to; a file is chosen and checked; one parcel
// or all of them are chosen in "frmInput"; the insertion options are
// confirmed; the parcels' contours are read and their points written into
// the target table, one row a point: designation, X and Y (decimal comma) and
// contour designation. The document changes only once everything was
// confirmed and points were read; the status tells the outcome.
void ImportLegacyCadastralXml(LegacyImportEnvironment& environment, LegacyImportTarget& target);

}  // namespace veredan
