#pragma once

#include <optional>

#include "drawing/point_insertion_options.h"
#include "import/cadastral/cadastral_plan_import.h"
#include "import/cadastral/first_generation_readers.h"
#include "import/cadastral/import_driver.h"

namespace veredan {

inline const QString kPleaseWaitStatus = QStringLiteral("Подождите...");

// The import of a cadastral plan's block boundary, zones and subject bounds
// into the points table of a drawing section: the plan's options are asked
// in "Параметры импорта КПТ", every chosen object is read under its own
// number and all of them are written in one go, each ring a closed contour.
// The newest generation writes the block boundary, zones, then bounds into
// the current copy while it is empty and else into a new one; the second
// writes the block boundary, bounds, then zones, into a new copy after
// parcels. One object serves one import.
class PlanObjectsImport final : public CadastralPlanImport {
public:
    PlanObjectsImport(ImportGeneration generation, FirstGenerationReaderLinks links)
        : m_generation(generation), m_run(std::move(links)) {}

    PlanImportOutcome importPlanObjects(ImportSession& session, ImportTarget& target, bool afterParcels,
                                        const std::function<bool()>& settleTarget) override;

private:
    ImportGeneration m_generation;
    ImportRunLinks m_run;
};

}  // namespace veredan
