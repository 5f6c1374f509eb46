/*
 * Passes the shared driver's reader calls on to the functions that do the work, giving those that
 * write points one set of insertion options per run through the import state.
 */
#include "import/cadastral/first_generation_readers.h"

#include "import/cadastral/import_host.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/parcel_geometry.h"
#include "import/cadastral/parcel_title_fields.h"
#include "import/cadastral/schema_drivers.h"
#include "platform/xml/xml_document.h"

namespace veredan {

ParcelWriteLinks ImportRunLinks::writeLinks(ImportState& state) {
    // An empty std::function throws when called, hence the test before asking. With three parcels
    // the source is called once, and the later calls find the state filled.
    if (!state.runOptions) state.runOptions = m_links.runOptions ? m_links.runOptions() : PointInsertionOptions{};
    return ParcelWriteLinks{*state.runOptions, m_links.styles, m_links.pointNumbers, m_links.pictures, m_links.gridUpdating};
}

// When several parcels share one copy, the driver passes the main parcel first and the current one
// second; only the first is read here.
bool FirstGenerationReaders::readParcelTitleFields(ImportSession& session, const XmlNode& parcel, const XmlNode&,
                                                   const ImportTarget&) {
    return ReadParcelTitleFields(session.host, session.state, session.document.rootElement(), parcel);
}

bool FirstGenerationReaders::importParcelGeometry(ImportSession& session, const XmlNode& parcel,
                                                  const ImportTarget& target, bool single) {
    ParcelWriteLinks links = m_run.writeLinks(session.state);
    return ImportParcelGeometry(session, parcel, target, single, links);
}

bool FirstGenerationReaders::importPartsOnSeparateTabs(ImportSession& session, const XmlNode& parcel,
                                                       const ImportTarget& target) {
    ParcelWriteLinks links = m_run.writeLinks(session.state);
    return ImportPartsOnSeparateTabs(session, parcel, target, links);
}

// Takes no parcel because the driver has already gathered the points in the session's state.
bool FirstGenerationReaders::writeCollectedParcels(ImportSession& session, const ImportTarget& target) {
    ParcelWriteLinks links = m_run.writeLinks(session.state);
    return WriteCollectedParcels(session, target, links);
}

}  // namespace veredan
