#pragma once

#include "platform/xml/xml_document.h"

namespace veredan {

struct ImportSession;
struct ImportTargets;

// Where a parcel's data goes: the target's kind index in ImportTargets and
// the section copy.
struct ImportTarget {
    const ImportTargets& targets;
    int kindIndex = -1;
    int copy = 1;
};

// The readers a driver hands each chosen parcel to. Each answers whether it
// wrote anything into the document.
class ParcelReaders {
public:
    virtual ~ParcelReaders() = default;
    // The title fields of the target copy from a parcel; `current` is the
    // parcel being imported when the fields come from the main parcel.
    virtual bool readParcelTitleFields(ImportSession& session, const XmlNode& parcel, const XmlNode& current,
                                       const ImportTarget& target) = 0;
    // The parcel's coordinates into the points table of a graphic target;
    // single: the parcel is imported alone.
    virtual bool importParcelGeometry(ImportSession& session, const XmlNode& parcel, const ImportTarget& target,
                                      bool single) = 0;
    // The parts of a single land use, each on a section copy of its own.
    virtual bool importPartsOnSeparateTabs(ImportSession& session, const XmlNode& parcel,
                                           const ImportTarget& target) = 0;
    // Numbers and writes the points gathered while bCollectParcelPoints was
    // raised, in one go; answers whether a table changed.
    virtual bool writeCollectedParcels(ImportSession&, const ImportTarget&) { return false; }
};

// Readers that read nothing, until the parcel readers are plugged in.
class NoParcelReaders final : public ParcelReaders {
public:
    bool readParcelTitleFields(ImportSession&, const XmlNode&, const XmlNode&, const ImportTarget&) override {
        return false;
    }
    bool importParcelGeometry(ImportSession&, const XmlNode&, const ImportTarget&, bool) override { return false; }
    bool importPartsOnSeparateTabs(ImportSession&, const XmlNode&, const ImportTarget&) override { return false; }
};

}  // namespace veredan
