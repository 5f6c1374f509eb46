#pragma once

namespace veredan {

struct ImportSession;
struct ImportTarget;

// What the import of a cadastral plan's own objects (block boundary, subject
// bounds, zones) ended with.
enum class PlanImportOutcome {
    Imported,     // something of the plan went into the target
    NothingFound, // the file holds no plan objects
    Cancelled,    // the user cancelled the plan's options; bImportFailed is set
};

// The import of a cadastral plan's objects, which the later-generation
// drivers run after the parcels or, when none was chosen, instead of them.
// afterParcels: parcels were imported in this run, so a filled copy is not
// written over (the plan goes to a new copy when the main window gives one).
// The target's copy follows the copy the plan was written into.
class CadastralPlanImport {
public:
    virtual ~CadastralPlanImport() = default;
    virtual PlanImportOutcome importPlanObjects(ImportSession& session, ImportTarget& target, bool afterParcels) = 0;
};

}  // namespace veredan
