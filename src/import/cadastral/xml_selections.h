#pragma once

#include <QString>
#include <map>
#include <vector>

#include "platform/xml/xml_path.h"

namespace veredan {

class XmlDocument;

// The node lists an import selects from its document, each selected once and
// kept while the document lives, so a list read again and again is not
// searched for again. Indexes are checked: a position past the end of a list
// gives no item.
class XmlSelections {
public:
    explicit XmlSelections(const XmlDocument& document) : m_document(document) {}

    const XmlDocument& document() const { return m_document; }

    // The items of a selection path from the document node (see SelectXmlNodes),
    // names compared by local name: the import reads a file alike whatever
    // prefixes or default namespace it uses.
    const std::vector<XmlSelectedItem>& select(const QString& path);
    // The item at a position of that list; an empty item (no element) past its end.
    XmlSelectedItem item(const QString& path, long long position);
    // The first item, or an empty one.
    XmlSelectedItem first(const QString& path) { return item(path, 0); }
    long long count(const QString& path) { return static_cast<long long>(select(path).size()); }
    // Keeps a list found by another walk of the document as the items of a
    // path, so that it is not searched for again. The caller answers for the
    // list being what the path selects.
    void keep(const QString& path, std::vector<XmlSelectedItem> items) { m_lists[path] = std::move(items); }

private:
    const XmlDocument& m_document;
    std::map<QString, std::vector<XmlSelectedItem>> m_lists;
};

}  // namespace veredan
