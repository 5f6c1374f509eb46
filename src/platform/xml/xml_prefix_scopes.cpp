#include "platform/xml/xml_prefix_scopes.h"

#include <cstring>

namespace veredan {
namespace {

constexpr std::string_view kDeclarationPrefix = "xmlns:";

// The prefix of a qualified name, empty for a name without one.
std::string_view prefixOf(const char* name) {
    const char* colon = std::strchr(name, ':');
    if (!colon || colon == name) return {};
    return std::string_view(name, std::size_t(colon - name));
}

}  // namespace

void XmlPrefixScopes::enter(const pugi::xml_node& element) {
    m_marks.push_back(m_pushed.size());
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view name = a.name();
        if (name.size() <= kDeclarationPrefix.size() || name.substr(0, kDeclarationPrefix.size()) != kDeclarationPrefix) {
            continue;
        }
        const std::string_view prefix = name.substr(kDeclarationPrefix.size());
        ++m_declared[prefix];
        m_pushed.push_back(prefix);
    }
}

void XmlPrefixScopes::leave() {
    if (m_marks.empty()) return;
    const std::size_t mark = m_marks.back();
    m_marks.pop_back();
    while (m_pushed.size() > mark) {
        const auto found = m_declared.find(m_pushed.back());
        if (--found->second == 0) m_declared.erase(found);
        m_pushed.pop_back();
    }
}

bool XmlPrefixScopes::declared(std::string_view prefix) const {
    return prefix == "xml" || m_declared.find(prefix) != m_declared.end();
}

const char* XmlPrefixScopes::firstUndeclaredName(const pugi::xml_node& element) const {
    const std::string_view own = prefixOf(element.name());
    if (!own.empty() && (own == "xmlns" || !declared(own))) return element.name();
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view prefix = prefixOf(a.name());
        if (prefix.empty() || prefix == "xmlns") continue;
        if (!declared(prefix)) return a.name();
    }
    return nullptr;
}

}  // namespace veredan
