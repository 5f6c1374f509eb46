/*
 * Draws readable text out of the XML fragments kept in fields and cells. Both public functions
 * parse the fragment through fragmentTexts and walk it in joinedTexts; they differ in whether the
 * root's "XMLTextNode" children count and in what they give when no text is found.
 */
#include "settings_window/request/request_fragment_text.h"

#include <QStringList>

#include "platform/xml/xml_document.h"
#include "settings_window/request/request_read_paths.h"
#include "settings_window/request/request_xml_text.h"

namespace veredan {
namespace {

// An element without children counts as well; its empty text is dropped later by add.
bool holdsTextDirectly(pugi::xml_node element) {
    const pugi::xml_node first = element.first_child();
    return !first || first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata;
}

// Compares the local name, so a namespace prefix does not matter.
bool isTextNodeChild(pugi::xml_node element) { return XmlNode(element).localName() == QLatin1String("XMLTextNode"); }

// The next node after `node` in document order, passing over its subtree, inside top.
pugi::xml_node nextAfterSubtree(pugi::xml_node node, pugi::xml_node top) {
    while (node && node != top && !node.next_sibling()) node = node.parent();
    // Climbing has reached the top or run out of nodes, which ends the walk.
    if (!node || node == top) return {};
    return node.next_sibling();
}

// The texts of the root and its descendants, walked without recursion so that
// a deeply nested fragment cannot exhaust the stack.
QString joinedTexts(const XmlNode& root, bool skipTextNodeChildren) {
    QStringList pieces;
    auto add = [&pieces](pugi::xml_node element) {
        const QString text = XmlNode(element).text();
        if (!text.isEmpty() && text != QLatin1String("-")) pieces << text;
    };
    const pugi::xml_node top = root.raw();
    // A root such as <a>x</a> has no child elements to walk, so its own text is the whole answer.
    if (holdsTextDirectly(top)) {
        add(top);
        return pieces.join(QStringLiteral(", "));
    }
    pugi::xml_node node = top.first_child();
    while (node) {
        const bool skipped = node.type() != pugi::node_element ||
                             (skipTextNodeChildren && node.parent() == top && isTextNodeChild(node));
        // An element that begins with text is taken as one piece and not entered, so its inner
        // elements are not listed again.
        if (skipped || holdsTextDirectly(node)) {
            if (!skipped) add(node);
            node = nextAfterSubtree(node, top);
        } else {
            // There is a first child here, since holdsTextDirectly is true for a childless
            // element.
            node = node.first_child();
        }
    }
    return pieces.join(QStringLiteral(", "));
}

QString fragmentTexts(const QString& fragment, bool skipTextNodeChildren) {
    XmlDocument document;
    if (!ParseRequestXml(WithRequestLineBreaks(fragment), document)) return QString();
    return joinedTexts(document.rootElement(), skipTextNodeChildren);
}

}  // namespace

QString DescribeRequestFragment(const QString& fragment) {
    if (fragment.isEmpty()) return QString();
    // For <r><XMLTextNode>a</XMLTextNode><b>c</b></r> this gives "c", while CollectFragmentText
    // gives "a, c".
    const QString texts = fragmentTexts(fragment, true);
    return texts.isEmpty() ? QStringLiteral("добавлены сведения") : texts;
}

QString CollectFragmentText(const QString& fragment) {
    if (fragment.isEmpty()) return QString();
    return fragmentTexts(fragment, false);
}

}  // namespace veredan
