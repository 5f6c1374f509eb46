/*
 * Translates insertion options into the values a dialog shows, and the confirmed values back into
 * options. Loading comes first and confirming second, with the same context; the form carries the
 * offered start number between them. The one-number choice is read from the settings store, not
 * from the options.
 */
#include "drawing/point_insertion_form.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/numbers.h"
#include "platform/settings_store.h"

namespace veredan {
namespace {

// The range test precedes the cast because converting a double outside the 32-bit range is
// undefined. A value of 2.5 gives 2, 0.5 rounds to 0 and so gives 1, and 3000000000 gives the
// offered number.
std::int32_t startNumberOf(const QString& text, std::int32_t offered) {
    const double value = RoundHalfEven(ReadLeadingNumber(text), 0);
    if (!std::isfinite(value) || value > std::numeric_limits<std::int32_t>::max()) return offered;
    if (value < 1) return 1;
    return static_cast<std::int32_t>(value);
}

// Applied both ways, so a mode outside 0 to 2 reaches neither the form nor the options.
int modeOf(int mode) { return std::clamp(mode, 0, 2); }

}  // namespace

PointInsertionForm LoadPointInsertionForm(const PointInsertionOptions& options, std::int32_t nextFreeNumber,
                                          const SettingsStore& settings, const PointInsertionDialogContext& context) {
    PointInsertionForm form;
    form.columnGroupCaption = context.lateSchemaImport ? QStringLiteral("Столбцы для вставки (уточняемые, измененные)")
                                                       : QStringLiteral("Столбцы для вставки (только для уточняемых)");
    form.orderOptionsEnabled = !context.ukrainianImport;
    // When skipped, the four flags keep the form's default, false.
    if (form.orderOptionsEnabled) {
        form.startNorthWest = options.bStartNorthWest;
        form.clockwise = options.bClockwise;
        form.swapXY = options.bSwapXY;
        form.skipVertexPoints = options.bSkipVertexPoints;
    }
    form.numberingMode = modeOf(options.iNumberingMode);
    form.offeredStartNumber = std::max<std::int32_t>(nextFreeNumber, 1);
    form.startNumberText = QString::number(form.offeredStartNumber);
    form.fromCurrentRow = options.bFromCurrentRow;
    form.refinedColumns = options.bRefinedColumns;
    form.prefixMode = modeOf(options.iPrefixMode);
    form.blankRowAfterContour = options.bBlankRowAfterContour;
    // A nonzero number means on; confirming writes 1 or 0.
    form.oneNumberForSamePoints = ReadLeadingNumber(settings.value(kUserSection, kOneNumberSettingKey)) != 0;
    return form;
}

PointInsertionOptions ConfirmPointInsertionForm(const PointInsertionForm& form, PointInsertionOptions& kept,
                                                SettingsStore& settings, const PointInsertionDialogContext& context) {
    // Starting from the kept options preserves whatever the form does not set.
    PointInsertionOptions run = kept;
    run.bStartNorthWest = form.startNorthWest;
    run.bClockwise = form.clockwise;
    run.bSwapXY = form.swapXY;
    run.bSkipVertexPoints = form.skipVertexPoints;
    run.iNumberingMode = modeOf(form.numberingMode);
    run.iPrefixMode = modeOf(form.prefixMode);
    settings.setValue(kUserSection, kOneNumberSettingKey,
                      form.oneNumberForSamePoints ? QStringLiteral("1") : QStringLiteral("0"));
    run.lStartNumber = startNumberOf(form.startNumberText, form.offeredStartNumber);
    run.bFromCurrentRow = form.fromCurrentRow;
    run.bRefinedColumns = form.refinedColumns;
    run.bBlankRowAfterContour = form.blankRowAfterContour;
    run.bOneNumberForSamePoints = form.oneNumberForSamePoints;

    // Copied before kept is overwritten, as the flags are restored from it. With clockwise kept as
    // true and a Ukrainian run made with it false, the run gets false and kept stays true.
    const PointInsertionOptions before = kept;
    kept = run;
    if (context.ukrainianImport) {
        kept.bStartNorthWest = before.bStartNorthWest;
        kept.bClockwise = before.bClockwise;
        kept.bSwapXY = before.bSwapXY;
        kept.bSkipVertexPoints = before.bSkipVertexPoints;
    }
    return run;
}

}  // namespace veredan
