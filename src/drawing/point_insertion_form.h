#pragma once

#include <QString>

#include <cstdint>

#include "drawing/point_insertion_options.h"

namespace veredan {

class SettingsStore;

// Who opens the "Параметры вставки" dialog, as far as it changes the dialog.
struct PointInsertionDialogContext {
    // The import of a later cadastral schema: caption of the (hidden) column group.
    bool lateSchemaImport = false;
    // The Ukrainian exchange-file import: the order options cannot be chosen
    // and are off for that run.
    bool ukrainianImport = false;
};

// What the dialog shows and the user changes.
struct PointInsertionForm {
    bool startNorthWest = false;   // "Начинать с северо-запада"
    bool clockwise = false;        // "По часовой стрелке"
    bool swapXY = false;           // "Поменять X и Y местами"
    bool skipVertexPoints = false;  // "Не импортировать точки, совпадающие с вершинами фигур, ..."
    bool orderOptionsEnabled = true;
    int numberingMode = PointInsertionOptions::kNumberUndesignated;
    int prefixMode = PointInsertionOptions::kPrefixNumbered;
    QString startNumberText;       // "Начать нумерацию с:"
    std::int32_t offeredStartNumber = 1;
    bool fromCurrentRow = false;   // "От текущей строки" / "Добавлять строки"
    bool blankRowAfterContour = false;
    bool refinedColumns = false;
    QString columnGroupCaption;    // the column group is never shown
    bool oneNumberForSamePoints = false;  // "Один номер для всех совпадающих точек"
};

// The user setting that keeps "Один номер для всех совпадающих точек".
inline const QString kOneNumberSettingKey = QStringLiteral("vil");

// The dialog's controls from the options, the next free point number of the
// drawing tables (offered as the start number, at least 1) and the setting
// "vil" of section "User". Nothing is changed.
PointInsertionForm LoadPointInsertionForm(const PointInsertionOptions& options, std::int32_t nextFreeNumber,
                                          const SettingsStore& settings, const PointInsertionDialogContext& context);

// The user confirmed the form: answers the options of this run, stores the
// one-number choice in "vil" and keeps the choices in `kept` for later runs,
// except the order options that the Ukrainian import disabled (off for its run
// only). The start number is the number the text begins with, rounded half
// to even; below 1 gives 1 and a number beyond 32 bits keeps the offered one.
PointInsertionOptions ConfirmPointInsertionForm(const PointInsertionForm& form, PointInsertionOptions& kept,
                                                SettingsStore& settings, const PointInsertionDialogContext& context);

}  // namespace veredan
