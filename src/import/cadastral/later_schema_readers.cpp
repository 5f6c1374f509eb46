/*
 * Routes each step of a second-generation or newest parcel import to a shared import function,
 * with the generation kept in m_generation deciding which function runs and which layout and
 * element names it gets. No points or titles are kept here: they pass through the session's state,
 * and the geometry, parts and write steps also get links built from m_run for that call.
 */
#include "import/cadastral/later_schema_readers.h"

#include "import/cadastral/composite_parcel.h"
#include "import/cadastral/import_host.h"
#include "import/cadastral/parcel_geometry.h"
#include "import/cadastral/parcel_title_fields.h"
#include "import/cadastral/schema_drivers.h"
#include "import/cadastral/title_fields_2015.h"
#include "platform/xml/xml_document.h"

namespace veredan {

namespace {

// Second generation: only "Entity_Spatial", record numbers in "Number_Record".
ParcelSchemaNames secondGenerationNames(const TitleFieldLayout& layout) {
    // The names hold the layout by address, so the caller keeps it in a local variable until the
    // import call returns; a temporary passed here would leave the pointer dangling.
    return {QStringLiteral("Entity_Spatial"), QString(), QStringLiteral("Number_Record"), QString(), &layout};
}

}  // namespace

bool LaterSchemaReaders::readParcelTitleFields(ImportSession& session, const XmlNode& parcel, const XmlNode&,
                                               const ImportTarget&) {
    const XmlNode root = session.document.rootElement();
    if (m_generation == ImportGeneration::Newest) return ReadParcelTitleFields2015(session.host, session.state, root, parcel);
    const TitleFieldLayout layout = m_generation == ImportGeneration::Second
                                        ? SecondGenerationTitleLayout(session.host.definition())
                                        : FirstGenerationTitleLayout(session.host.definition());
    return ReadParcelTitleFields(session.host, session.state, root, parcel, QString(), XmlNode(), &layout);
}

bool LaterSchemaReaders::importParcelGeometry(ImportSession& session, const XmlNode& parcel, const ImportTarget& target,
                                              bool single) {
    ParcelWriteLinks links = m_run.writeLinks(session.state);
    // First and Newest both go on with the default element names; Second needs its own names and
    // layout, built below.
    if (m_generation != ImportGeneration::Second) return ImportParcelGeometry(session, parcel, target, single, links);
    const TitleFieldLayout layout = SecondGenerationTitleLayout(session.host.definition());
    return ImportParcelGeometry(session, parcel, target, single, links, secondGenerationNames(layout));
}

bool LaterSchemaReaders::importPartsOnSeparateTabs(ImportSession& session, const XmlNode& parcel,
                                                   const ImportTarget& target) {
    ParcelWriteLinks links = m_run.writeLinks(session.state);
    if (m_generation == ImportGeneration::Newest) {
        // The target arrives const, so the composite import works on a copy and a copy number it
        // changes there does not reach the caller's target.
        ImportTarget entries = target;
        return ImportCompositeParcel(session, parcel, entries, links);
    }
    if (m_generation == ImportGeneration::First) return ImportPartsOnSeparateTabs(session, parcel, target, links);
    const TitleFieldLayout layout = SecondGenerationTitleLayout(session.host.definition());
    return ImportPartsOnSeparateTabs(session, parcel, target, links, secondGenerationNames(layout));
}

bool LaterSchemaReaders::writeCollectedParcels(ImportSession& session, const ImportTarget& target) {
    ParcelWriteLinks links = m_run.writeLinks(session.state);
    return WriteCollectedParcels(session, target, links);
}

}  // namespace veredan
