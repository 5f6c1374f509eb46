#pragma once

#include <functional>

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
//
// settleTarget carries out what the user answered about data already in the
// target (clear the table or the copy, add a copy): the import calls it once
// its own options are confirmed and before it writes anything, so that a
// cancel leaves the document as it was. It answers false when the target
// could not be settled (a copy refused); the import then writes nothing and
// answers NothingFound. After parcels the target is settled already and it
// answers true.
class CadastralPlanImport {
public:
    virtual ~CadastralPlanImport() = default;
    virtual PlanImportOutcome importPlanObjects(ImportSession& session, ImportTarget& target, bool afterParcels,
                                                const std::function<bool()>& settleTarget) = 0;
};

}  // namespace veredan
