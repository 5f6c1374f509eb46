#pragma once

#include <QString>

#include "platform/xml/xml_document.h"

namespace veredan {

struct ImportState;

// Reads one spatial description ("Entity_Spatial" or "EntitySpatial") of a
// cadastral file: every ring ("Spatial_Element"/"SpatialElement", its index
// being its position among the node's children) with the Ordinate points of
// its units, each ring closed on its first point. The points, designated by
// contourName, go to spatialPointRecords and are appended to the parcel's
// pointRecords behind the lImportedPointCount points already read. For a
// target that is not graphic the node's "Borders" are read as well and the
// element count advances. Names compare by local name; both name forms of the
// schemas are read. An Ordinate without a readable X or Y is left out and
// counted in lSkippedOrdinates.
void ReadSpatialElements(ImportState& state, const XmlNode& spatialNode, const QString& contourName);

// The message after an import that left out points without coordinates.
QString SkippedOrdinatesMessage(int count);

// True for "Entity_Spatial" and "EntitySpatial".
bool IsEntitySpatialName(const QString& localName);

// The first child element of node whose local name is one of the two names.
XmlNode FirstChildNamed(const XmlNode& node, const QString& name, const QString& otherName = QString());

}  // namespace veredan
