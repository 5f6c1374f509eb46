/*
 * Tests for coordinates at fixed depths of the pugixml tree, without searching whole subtrees. The
 * public functions unwrap an XmlNode and share one child walk, which takes the name test as a
 * function pointer. Nothing is stored, so calls may come in any order.
 */
#include "import/cadastral/spatial_predicates.h"

#include "import/cadastral/xml_names.h"

namespace veredan {
namespace {

bool isNamed(const pugi::xml_node& node, const char* name) { return IsElementWithLocalName(node, name); }

bool isEntitySpatialName(const char* localName) {
    return IsLocalName(localName, "EntitySpatial") || IsLocalName(localName, "Entity_Spatial");
}

bool isEntitySpatial(const pugi::xml_node& node) { return isEntitySpatialName(ElementLocalName(node)); }

// Stops at the first match. A node without children gives false, because the loop ends at once on
// the null child.
bool hasChildWhere(const pugi::xml_node& node, bool (*test)(const pugi::xml_node&)) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (test(child)) return true;
    }
    return false;
}

bool isNewEntitySpatial(const pugi::xml_node& node) { return isNamed(node, "EntitySpatial"); }

}  // namespace

bool HasEntitySpatialChild(const XmlNode& node) { return hasChildWhere(node.raw(), isEntitySpatial); }

bool ParcelHasEntitySpatial(const XmlNode& parcel) {
    for (pugi::xml_node child = parcel.raw().first_child(); child; child = child.next_sibling()) {
        if (IsParcelCoordinatesChild(child, ElementLocalName(child))) return true;
    }
    return false;
}

// A null localName fails both name tests. Children of "Contours" are not checked by name
// themselves, only for a spatial child.
bool IsParcelCoordinatesChild(const pugi::xml_node& child, const char* localName) {
    if (isEntitySpatialName(localName)) return true;
    if (!IsLocalName(localName, "Contours")) return false;
    for (pugi::xml_node contour = child.first_child(); contour; contour = contour.next_sibling()) {
        if (hasChildWhere(contour, isEntitySpatial)) return true;
    }
    return false;
}

// Only the newer spelling counts here, unlike the parcel tests.
bool EntryHasEntitySpatial(const XmlNode& entry) {
    for (pugi::xml_node child = entry.raw().first_child(); child; child = child.next_sibling()) {
        if (isNewEntitySpatial(child) || hasChildWhere(child, isNewEntitySpatial)) return true;
    }
    return false;
}

bool IsParentNodeOf(const XmlNode& parent, const XmlNode& node) {
    // Ruling out empty nodes first means a node without a parent cannot match an empty parent.
    if (!parent || !node) return false;
    return node.parent() == parent;
}

}  // namespace veredan
