#pragma once

#include <QString>
#include <vector>

#include "platform/xml/xml_document.h"

namespace veredan {

enum class ImportGeneration;

// One zone or subject bound of a cadastral plan: its own account number and
// the spatial descriptions of its own geometry (a zone has one, a bound one
// per "Boundary").
struct PlanObject {
    QString number;
    std::vector<XmlNode> spatials;
};

// What a cadastral plan of a territory holds beside its parcels: the block
// boundary ("SpatialData"), its zones and its subject bounds, in document order.
struct CadastralPlanObjects {
    bool hasSpatialData = false;  // the file has a "SpatialData" (the block boundary box is offered)
    XmlNode blockSpatial;         // the first spatial description of the first "SpatialData"
    QString blockNumber;          // the block's "CadastralNumber"
    bool hasZones = false;        // a "Zones" element exists
    bool hasBounds = false;       // a "Bounds" element exists
    std::vector<PlanObject> zones;
    std::vector<PlanObject> bounds;

    // None of "SpatialData", "Zones" and "Bounds": no choice is offered.
    bool empty() const { return !hasSpatialData && !hasZones && !hasBounds; }
};

// Finds the plan's objects in one walk over the document, comparing local
// names as bytes. Each zone and bound is read from its own children, so a
// missing number or a bound of several boundaries never shifts another
// object. The second generation reads only "Entity_Spatial" and the block
// number of "Cadastral_Block"; the newest also "EntitySpatial" and
// "CadastralBlock".
CadastralPlanObjects FindCadastralPlanObjects(const XmlDocument& document, ImportGeneration generation);

// The candidate labels as the options dialog takes them (selection lists):
// an account number, or "Граница " / "Зона " and the running number of the
// candidate, counted over bounds first and then zones.
void ListPlanCandidates(const CadastralPlanObjects& objects, QString& bounds, QString& zones);

}  // namespace veredan
