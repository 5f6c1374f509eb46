#pragma once

#include <QString>

namespace veredan {

// AddPlaceholderNamespaces: the XML fragments of structured fields use the
// request schema's prefixes without declaring them, and a parser refuses an
// undeclared prefix. Every known prefix the text uses (in an element or an
// attribute name) is declared with the prefix itself as the namespace name,
// in the start tag of the root element (past a leading declaration, comment
// or doctype; before "/>" of an empty root), unless that tag declares the
// prefix already. "Zon1:" is first replaced by "Zon2:". A text without ":"
// or without a root start tag is left as it is.
void AddPlaceholderNamespaces(QString& text);

// Removes every placeholder declaration of the prefix (a blank, xmlns:P= and
// P in double quotes, as AddPlaceholderNamespaces writes it) from the text.
void RemovePlaceholderDeclaration(QString& text, const QString& prefix);

}  // namespace veredan
