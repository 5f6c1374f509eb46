#include <gtest/gtest.h>

#include "platform/office/xml_namespaces.h"
#include "platform/xml/xml_document.h"

namespace veredan {
namespace {

using Prefixes = std::vector<QByteArray>;

TEST(XmlNamespaces, UsedPrefixesAreDeclaredFromTheSourceOrTheKnownOfficeNames) {
    struct Case {
        const char* name;
        const char* xml;
        const char* source;    // the document a piece came from, or ""
        Prefixes undeclared;   // before
        Prefixes left;         // after declaring
        const char* declared;  // a declaration the root then has, or ""
    };
    const Case cases[] = {
        {"a picture link in a template without xlink",
         "<office:document-content xmlns:office=\"o\" xmlns:draw=\"d\"><draw:image xlink:href=\"Pictures/p.png\" "
         "xml:space=\"preserve\"/></office:document-content>",
         "", {"xlink"}, {}, "xmlns:xlink=\"http://www.w3.org/1999/xlink\""},
        {"declared on an ancestor below the root",
         "<r xmlns:w=\"w\"><w:p xmlns:pic=\"p\"><pic:pic/></w:p></r>", "", {}, {}, ""},
        {"the source's own name wins over the known one",
         "<r><a:graphic/></r>", "<s xmlns:a=\"urn:own\"/>", {"a"}, {}, "xmlns:a=\"urn:own\""},
        {"an unknown prefix is named, not guessed",
         "<r><zz:x w:y=\"1\"/></r>", "", {"w", "zz"}, {"zz"},
         "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Trees as pieces copied between documents leave them; the XML layer
        // would refuse such a file, so they are parsed here directly.
        pugi::xml_document document, source;
        ASSERT_TRUE(document.load_string(c.xml));
        if (*c.source) {
            ASSERT_TRUE(source.load_string(c.source));
        }
        pugi::xml_node root = document.document_element();
        EXPECT_EQ(undeclaredXmlPrefixes(root), c.undeclared);
        EXPECT_EQ(declareUsedXmlPrefixes(root, source.document_element()), c.left);
        EXPECT_EQ(undeclaredXmlPrefixes(root), c.left);
        if (*c.declared) {
            EXPECT_TRUE(printedXmlBytes(XmlNode(document), pugi::format_raw).contains(c.declared));
        }
    }
}

}  // namespace
}  // namespace veredan
