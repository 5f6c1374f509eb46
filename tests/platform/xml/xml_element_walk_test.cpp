/*
 * Checks ForEachXmlElement against small hand-written trees and one very deep one. A helper turns
 * a walk into a string of names and depths, so one comparison covers which elements were visited,
 * their order and their depth, while the returned flag tells a finished walk from a stopped one.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/xml/xml_document.h"
#include "platform/xml/xml_element_walk.h"

namespace veredan {
namespace {

// The elements a walk from `top` visits, as "name:depth" in order; the walk
// stops after `stopAfter` when it is met.
std::string walked(const pugi::xml_node& top, const std::string& stopAfter = {}, bool* wentToEnd = nullptr) {
    std::string visited;
    const bool end = ForEachXmlElement(top, [&](const pugi::xml_node& element, std::size_t depth) {
        if (!visited.empty()) visited += ' ';
        visited += std::string(element.name()) + ':' + std::to_string(depth);
        // Returning false ends the walk. The name is appended before this test, so the stopping
        // element still shows in the result. An empty stopAfter equals no element name and lets
        // the walk run to its end.
        return element.name() != stopAfter;
    });
    if (wentToEnd) *wentToEnd = end;
    return visited;
}

TEST(XmlElementWalk, VisitsEveryElementInDocumentOrderWithItsDepth) {
    XmlDocument doc;
    ASSERT_TRUE(doc.loadBytes("<r>t<a><b/>x<c><d/></c></a><![CDATA[z]]><e>y</e></r>").ok());
    const pugi::xml_node root = doc.rootElement().raw();
    const pugi::xml_node a = root.child("a");
    struct Case {
        const char* name;
        pugi::xml_node top;
        const char* stopAfter;
        const char* visited;
        bool wentToEnd;
    };
    const Case cases[] = {
        {"from the document, the root one below it", doc.documentNode().raw(), "", "r:1 a:2 b:3 c:3 d:4 e:2", true},
        {"from the root", root, "", "r:0 a:1 b:2 c:2 d:3 e:1", true},
        {"inside an element, never past it", a, "", "a:0 b:1 c:1 d:2", true},
        {"an element without children", root.child("e"), "", "e:0", true},
        {"text is no element", root.first_child(), "", "", true},
        {"stopped where the visit says", root, "c", "r:0 a:1 b:2 c:2", false},
        {"stopped at the top", root, "r", "r:0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of the expected value, so the check below fails if the walk's
        // result is never written.
        bool wentToEnd = !c.wentToEnd;
        EXPECT_EQ(walked(c.top, c.stopAfter, &wentToEnd), c.visited);
        EXPECT_EQ(wentToEnd, c.wentToEnd);
    }
}

// A file of 200 000 nested elements is walked without recursion.
TEST(XmlElementWalk, DeepDocumentNeedsNoStack) {
    QByteArray bytes;
    constexpr int kDepth = 200000;
    for (int i = 0; i < kDepth; ++i) bytes += "<n>";
    for (int i = 0; i < kDepth; ++i) bytes += "</n>";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(bytes.constData(), std::size_t(bytes.size())));
    std::size_t deepest = 0;
    std::size_t count = 0;
    ForEachXmlElement(doc, [&](const pugi::xml_node&, std::size_t depth) {
        deepest = std::max(deepest, depth);
        ++count;
        return true;
    });
    EXPECT_EQ(count, std::size_t(kDepth));
    // Depth counts from the start node at 0. Starting at the document puts the root element at 1
    // and the innermost of 200000 at 200000.
    EXPECT_EQ(deepest, std::size_t(kDepth));
}

}  // namespace
}  // namespace veredan
