#pragma once

#include <optional>

#include "drawing/new_point_styles.h"
#include "drawing/point_insertion_options.h"
#include "import/coordinates/delimited_text_reader.h"
#include "import/coordinates/mif_column_form.h"

namespace veredan {

// The coordinate import's own modal forms. The program shows Qt dialogs;
// tests answer from a script.
class CoordinateImportDialogs {
public:
    virtual ~CoordinateImportDialogs() = default;

    // "Параметры вставки" over the kept options: the options of this run, or
    // nullopt when cancelled (kept then unchanged).
    virtual std::optional<PointInsertionOptions> insertionOptions(PointInsertionOptions& kept) = 0;
    // "Импорт сведений": OK replaces the styles, a cancel leaves them.
    virtual bool chooseStyles(NewPointStyles& styles) = 0;
    // "Параметры импорта" of a delimited text file; namesFromFile is false in
    // the numbering modes that never take designations from the file; a
    // delimiter and columns known from the file are offered instead of the
    // stored ones. nullopt when cancelled.
    virtual std::optional<TextImportSettings> textImportSettings(bool namesFromFile,
                                                                 const TextFileLayoutHint& fileHint) = 0;
    // "Параметры импорта из MapInfo": nullopt when cancelled.
    virtual std::optional<MifColumnChoice> mifColumns(const MifColumnRequest& request) = 0;
};

}  // namespace veredan
