#include "import/cadastral/parcel_candidates.h"

#include "import/cadastral/import_dialogs.h"
#include "import/cadastral/import_host.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/schema_drivers.h"
#include "import/cadastral/selection_list.h"
#include "import/cadastral/single_land_use.h"
#include "import/cadastral/spatial_predicates.h"
#include "import/cadastral/xml_names.h"
#include "import/cadastral/xml_selections.h"
#include "platform/long_work.h"
#include "platform/prompts.h"
#include "platform/xml/xml_element_walk.h"

namespace veredan {

namespace {

const QString kWaitStatus = QStringLiteral("Подождите...");
const QString kListingStageText = QStringLiteral("Составление списка участков...");

// Progress and Cancel are looked at once per this many elements walked.
constexpr std::size_t kElementsBetweenChecks = 4096;

bool anyChild(const pugi::xml_node& node, bool (*test)(const XmlNode&)) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && test(XmlNode(child))) return true;
    }
    return false;
}

// Whether a parcel is offered, and whether it has parts at all (other
// targets) or parts with coordinates (graphic target).
struct ParcelOffer {
    bool offered = false;
    bool hasParts = false;
};

// One look at each child of the parcel: its own coordinates, its parts and
// the entries of a composite parcel.
ParcelOffer judgeParcel(const pugi::xml_node& parcel, bool toGraphic) {
    ParcelOffer offer;
    bool geometry = !toGraphic;
    for (pugi::xml_node child = parcel.first_child(); child; child = child.next_sibling()) {
        const char* name = ElementLocalName(child);
        if (!name) continue;
        if (IsLocalName(name, "SubParcels")) {
            if (!toGraphic || anyChild(child, HasEntitySpatialChild)) {
                offer.hasParts = true;
                geometry = true;
            }
        } else if (toGraphic && IsLocalName(name, "CompositionEZ")) {
            if (anyChild(child, EntryHasEntitySpatial)) geometry = true;
        } else if (!geometry && IsParcelCoordinatesChild(child, name)) {
            geometry = true;
        }
    }
    offer.offered = geometry;
    return offer;
}

// A parcel offered as a candidate: its index in its own list, its
// "CadastralNumber" as the parser's bytes (null without one) and whether it
// is a single land use.
struct OfferedParcel {
    std::size_t index = 0;
    const char* number = nullptr;
    bool singleLandUse = false;
};

// The elements "//Parcel" and "//OffspringParcel" select, each list in
// document order, and those offered.
struct ParcelElements {
    std::vector<XmlSelectedItem> parcels;
    std::vector<XmlSelectedItem> offspring;
    std::vector<OfferedParcel> offeredParcels;
    std::vector<OfferedParcel> offeredOffspring;
    bool partsAvailable = false;
    bool cancelled = false;
};

// One walk of the whole file that finds the parcels and judges each one as
// it is met, while its nodes are fresh in memory.
class ParcelElementWalker {
public:
    ParcelElementWalker(ParcelElements& found, bool toGraphic, WorkProgress* progress)
        : m_found(found), m_toGraphic(toGraphic), m_progress(progress) {}

    // Looks at one element; false once Cancel was pressed.
    bool visit(const pugi::xml_node& element) {
        if (m_progress && --m_untilCheck == 0 && !checkProgress()) return false;
        // Local names: a file may bind its namespace to any prefix.
        const char* name = LocalNameBytes(element);
        if (IsLocalName(name, "Parcel")) {
            const ParcelOffer offer = judgeParcel(element, m_toGraphic);
            if (offer.hasParts) m_found.partsAvailable = true;
            if (offer.offered) {
                m_found.offeredParcels.push_back(
                    {m_found.parcels.size(), numberOf(element), IsSingleLandUseParcel(XmlNode(element))});
            }
            m_found.parcels.push_back({XmlNode(element), {}, false});
        } else if (IsLocalName(name, "OffspringParcel")) {
            if (!m_toGraphic || ParcelHasEntitySpatial(XmlNode(element))) {
                m_found.offeredOffspring.push_back({m_found.offspring.size(), numberOf(element), false});
            }
            m_found.offspring.push_back({XmlNode(element), {}, false});
        }
        return true;
    }

private:
    // The first attribute of that name, as XmlNode::attribute finds it.
    static const char* numberOf(const pugi::xml_node& parcel) {
        const pugi::xml_attribute number = parcel.attribute("CadastralNumber");
        return number ? number.value() : nullptr;
    }

