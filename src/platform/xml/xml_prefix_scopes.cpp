/*
 * Keeps the set of namespace prefixes in force while a walk enters and leaves elements.
 * Declarations lie on one stack, cut into runs by a mark for each declaring element, and a count
 * per prefix answers lookups without searching that stack. The stored prefixes are views into the
 * attribute names passed in, so those strings must outlive their stay here.
 */
#include "platform/xml/xml_prefix_scopes.h"

#include "platform/xml/xml_name_bytes.h"

namespace veredan {
namespace {

constexpr std::string_view kDeclarationPrefix = "xmlns:";

// The prefix of a qualified name, empty for a name without one.
std::string_view prefixOf(const char* name) {
    const char* colon = FirstColonOfXmlName(name);
    if (!colon) return {};
    return std::string_view(name, std::size_t(colon - name));
}

}  // namespace

void XmlPrefixScopes::declare(std::size_t depth, std::span<const char* const> attributeNames) {
    const std::size_t firstPushed = m_pushed.size();
    for (const char* attributeName : attributeNames) {
        const std::string_view name = attributeName;
        // The "<=" also skips a bare "xmlns:", so an empty prefix is never pushed.
        if (name.size() <= kDeclarationPrefix.size() || name.substr(0, kDeclarationPrefix.size()) != kDeclarationPrefix) {
            continue;
        }
        const std::string_view prefix = name.substr(kDeclarationPrefix.size());
        ++m_declared[prefix];
        m_pushed.push_back(prefix);
        // A remembered "not declared" may have just become untrue.
        forgetLastAnswer();
    }
    if (m_pushed.size() > firstPushed) m_marks.push_back({depth, firstPushed});
}

void XmlPrefixScopes::leaveDeclaringFrom(std::size_t depth) {
    while (!m_marks.empty() && m_marks.back().depth >= depth) {
        const std::size_t firstPushed = m_marks.back().firstPushed;
        m_marks.pop_back();
        while (m_pushed.size() > firstPushed) {
            const auto found = m_declared.find(m_pushed.back());
            // With p declared at depths 1 and 3, leaving depth 3 lowers its count from 2 to 1, and
            // p stays declared until depth 1 is left.
            if (--found->second == 0) m_declared.erase(found);
            m_pushed.pop_back();
        }
        forgetLastAnswer();
    }
}

bool XmlPrefixScopes::declared(std::string_view prefix) const {
    if (prefix == "xml") return true;
    if (!m_lastAsked.empty() && prefix == m_lastAsked) return m_lastDeclared;
    m_lastDeclared = m_declared.find(prefix) != m_declared.end();
    m_lastAsked = prefix;
    return m_lastDeclared;
}

const char* XmlPrefixScopes::firstUndeclaredNameLookingUp(const char* elementName,
                                                          std::span<const char* const> attributeNames) const {
    const std::string_view own = prefixOf(elementName);
    if (!own.empty() && (own == "xmlns" || !declared(own))) return elementName;
    for (const char* name : attributeNames) {
        const std::string_view prefix = prefixOf(name);
        // An "xmlns:p" attribute is itself a declaration.
        if (prefix.empty() || prefix == "xmlns") continue;
        if (!declared(prefix)) return name;
    }
    return nullptr;
}

}  // namespace veredan
