#pragma once

#include <functional>
#include <optional>

#include "drawing/point_insertion_options.h"
#include "import/cadastral/parcel_readers.h"

namespace veredan {

class DocumentPointNumbers;
class GridUpdateFlag;
struct NewPointStyles;
struct StyleImageLists;

// What the first-generation readers take from the window for one import.
struct FirstGenerationReaderLinks {
    // The insertion options of the run, asked for once the dialog was
    // confirmed; the numbering carries its start number from parcel to parcel.
    std::function<PointInsertionOptions()> runOptions;
    const NewPointStyles& styles;
    const DocumentPointNumbers& pointNumbers;
    const StyleImageLists& pictures;
    GridUpdateFlag& gridUpdating;
};

struct ParcelWriteLinks;

struct ImportState;

// The links of one import run as the point writers take them. The insertion
// options are asked for on first use and kept in the run's state, so every
// reader and writer of the run shares one numbering; without a source they
// are the defaults.
class ImportRunLinks {
public:
    explicit ImportRunLinks(FirstGenerationReaderLinks links) : m_links(std::move(links)) {}
    ParcelWriteLinks writeLinks(ImportState& state);

private:
    FirstGenerationReaderLinks m_links;
};

// The readers of first-generation parcels: title fields, geometry and parts
// on copies of their own. One object serves one import.
class FirstGenerationReaders final : public ParcelReaders {
public:
    explicit FirstGenerationReaders(FirstGenerationReaderLinks links) : m_run(std::move(links)) {}

    bool readParcelTitleFields(ImportSession& session, const XmlNode& parcel, const XmlNode& current,
                               const ImportTarget& target) override;
    bool importParcelGeometry(ImportSession& session, const XmlNode& parcel, const ImportTarget& target,
                              bool single) override;
    bool importPartsOnSeparateTabs(ImportSession& session, const XmlNode& parcel, const ImportTarget& target) override;
    bool writeCollectedParcels(ImportSession& session, const ImportTarget& target) override;

private:
    ImportRunLinks m_run;
};

}  // namespace veredan
