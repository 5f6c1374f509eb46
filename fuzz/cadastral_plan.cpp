// A cadastral plan of a territory on hostile input: the plan's own objects
// (block boundary, zones, subject bounds) found for both later generations,
// listed as the options dialog offers them and read into rings; the parcel
// list for both targets, whole and cancelled part way. A list that does not
// match what was found, or a listed index without its parcel, stops the run.
#include <cstdlib>

#include "common/contour_geometry.h"
#include "fuzz_input.h"
#include "import/cadastral/import_driver.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/parcel_candidates.h"
#include "import/cadastral/plan_objects.h"
#include "import/cadastral/selection_list.h"
#include "import/cadastral/spatial_element_reader.h"
#include "import/cadastral/xml_selections.h"
#include "platform/long_work.h"
#include "platform/xml/xml_document.h"

namespace {

using namespace veredan;

void require(bool condition) {
    if (!condition) std::abort();
}

// Progress that presses Cancel after a number of reports.
class CancelAfter final : public WorkProgress {
public:
    explicit CancelAfter(int reports) : m_left(reports) {}
    void beginStage(const QString&, qint64) override {}
    void advance(qint64) override { --m_left; }
    bool cancelRequested() const override { return m_left <= 0; }

private:
    int m_left;
};

void readPlanObjects(const XmlDocument& document, ImportGeneration generation) {
    const CadastralPlanObjects objects = FindCadastralPlanObjects(document, generation);
    QString bounds, zones;
    ListPlanCandidates(objects, bounds, zones);
    require(SelectionItems(bounds).size() == qsizetype(objects.bounds.size()));
    require(SelectionItems(zones).size() == qsizetype(objects.zones.size()));
    ImportState state;
    state.bImportToGraphic = true;
    ReadSpatialElements(state, objects.blockSpatial, objects.blockNumber);
    for (const auto* list : {&objects.zones, &objects.bounds}) {
        for (const PlanObject& object : *list) {
            for (const XmlNode& spatial : object.spatials) ReadSpatialElements(state, spatial, object.number);
        }
    }
    ListContourStarts(state.pointRecords, state.lContourStarts);
    NormalizeContours(state.pointRecords, state.lContourStarts, {true, true}, state.bContoursReversed);
}

void listParcels(const XmlDocument& document, int cancelAfter) {
    for (const bool graphic : {true, false}) {
        XmlSelections selections(document);
        CancelAfter progress(cancelAfter);
        const ParcelCandidates cancelled = ListParcelCandidates(selections, graphic, &progress);
        require(!cancelled.cancelled || cancelled.list.isEmpty());
        const ParcelCandidates whole = ListParcelCandidates(selections, graphic);
        require(!whole.cancelled);
        for (const QString& item : SelectionItems(whole.list)) {
            const long long index = ParcelCandidateIndexText(item).toLongLong();
            require(!ParcelByIndex(selections, index).element.isNull());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1024 * 1024) return 0;
    XmlDocument document;
    if (!document.loadBytes(fuzz::bytesOf(data, size)).ok()) return 0;
    readPlanObjects(document, ImportGeneration::Newest);
    readPlanObjects(document, ImportGeneration::Second);
    listParcels(document, size > 0 ? data[0] % 4 : 0);
    return 0;
}
