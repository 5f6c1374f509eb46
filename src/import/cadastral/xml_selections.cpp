/*
 * Runs each path selection on the document once and serves later requests from a map keyed by the
 * path text.
 */
#include "import/cadastral/xml_selections.h"

#include "platform/xml/xml_document.h"

namespace veredan {

// Adding other paths leaves a returned reference valid, since std::map does not move its entries;
// keep() on the same path replaces the contents behind it.
const std::vector<XmlSelectedItem>& XmlSelections::select(const QString& path) {
    auto found = m_lists.find(path);
    if (found == m_lists.end()) {
        found = m_lists.emplace(path, SelectXmlNodes(m_document.documentNode(), path, XmlNameMatch::Local)).first;
    }
    return found->second;
}

XmlSelectedItem XmlSelections::item(const QString& path, long long position) {
    const std::vector<XmlSelectedItem>& list = select(path);
    if (position < 0 || position >= static_cast<long long>(list.size())) return {};
    return list[static_cast<size_t>(position)];
}

}  // namespace veredan
