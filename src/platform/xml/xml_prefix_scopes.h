#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace veredan {

// The namespace prefixes declared (xmlns:p) on the elements a walk of a
// document in document order has entered and not yet left, to tell whether
// a prefix an element or attribute name uses is declared. Elements are
// told by their depth, so that only those that declare something are kept:
// entering and leaving an element without declarations costs a comparison.
// Asking costs one lookup, however deep the element or however many
// prefixes are declared, and none when the prefix is the one asked about
// last and no declaration came or went since (a file uses one or two
// prefixes on millions of elements).
class XmlPrefixScopes {
public:
    // Enters an element at this depth (the walk's top at 0) with these
    // attribute names (qualified, in order): its own declarations count for
    // itself and below it. Every element met before at this depth or deeper
    // is left first.
    void enter(std::size_t depth, std::span<const char* const> attributeNames) {
        leaveFrom(depth);
        if (!attributeNames.empty()) declare(depth, attributeNames);
    }

    // The first of the names of an element (its own name, then the given
    // attribute names) whose prefix is not declared; nullptr when all are.
    // The prefixes xml and xmlns need no declaration, and xmlns as an
    // element's prefix is never declared.
    const char* firstUndeclaredName(const char* elementName, std::span<const char* const> attributeNames) const {
        // Most elements of a file carry the prefix asked about last and no
        // prefixed attribute: the answer is known once the prefix is matched.
        if (attributeNames.empty() && hasLastAskedPrefix(elementName)) return m_lastDeclared ? nullptr : elementName;
        return firstUndeclaredNameLookingUp(elementName, attributeNames);
    }

private:
    // Where the declarations of an element that made some begin.
    struct Mark {
        std::size_t depth;
        std::size_t firstPushed;
    };

    void leaveFrom(std::size_t depth) {
        if (!m_marks.empty() && m_marks.back().depth >= depth) leaveDeclaringFrom(depth);
    }
    void leaveDeclaringFrom(std::size_t depth);
    void declare(std::size_t depth, std::span<const char* const> attributeNames);
    const char* firstUndeclaredNameLookingUp(const char* elementName, std::span<const char* const> attributeNames) const;
    bool declared(std::string_view prefix) const;
    // Whether the name's prefix is the one asked about last (which holds no ':').
    bool hasLastAskedPrefix(const char* name) const {
        if (m_lastAsked.empty()) return false;
        for (const char c : m_lastAsked) {
            if (*name++ != c) return false;
        }
        return *name == ':';
    }
    void forgetLastAnswer() { m_lastAsked = {}; }

    std::unordered_map<std::string_view, int> m_declared;  // prefix -> how many open elements declare it
    std::vector<std::string_view> m_pushed;                // the declarations of the open elements, in order
    std::vector<Mark> m_marks;                             // of the open elements that declare some
    // The prefix asked about last (empty: none) and its answer.
    mutable std::string_view m_lastAsked;
    mutable bool m_lastDeclared = false;
};

}  // namespace veredan
