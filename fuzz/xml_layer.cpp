// The XML layer and its path helpers: the input's first part (up to a NUL
// byte) is a path to search for, the rest the document. Every node is
// walked without recursion and asked for its names, attributes, text and path.
#include <vector>

#include "fuzz_input.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_encoding.h"
#include "platform/xml/xml_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace veredan;
    const QList<QByteArray> parts = fuzz::partsOf(fuzz::bytesOf(data, size), 2);
    const QString path = QString::fromUtf8(parts[0]);
    (void)GetPathStepName(path);
    (void)declaredXmlEncoding(parts[1]);

    XmlDocument document;
    if (!document.loadBytes(parts[1]).ok())
        return 0;
    // A bounded number of nodes: the per-node queries walk their ancestors.
    int visited = 0;
    std::vector<XmlNode> pending{document.documentNode()};
    while (!pending.empty() && visited < 2000) {
        XmlNode node = pending.back();
        pending.pop_back();
        ++visited;
        (void)node.name();
        (void)node.localName();
        (void)node.kind();
        for (const XmlAttribute& attribute : node.attributes()) (void)node.attribute(attribute.name);
        if (visited < 50) (void)node.text();
        (void)GetXmlNodePath(node);
        XmlNode ancestor = node;
        (void)BuildXmlPathToAncestor(ancestor, path);
        for (XmlNode child = node.firstChild(); child; child = child.nextSibling()) pending.push_back(child);
    }
    for (int occurrence = 0; occurrence < 3; ++occurrence)
        (void)FindXmlElementByPath(document.documentNode(), path, occurrence);
    return 0;
}
