/*
 * Runs the import of a plan's own objects from the search to the written points. The candidates go
 * to the options dialog through the import state, and the choice comes back in the same state as
 * positions in the object vectors. Once the target copy is settled, the chosen geometry
 * accumulates in the state's records and is written by a single call at the end.
 */
#include "import/cadastral/plan_objects_import.h"

#include <algorithm>

#include "import/cadastral/import_dialogs.h"
#include "import/cadastral/import_host.h"
#include "import/cadastral/import_lookups.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/parcel_geometry.h"
#include "import/cadastral/parcel_readers.h"
#include "import/cadastral/plan_objects.h"
#include "import/cadastral/plan_options_model.h"
#include "import/cadastral/schema_drivers.h"
#include "import/cadastral/selection_list.h"
#include "import/cadastral/spatial_element_reader.h"
#include "import/cadastral/target_section.h"

namespace veredan {

namespace {

// The chosen positions of a list that name one of its objects, in list order:
// a position the kept list does not have is passed over.
std::vector<std::size_t> chosenPositions(const QString& list, std::size_t count) {
    std::vector<std::size_t> positions;
    for (const QString& item : SelectionItems(list)) {
        bool ok = false;
        const long long position = item.toLongLong(&ok);
        // Text that is not a number, negative values and positions past the end are dropped: with
        // three objects, "0", "2", "5" and "x" leave 0 and 2.
        if (ok && position >= 0 && static_cast<unsigned long long>(position) < count) {
            positions.push_back(static_cast<std::size_t>(position));
        }
    }
    return positions;
}

void readObjects(ImportState& state, ImportHost& host, const std::vector<PlanObject>& objects, const QString& list,
                 const QString& status) {
    for (const std::size_t k : chosenPositions(list, objects.size())) {
        // Shows the place within this list, counted from 1, which can differ from the label: the
        // first zone after two bounds is reported as 1 though its label may be "Зона 3".
        host.showStatus(status + QString::number(k + 1));
        for (const XmlNode& spatial : objects[k].spatials) ReadSpatialElements(state, spatial, objects[k].number);
    }
}

}  // namespace

PlanImportOutcome PlanObjectsImport::importPlanObjects(ImportSession& session, ImportTarget& target,
                                                       bool afterParcels, const std::function<bool()>& settleTarget) {
    ImportState& state = session.state;
    ImportHost& host = session.host;
    const bool newest = m_generation == ImportGeneration::Newest;
    // Reset before the search, so that the early return for a plan without objects leaves no value
    // from before.
    state.bHasBlockBoundary = false;
    const CadastralPlanObjects objects = FindCadastralPlanObjects(session.document, m_generation);
    if (objects.empty()) return PlanImportOutcome::NothingFound;
    state.bHasBlockBoundary = objects.hasSpatialData;

    state.bSingleParcelChosen = false;
    state.bImportBlockBoundary = false;
    // These two fields carry the candidate labels into the dialog; after it they are read as the
    // chosen positions.
    ListPlanCandidates(objects, state.sChosenBounds, state.sChosenZones);
    host.showStatus(kPleaseWaitStatus);
    const bool confirmed = session.dialogs.chooseCadastralPlanOptions(state, host);
    state.iCandidateKind = PlanChoiceResult(state, confirmed);
    // Only the result 1 goes on. Anything else marks the import as failed, unlike the NothingFound
    // returns.
    if (state.iCandidateKind != 1) {
        state.bImportFailed = true;
        return PlanImportOutcome::Cancelled;
    }
    // Must come before the selected tab is read below, so that the copy number reflects the
    // selection as it stands after this call.
    if (!settleTarget()) return PlanImportOutcome::NothingFound;
    target.copy = std::max(1, host.selectedTabCopy());
    const bool newCopy = newest ? !IsSectionCopyEmpty(host, host.selectedTabKey(), target.copy) : afterParcels;
    // A kind held once takes the objects into the copy already there, added
    // to its points, without asking the pages for a copy they must refuse;
    // a refused copy of another kind does the same.
    if (newCopy && host.isMultiCopyKind(host.selectedKind())) AddSectionCopy(host, target.copy);

    // Cleared once here and not between objects: what was read earlier must not be written again,
    // while everything read below has to add up for the one write.
    state.pointRecords.clear();
    state.borderRecords.clear();
    state.lBorderCount = 0;
    state.lSpatialElementCount = 0;
    state.lImportedPointCount = 0;
    // The box can be ticked although "SpatialData" held no description, hence the test of the
    // node.
    if (state.bImportBlockBoundary && objects.blockSpatial) {
        host.showStatus(QStringLiteral("Импорт границы кадастрового квартала..."));
        ReadSpatialElements(state, objects.blockSpatial, objects.blockNumber);
    }
    const auto readZones = [&] {
        if (objects.hasZones) readObjects(state, host, objects.zones, state.sChosenZones, QStringLiteral("Импорт зон "));
    };
    const auto readBounds = [&] {
        if (objects.hasBounds) {
            readObjects(state, host, objects.bounds, state.sChosenBounds, QStringLiteral("Импорт границ субъектов "));
        }
    };
    // The order of reading is the order in which the records build up for the write.
    if (newest) {
        readZones();
        readBounds();
    } else {
        readBounds();
        readZones();
    }
    ParcelWriteLinks links = m_run.writeLinks(session.state);
    // A confirmed choice can still end as NothingFound when nothing gets written, for instance if
    // no object was ticked.
    const bool wrote = WriteParcelGeometry(session, target, true, links);
    return wrote ? PlanImportOutcome::Imported : PlanImportOutcome::NothingFound;
}

}  // namespace veredan
