#pragma once

#include <cstddef>
#include <pugixml.hpp>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace veredan {

// The namespace prefixes declared (xmlns:p) on the elements a walk of a
// document has entered and not yet left, to tell whether a prefix an element
// or attribute name uses is declared. Entering and leaving cost as much as
// the element's declarations; asking costs one lookup, however deep the
// element or however many prefixes are declared.
class XmlPrefixScopes {
public:
    // Enters an element: its own declarations count for itself and below it.
    void enter(const pugi::xml_node& element);
    // Leaves the element entered last.
    void leave();

    // The first name of the element entered last (its own name, then its
    // attributes') whose prefix is not declared; nullptr when all are. The
    // prefixes xml and xmlns need no declaration, and xmlns as an element's
    // prefix is never declared.
    const char* firstUndeclaredName(const pugi::xml_node& element) const;

private:
    bool declared(std::string_view prefix) const;

    std::unordered_map<std::string_view, int> m_declared;  // prefix -> how many open elements declare it
    std::vector<std::string_view> m_pushed;                // the declarations of the open elements, in order
    std::vector<std::size_t> m_marks;                      // where each open element's declarations begin
};

}  // namespace veredan
