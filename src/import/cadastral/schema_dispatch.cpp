#include "import/cadastral/schema_dispatch.h"

#include <array>

#include "import/cadastral/xml_names.h"
#include "import/cadastral/xml_selections.h"
#include "platform/xml/xml_document.h"

namespace veredan {
namespace {

// A root whose generation its version decides.
struct VersionedRoot {
    const char* name;
    int kind;
    const char* firstGenerationVersion;   // on its eDocument child
    const char* secondGenerationVersion;  // on the root itself
};

constexpr std::array<VersionedRoot, 3> kVersionedRoots{{
    {"Region_Cadastr", 0, "07", "08"},
    {"Region_Cadastr_Vidimus_KV", 1, "04", "05"},
    {"Region_Cadastr_Vidimus_KP", 2, "03", "04"},
}};

SchemaDispatch byVersion(const VersionedRoot& root, XmlSelections& selections) {
    const QString rootName = QString::fromUtf8(root.name);
    // An eDocument child decides alone, even when the root carries a version too.
    const XmlSelectedItem eDocument = selections.first(rootName + QStringLiteral("/eDocument"));
    if (eDocument.element) {
        const bool first = eDocument.element.attribute(QStringLiteral("Version")) ==
                           QString::fromUtf8(root.firstGenerationVersion);
        return {first ? SchemaRoute::FirstGeneration : SchemaRoute::VersionUnknown, root.kind};
    }
    const XmlSelectedItem rootItem = selections.first(rootName);
    if (!rootItem.element) return {SchemaRoute::NoPackage, root.kind};
    const bool second =
        rootItem.element.attribute(QStringLiteral("Version")) == QString::fromUtf8(root.secondGenerationVersion);
    return {second ? SchemaRoute::SecondGeneration : SchemaRoute::VersionUnknown, root.kind};
}

}  // namespace

SchemaDispatch DispatchCadastralSchema(const XmlDocument& document, XmlSelections& selections) {
    // The root's local name decides, whatever prefix or default namespace
    // the file binds it to.
    const XmlNode root = document.rootElement();
    const char* name = root ? LocalNameBytes(root.raw()) : "";
    if (qstrcmp(name, "UkrainianCadastralExchangeFile") == 0) return {SchemaRoute::ExchangeFile, 0};
    if (qstrcmp(name, "Ground_Rating") == 0) return {SchemaRoute::GroundRating, 0};
    for (const VersionedRoot& versioned : kVersionedRoots) {
        if (qstrcmp(name, versioned.name) == 0) return byVersion(versioned, selections);
    }
    return {SchemaRoute::Newest, 0};
}

}  // namespace veredan
