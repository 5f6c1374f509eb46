#pragma once

#include <optional>

#include "drawing/point_insertion_options.h"
#include "import/cadastral/first_generation_readers.h"
#include "import/cadastral/import_driver.h"
#include "import/cadastral/parcel_readers.h"

namespace veredan {

// The readers of second-generation and newest parcels, taking from the window
// what the first generation's take. Second generation: its own title layout,
// "Entity_Spatial" and "Number_Record", the parts of a single land use on
// copies of their own. Newest: the title fields by the definition's
// sub-paths, the first generation's geometry, the composite entries of a
// single land use on copies of their own. One object serves one import.
class LaterSchemaReaders final : public ParcelReaders {
public:
    LaterSchemaReaders(ImportGeneration generation, FirstGenerationReaderLinks links)
        : m_generation(generation), m_run(std::move(links)) {}

    bool readParcelTitleFields(ImportSession& session, const XmlNode& parcel, const XmlNode& current,
                               const ImportTarget& target) override;
    bool importParcelGeometry(ImportSession& session, const XmlNode& parcel, const ImportTarget& target,
                              bool single) override;
    bool importPartsOnSeparateTabs(ImportSession& session, const XmlNode& parcel, const ImportTarget& target) override;
    bool writeCollectedParcels(ImportSession& session, const ImportTarget& target) override;

private:
    ImportGeneration m_generation;
    ImportRunLinks m_run;
};

}  // namespace veredan
