/*
 * Collects what a cadastral plan holds beside its parcels in one pass and turns it into labels the
 * user can choose from. A PlanWalk goes through the elements in document order and gathers its
 * findings in its own members, with a fresh walk for each call of FindCadastralPlanObjects.
 * ListPlanCandidates then adds one label per object in vector order, so a position in a list is
 * also an index into its vector. The import relies on that when it looks up the chosen objects.
 */
#include "import/cadastral/plan_objects.h"

#include <cstring>

#include "import/cadastral/import_driver.h"
#include "import/cadastral/selection_list.h"
#include "import/cadastral/xml_names.h"

namespace veredan {

namespace {

bool named(const pugi::xml_node& node, const char* wanted) { return IsElementWithLocalName(node, wanted); }

class PlanWalk {
public:
    explicit PlanWalk(ImportGeneration generation) : m_newest(generation == ImportGeneration::Newest) {}

    CadastralPlanObjects run(const XmlDocument& document);

private:
    bool isSpatial(const pugi::xml_node& node) const {
        return named(node, "Entity_Spatial") || (m_newest && named(node, "EntitySpatial"));
    }
    pugi::xml_node firstSpatialChild(const pugi::xml_node& node) const {
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (isSpatial(child)) return child;
        }
        return {};
    }
    // Looks at direct children only and stops at the first match. Without one the number is empty,
    // and the object later gets a numbered label instead.
    static QString accountNumber(const pugi::xml_node& object) {
        for (pugi::xml_node child = object.first_child(); child; child = child.next_sibling()) {
            if (named(child, "AccountNumber")) return XmlNode(child).text();
        }
        return {};
    }
    // A zone without a spatial description is still returned, with no spatials, so it keeps its
    // place among the candidates.
    PlanObject zone(const pugi::xml_node& node) const {
        PlanObject object{accountNumber(node), {}};
        if (const pugi::xml_node spatial = firstSpatialChild(node)) object.spatials.emplace_back(spatial);
        return object;
    }
    PlanObject bound(const pugi::xml_node& node) const;
    void visit(const pugi::xml_node& node);

    bool m_newest;
    CadastralPlanObjects m_objects;
    bool m_blockSeen = false;
    QString m_otherBlockNumber;
    bool m_otherBlockSeen = false;
};

PlanObject PlanWalk::bound(const pugi::xml_node& node) const {
    PlanObject object{accountNumber(node), {}};
    // Each "Boundary" gives at most one spatial: three boundaries, one of them without a
    // description, yield two entries under the same number.
    for (pugi::xml_node boundaries = node.first_child(); boundaries; boundaries = boundaries.next_sibling()) {
        if (!named(boundaries, "Boundaries")) continue;
        for (pugi::xml_node boundary = boundaries.first_child(); boundary; boundary = boundary.next_sibling()) {
            if (!named(boundary, "Boundary")) continue;
            if (const pugi::xml_node spatial = firstSpatialChild(boundary)) object.spatials.emplace_back(spatial);
        }
    }
    return object;
}

void PlanWalk::visit(const pugi::xml_node& node) {
    const char* name = LocalNameBytes(node);
    switch (name[0]) {
    case 'S':
        // The first "SpatialData" settles the block boundary even if it holds no description;
        // blockSpatial is then a null node that the import has to test.
        if (!m_objects.hasSpatialData && std::strcmp(name, "SpatialData") == 0) {
            m_objects.hasSpatialData = true;
            m_objects.blockSpatial = XmlNode(firstSpatialChild(node));
        }
        break;
    case 'C':
        // A flag marks the first block rather than a filled number, because its attribute may be
        // missing and a later block must not step in.
        if (!m_blockSeen && std::strcmp(name, "Cadastral_Block") == 0) {
            m_blockSeen = true;
            m_objects.blockNumber = XmlNode(node).attribute(QStringLiteral("CadastralNumber")).value_or(QString());
        } else if (m_newest && !m_otherBlockSeen && std::strcmp(name, "CadastralBlock") == 0) {
            m_otherBlockSeen = true;
            m_otherBlockNumber = XmlNode(node).attribute(QStringLiteral("CadastralNumber")).value_or(QString());
        }
        break;
    case 'Z':
        if (std::strcmp(name, "Zone") == 0) m_objects.zones.push_back(zone(node));
        if (std::strcmp(name, "Zones") == 0) m_objects.hasZones = true;
        break;
    case 'B':
        if (std::strcmp(name, "Bound") == 0) m_objects.bounds.push_back(bound(node));
        if (std::strcmp(name, "Bounds") == 0) m_objects.hasBounds = true;
        break;
    default:
        break;
    }
}

CadastralPlanObjects PlanWalk::run(const XmlDocument& document) {
    const pugi::xml_node top = document.documentNode().raw();
    pugi::xml_node node = top.first_child();
    // Depth first without recursion: go down if there is a child, else climb until a node has a
    // next sibling. If a holds b and c, the visits are a, b, c; the climb then reaches the
    // document node, which ends the walk.
    while (node) {
        if (node.type() == pugi::node_element) visit(node);
        if (pugi::xml_node child = node.first_child(); child && node.type() == pugi::node_element) {
            node = child;
            continue;
        }
        while (node && node != top && !node.next_sibling()) node = node.parent();
        if (!node || node == top) break;
        node = node.next_sibling();
    }
    // The other spelling is only a fallback, applied after the walk so that the order of the two
    // elements in the document does not matter.
    if (m_objects.blockNumber.isEmpty()) m_objects.blockNumber = m_otherBlockNumber;
    // The move empties the walk's results, so one PlanWalk is good for a single run.
    return std::move(m_objects);
}

// The counter also advances for objects that have their own number, and the caller carries it from
// bounds to zones. Bounds "A" and unnumbered, then an unnumbered zone, give "A", "Граница 2" and
// "Зона 3".
void appendLabels(const std::vector<PlanObject>& objects, const QString& prefix, long long& running, QString& list) {
    for (const PlanObject& object : objects) {
        ++running;
        // A number holding the list separator would split into two candidates.
        QString label = object.number.isEmpty() ? prefix + QString::number(running) : object.number;
        AppendSelectionItem(list, SelectionItemText(label));
    }
}

}  // namespace

CadastralPlanObjects FindCadastralPlanObjects(const XmlDocument& document, ImportGeneration generation) {
    return PlanWalk(generation).run(document);
}

void ListPlanCandidates(const CadastralPlanObjects& objects, QString& bounds, QString& zones) {
    bounds.clear();
    zones.clear();
    long long running = 0;
    appendLabels(objects.bounds, QStringLiteral("Граница "), running, bounds);
    appendLabels(objects.zones, QStringLiteral("Зона "), running, zones);
}

}  // namespace veredan
