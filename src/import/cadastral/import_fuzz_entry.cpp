/*
 * Feeds raw bytes through the parser and then through the read-only steps of an import, discarding
 * their answers because only their return matters. Oversized or unparsable input ends early, so
 * the later steps run on a loaded document only.
 */
#include "import/cadastral/import_fuzz_entry.h"

#include <QByteArray>

#include "import/cadastral/import_lookups.h"
#include "import/cadastral/schema_dispatch.h"
#include "import/cadastral/spatial_predicates.h"
#include "import/cadastral/xml_selections.h"
#include "platform/xml/xml_document.h"

namespace veredan {

int FuzzCadastralImportBytes(const std::uint8_t* data, std::size_t size) {
    // Inputs beyond a few megabytes only test the allocator.
    constexpr std::size_t kMaxInput = 4 * 1024 * 1024;
    if (size > kMaxInput) return 0;
    XmlDocument document;
    // The size limit above also keeps this cast to a signed size in range.
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!document.loadBytes(bytes).ok()) return 0;

    XmlSelections selections(document);
    DispatchCadastralSchema(document, selections);
    for (const XmlSelectedItem& parcel : selections.select(QStringLiteral("//Parcel"))) {
        HasEntitySpatialChild(parcel.element);
        ParcelHasEntitySpatial(parcel.element);
        EntryHasEntitySpatial(parcel.element);
        IsParentNodeOf(parcel.element.parent(), parcel.element);
    }
    selections.select(QStringLiteral("//Parcel/@CadastralNumber"));
    const XmlNode top = document.documentNode();
    // Occurrences count from 0, so 1 makes the search go on past a first match, while 0 below
    // stops at the first.
    FindImportElementByPath(top, QStringLiteral("Parcels/Parcel/@CadastralNumber"), 1);
    FindImportElementByPath(top, QStringLiteral("Parcel/Area"), 0);
    return 0;
}

}  // namespace veredan
