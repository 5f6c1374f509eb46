#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace veredan {

// The namespace prefixes declared (xmlns:p) on the elements a walk of a
// document has entered and not yet left, to tell whether a prefix an element
// or attribute name uses is declared. Entering and leaving cost as much as
// the element's declarations; asking costs one lookup, however deep the
// element or however many prefixes are declared, and none when the prefix
// is the one asked about last and no declaration came or went since (a file
// uses one or two prefixes on millions of elements).
class XmlPrefixScopes {
public:
    // Enters an element with these attribute names (qualified, in order):
    // its own declarations count for itself and below it.
    void enter(std::span<const char* const> attributeNames);
    // Enters an element that declares no prefix.
    void enterWithoutDeclarations() { m_marks.push_back(m_pushed.size()); }
    // Leaves the element entered last.
    void leave();

    // The first of the names of an element (its own name, then the given
    // attribute names) whose prefix is not declared; nullptr when all are.
    // The prefixes xml and xmlns need no declaration, and xmlns as an
    // element's prefix is never declared.
    const char* firstUndeclaredName(const char* elementName, std::span<const char* const> attributeNames) const;

private:
    bool declared(std::string_view prefix) const;
    void forgetLastAnswer() { m_lastAsked = {}; }

    std::unordered_map<std::string_view, int> m_declared;  // prefix -> how many open elements declare it
    std::vector<std::string_view> m_pushed;                // the declarations of the open elements, in order
    std::vector<std::size_t> m_marks;                      // where each open element's declarations begin
    // The prefix asked about last (empty: none) and its answer.
    mutable std::string_view m_lastAsked;
    mutable bool m_lastDeclared = false;
};

}  // namespace veredan