    bool checkProgress() {
        m_untilCheck = kElementsBetweenChecks;
        m_progress->advance(qint64(m_found.parcels.size() + m_found.offspring.size()));
        if (!m_progress->cancelRequested()) return true;
        m_found.cancelled = true;
        return false;
    }

    ParcelElements& m_found;
    bool m_toGraphic;
    WorkProgress* m_progress;
    std::size_t m_untilCheck = kElementsBetweenChecks;
};

// Appends the text of a number from the file: plain ASCII as it stands,
// anything else decoded as every text of the document is.
void appendNumberText(QString& label, const char* number) {
    std::size_t length = 0;
    bool ascii = true;
    for (; number[length] != '\0'; ++length) {
        if (static_cast<unsigned char>(number[length]) >= 0x80) ascii = false;
    }
    if (ascii) {
        label += QLatin1StringView(number, qsizetype(length));
    } else {
        label += xmlTextFromUtf8(QByteArray::fromRawData(number, qsizetype(length)));
    }
}

// Appends the offered parcels of one kind to the list. Each label is the
// parcel's number, or the kind's word and the running count of candidates
// when it has none, after "(ЕЗП) " for a single land use; each index runs on
// from base.
void appendCandidates(QString& list, const std::vector<OfferedParcel>& offered, const QString& unnamed,
                      long long base, long long& listed) {
    QString label;  // one buffer for every label
    for (const OfferedParcel& parcel : offered) {
        ++listed;
        label.truncate(0);
        if (parcel.singleLandUse) label += QStringLiteral("(ЕЗП) ");
        if (parcel.number && parcel.number[0] != '\0') {
            appendNumberText(label, parcel.number);
        } else {
            label += unnamed;
            label += QString::number(listed);
        }
        AppendParcelCandidateItem(list, label, base + static_cast<long long>(parcel.index));
    }
}

}  // namespace

ParcelCandidates ListParcelCandidates(XmlSelections& selections, bool toGraphic, WorkProgress* progress) {
    ParcelCandidates candidates;
    if (progress) progress->beginStage(kListingStageText, 0);
    ParcelElements found;
    ParcelElementWalker walker(found, toGraphic, progress);
    ForEachXmlElement(selections.document().documentNode().raw(),
                      [&walker](const pugi::xml_node& element, std::size_t) { return walker.visit(element); });
    if (found.cancelled) {
        candidates.cancelled = true;
        return candidates;
    }
    candidates.partsAvailable = found.partsAvailable;
    long long listed = 0;
    appendCandidates(candidates.list, found.offeredParcels, QStringLiteral("ЗУ"), 0, listed);
    appendCandidates(candidates.list, found.offeredOffspring, QStringLiteral("ЗУ Потомок"),
                     static_cast<long long>(found.parcels.size()), listed);
    selections.keep(kParcelPath, std::move(found.parcels));
    selections.keep(kOffspringParcelPath, std::move(found.offspring));
    if (progress) progress->advance(listed);
    return candidates;
}

int ChooseParcels(ImportSession& session) {
    ImportState& state = session.state;
    state.bSingleParcelChosen = false;
    state.bChoosingParts = false;
    state.sChosenParcels.clear();
    state.bPartsAvailable = false;
    session.host.showStatus(kWaitStatus);

    ParcelCandidates candidates;
    const auto list = [&](WorkProgress& progress) {
        candidates = ListParcelCandidates(session.selections, state.bImportToGraphic, &progress);
    };
    GivenOrInlineRunner runner(session.longWork);
    if (!runner.run(list) || candidates.cancelled) {
        state.bListingCancelled = true;
        return 2;
    }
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
