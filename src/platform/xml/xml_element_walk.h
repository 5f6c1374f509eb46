#pragma once

#include <cstddef>
#include <pugixml.hpp>

namespace veredan {

// Visits every element of the subtree of `top`, `top` itself included when
// it is one, in document order, with its depth below `top` (top at 0), until
// visit(element, depth) answers false. Answers whether the walk went to the
// end. The walk keeps no stack and makes no call per node: a plan holds
// millions of nodes, and the parser's accessors are inlined here.
template <typename Visit>
bool ForEachXmlElement(const pugi::xml_node& top, Visit&& visit) {
    if (top.type() == pugi::node_element && !visit(top, std::size_t(0))) return false;
    std::size_t depth = 1;
    pugi::xml_node node = top.first_child();
    while (node) {
        if (node.type() == pugi::node_element) {
            if (!visit(node, depth)) return false;
            if (const pugi::xml_node child = node.first_child()) {
                node = child;
                ++depth;
                continue;
            }
        }
        while (!node.next_sibling()) {
            node = node.parent();
            if (--depth == 0) return true;
        }
        node = node.next_sibling();
    }
    return true;
}

}  // namespace veredan
