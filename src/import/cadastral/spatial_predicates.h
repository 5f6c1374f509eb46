#pragma once

#include "platform/xml/xml_document.h"

namespace veredan {

// Tests of whether a parcel, part, contour or composite entry carries
// coordinates, for both name forms of the schemas ("Entity_Spatial" in older
// files, "EntitySpatial" in newer ones). Names are compared on the local name.

// A child of the node is named "Entity_Spatial" or "EntitySpatial".
bool HasEntitySpatialChild(const XmlNode& node);

// The parcel has such a child, or a child "Contours" has a contour that has one.
bool ParcelHasEntitySpatial(const XmlNode& parcel);
// The same test for one child of a parcel, given its local name (null for a
// node that is no element), for walks that look at each child once.
bool IsParcelCoordinatesChild(const pugi::xml_node& child, const char* localName);

// The entry of a composite parcel carries an "EntitySpatial" element: as its
// own child or as a child of one of its children.
bool EntryHasEntitySpatial(const XmlNode& entry);

// The node's parent is the given node itself. False for no node or a node
// without a parent.
bool IsParentNodeOf(const XmlNode& parent, const XmlNode& node);

}  // namespace veredan
