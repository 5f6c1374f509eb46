/*
 * Finds the namespace prefixes that a pugixml subtree uses without a declaration in scope, and
 * adds the missing declarations to its root. It works on the raw text of names and on "xmlns:"
 * attributes. The search collects each missing prefix once; the repair runs that search first,
 * then looks for a name on the source element and after that in a fixed table. Prefixes that
 * neither can resolve go back to the caller.
 */
#include "platform/office/xml_namespaces.h"

#include "platform/xml/xml_document.h"

#include <cstring>
#include <set>

namespace veredan {
namespace {

struct KnownNamespace {
    const char* prefix;
    const char* name;
};

constexpr KnownNamespace kKnown[] = {
    {"office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
    {"style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
    {"text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
    {"table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0"},
    {"draw", "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"},
    {"fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
    {"svg", "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"},
    {"number", "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"},
    {"meta", "urn:oasis:names:tc:opendocument:xmlns:meta:1.0"},
    {"loext", "urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0"},
    {"xlink", "http://www.w3.org/1999/xlink"},
    {"dc", "http://purl.org/dc/elements/1.1/"},
    {"w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
    {"r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
    {"wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
    {"a", "http://schemas.openxmlformats.org/drawingml/2006/main"},
    {"pic", "http://schemas.openxmlformats.org/drawingml/2006/picture"},
    {"xdr", "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing"},
    {"wps", "http://schemas.microsoft.com/office/word/2010/wordprocessingShape"},
    {"mc", "http://schemas.openxmlformats.org/markup-compatibility/2006"},
    {"v", "urn:schemas-microsoft-com:vml"},
};

// The prefix of a qualified name ("" when it has none); "xml" and the
// declarations themselves need no declaration.
QByteArray prefixOf(const char* name) {
    // For "w:tbl" the colon is at offset 1, so the prefix is "w". A name that starts with a colon
    // gives an empty prefix, which callers treat as none.
    const char* colon = std::strchr(name, ':');
    if (!colon) return {};
    const QByteArray prefix(name, qsizetype(colon - name));
    if (prefix == "xml" || prefix == "xmlns") return {};
    return prefix;
}

// Climbs from the element through its ancestors and stops at the document node, which is not an
// element. The climb does not stop at the top of the searched subtree, so a declaration further up
// counts too.
bool declared(pugi::xml_node element, const QByteArray& prefix) {
    const QByteArray attribute = "xmlns:" + prefix;
    for (pugi::xml_node node = element; node && node.type() == pugi::node_element; node = node.parent()) {
        if (node.attribute(attribute.constData())) return true;
    }
    return false;
}

}  // namespace

// The comparison is exact, case included, and prefix must not be null. The answer points into the
// static table, so the caller frees nothing.
const char* knownOfficeNamespace(const char* prefix) {
    for (const KnownNamespace& known : kKnown) {
        if (std::strcmp(known.prefix, prefix) == 0) return known.name;
    }
    return nullptr;
}

std::vector<QByteArray> undeclaredXmlPrefixes(pugi::xml_node top) {
    std::set<QByteArray> missing;
    const auto check = [&](pugi::xml_node element, const char* name) {
        const QByteArray prefix = prefixOf(name);
        // The cheap set lookup comes before the climb through the ancestors, so a prefix already
        // known to be missing is not looked up again.
        if (!prefix.isEmpty() && !missing.count(prefix) && !declared(element, prefix)) missing.insert(prefix);
    };
    for (pugi::xml_node node = top; node; node = nextXmlNodeInSubtree(node, top)) {
        if (node.type() != pugi::node_element) continue;
        check(node, node.name());
        for (pugi::xml_attribute attribute : node.attributes()) check(node, attribute.name());
    }
    // The set hands the prefixes over sorted and without duplicates.
    return {missing.begin(), missing.end()};
}

std::vector<QByteArray> declareUsedXmlPrefixes(pugi::xml_node root, pugi::xml_node source) {
    std::vector<QByteArray> left;
    // The list is complete before the first attribute is added, so the changes to root cannot
    // disturb the walk.
    for (const QByteArray& prefix : undeclaredXmlPrefixes(root)) {
        const QByteArray attribute = "xmlns:" + prefix;
        // pugixml gives "" for an absent attribute, so a source without the declaration falls
        // through to the table, as does one that declares it empty.
        const char* name = source ? source.attribute(attribute.constData()).value() : "";
        if (!*name) name = knownOfficeNamespace(prefix.constData());
        if (name && *name) {
            root.append_attribute(attribute.constData()) = name;
        } else {
            left.push_back(prefix);
        }
    }
    return left;
}

}  // namespace veredan
