#include "import/cadastral/parcel_candidates.h"

#include "import/cadastral/import_dialogs.h"
#include "import/cadastral/import_host.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/schema_drivers.h"
#include "import/cadastral/selection_list.h"
#include "import/cadastral/single_land_use.h"
#include "import/cadastral/spatial_predicates.h"
#include "import/cadastral/xml_selections.h"
#include "platform/prompts.h"

namespace veredan {

namespace {

const QString kWaitStatus = QStringLiteral("Подождите...");

QString cadastralNumberOf(const XmlNode& parcel) {
    return parcel.attribute(QStringLiteral("CadastralNumber")).value_or(QString());
}

bool anyChild(const XmlNode& node, bool (*test)(const XmlNode&)) {
    for (XmlNode child = node.firstChild(); child; child = child.nextSibling()) {
        if (child.isElement() && test(child)) return true;
    }
    return false;
}

// Whether a parcel is offered, and whether it has parts at all (other
// targets) or parts with coordinates (graphic target).
struct ParcelOffer {
    bool offered = false;
    bool hasParts = false;
};

ParcelOffer judgeParcel(const XmlNode& parcel, bool toGraphic) {
    ParcelOffer offer;
    bool geometry = !toGraphic || ParcelHasEntitySpatial(parcel);
    for (XmlNode child = parcel.firstChild(); child; child = child.nextSibling()) {
        if (!child.isElement()) continue;
        const QString name = child.localName();
        if (name == QLatin1String("SubParcels")) {
            if (!toGraphic || anyChild(child, HasEntitySpatialChild)) {
                offer.hasParts = true;
                geometry = true;
            }
        } else if (toGraphic && name == QLatin1String("CompositionEZ")) {
            if (anyChild(child, EntryHasEntitySpatial)) geometry = true;
        }
    }
    offer.offered = geometry;
    return offer;
}

}  // namespace

ParcelCandidates ListParcelCandidates(XmlSelections& selections, bool toGraphic) {
    ParcelCandidates candidates;
    long long listed = 0;
    const std::vector<XmlSelectedItem>& parcels = selections.select(kParcelPath);
    for (std::size_t i = 0; i < parcels.size(); ++i) {
        const XmlNode& parcel = parcels[i].element;
        const ParcelOffer offer = judgeParcel(parcel, toGraphic);
        if (offer.hasParts) candidates.partsAvailable = true;
        if (!offer.offered) continue;
        ++listed;
        QString label = cadastralNumberOf(parcel);
        if (label.isEmpty()) label = QStringLiteral("ЗУ") + QString::number(listed);
        if (IsSingleLandUseParcel(parcel)) label.prepend(QStringLiteral("(ЕЗП) "));
        AppendSelectionItem(candidates.list, ParcelCandidateItem(label, static_cast<long long>(i)));
    }
    const long long base = static_cast<long long>(parcels.size());
    const std::vector<XmlSelectedItem>& offspring = selections.select(kOffspringParcelPath);
    for (std::size_t k = 0; k < offspring.size(); ++k) {
        const XmlNode& parcel = offspring[k].element;
        if (toGraphic && !ParcelHasEntitySpatial(parcel)) continue;
        ++listed;
        QString label = cadastralNumberOf(parcel);
        if (label.isEmpty()) label = QStringLiteral("ЗУ Потомок") + QString::number(listed);
        AppendSelectionItem(candidates.list, ParcelCandidateItem(label, base + static_cast<long long>(k)));
    }
    return candidates;
}

int ChooseParcels(ImportSession& session) {
    ImportState& state = session.state;
    state.bSingleParcelChosen = false;
    state.bChoosingParts = false;
    state.sChosenParcels.clear();
    state.bPartsAvailable = false;
    session.host.showStatus(kWaitStatus);

    const ParcelCandidates candidates = ListParcelCandidates(session.selections, state.bImportToGraphic);
    state.sChosenParcels = candidates.list;
    state.bPartsAvailable = candidates.partsAvailable;
    if (state.sChosenParcels.isEmpty()) {
        session.prompts.warn(state.bImportToGraphic ? kNoCoordinatesMessage : kNoImportDataMessage);
        return 2;
    }
    const bool confirmed = session.dialogs.chooseParcels(state, session.host);
    if (!confirmed || state.sChosenParcels.isEmpty()) return 2;
    if (SelectionHasOneItem(state.sChosenParcels)) {
        state.bSingleParcelChosen = true;
        return 0;
    }
    return 1;
}

ParcelAtIndex ParcelByIndex(XmlSelections& selections, long long index) {
    if (index < 0) return {};
    const long long parcels = selections.count(kParcelPath);
    if (index < parcels) return {selections.item(kParcelPath, index).element, false};
    const XmlNode offspring = selections.item(kOffspringParcelPath, index - parcels).element;
    return {offspring, !offspring.isNull()};
}

}  // namespace veredan
