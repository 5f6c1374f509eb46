#pragma once

#include <QString>

namespace veredan {

// The local name of the root element a structured field of that kind holds:
// "Document" for the document kinds, "Location" or "Address" for the address
// kinds, otherwise the kind itself.
QString expectedStructureRoot(const QString& structureKind);

// Whether a structured field's XML text still has the structure of its kind:
// the schema's prefixes declared (AddPlaceholderNamespaces), "<ENTER>" read
// as a line break, the text is one well-formed XML document whose every
// prefix is declared, and its root element has the expected local name.
bool isStructureOfKind(const QString& value, const QString& structureKind);

}  // namespace veredan
