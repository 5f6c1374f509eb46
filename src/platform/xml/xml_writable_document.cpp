/*
 * Builds and edits a pugixml tree through XmlNode views. Each editing method takes the raw pugixml
 * node out of its view and tests the node, along with any name given, before it touches the tree.
 * Strings cross from QString to UTF-8 on the way in, and serializedRaw gives the tree back as
 * UTF-8 bytes. A fragment is parsed into a separate document first, so a refused one never reaches
 * m_doc.
 */
#include "platform/xml/xml_writable_document.h"

#include <sstream>

namespace veredan {
namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char(':'); }

bool isNameChar(QChar c) {
    return isNameStart(c) || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.') || c.isMark();
}

}  // namespace

// "a" and "p:a" pass; ":a", "a:" and "a:b:c" do not.
bool isXmlElementName(const QString& name) {
    if (name.isEmpty() || !isNameStart(name.at(0)) || name.at(0) == QLatin1Char(':')) return false;
    if (name.endsWith(QLatin1Char(':')) || name.count(QLatin1Char(':')) > 1) return false;
    // The test runs per UTF-16 unit, so a letter outside the basic plane, stored as two
    // surrogates, is refused.
    for (QChar c : name)
        if (!isNameChar(c)) return false;
    return true;
}

XmlNode WritableXmlDocument::appendElement(const XmlNode& parent, const QString& name) {
    pugi::xml_node holder = parent.raw();
    if (!holder || (holder.type() != pugi::node_element && holder != m_doc) || !isXmlElementName(name)) return {};
    if (holder == m_doc && m_doc.document_element()) return {};  // one root element only
    return XmlNode(holder.append_child(name.toUtf8().constData()));
}

bool WritableXmlDocument::setAttribute(const XmlNode& element, const QString& name, const QString& value) {
    pugi::xml_node node = element.raw();
    if (!element.isElement() || !isXmlElementName(name)) return false;
    const QByteArray utf8Name = name.toUtf8();
    // pugixml answers a null attribute for an unknown name; only then is one added, so setting a
    // name twice leaves one attribute with the later value.
    pugi::xml_attribute attribute = node.attribute(utf8Name.constData());
    if (!attribute) attribute = node.append_attribute(utf8Name.constData());
    return attribute.set_value(value.toUtf8().constData());
}

bool WritableXmlDocument::setText(const XmlNode& element, const QString& text) {
    pugi::xml_node node = element.raw();
    if (!element.isElement()) return false;
    while (node.first_child()) node.remove_child(node.first_child());
    if (text.isEmpty()) return true;
    return node.append_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
}

// The root element may be removed too, after which appendElement accepts a new root. Views of
// removed nodes must not be used afterwards, as pugixml frees them.
bool WritableXmlDocument::remove(const XmlNode& node) {
    pugi::xml_node raw = node.raw();
    if (!raw || raw == m_doc || !raw.parent()) return false;
    return raw.parent().remove_child(raw);
}

XmlNode WritableXmlDocument::insertFragmentBefore(const XmlNode& before, const QString& fragment) {
    pugi::xml_node place = before.raw();
    // The length is tested before the text is converted or parsed, so an oversized fragment costs
    // nothing more.
    if (!place || !place.parent() || place == m_doc || fragment.size() > kMaxXmlFragmentChars) return {};
    if (place.parent() == m_doc) return {};  // the root has no siblings
    const QByteArray utf8 = fragment.toUtf8();
    pugi::xml_document parsed;
    // Default parsing: a DOCTYPE is skipped unread, comments and processing
    // instructions are dropped, only the predefined entities are expanded.
    // Parsed as a fragment so that text beside the root is seen, not dropped.
    if (!parsed.load_buffer(utf8.constData(), size_t(utf8.size()), pugi::parse_default | pugi::parse_fragment,
                            pugi::encoding_utf8))
        return {};
    // Exactly one element at the top, as a well-formed document has.
    int elements = 0;
    for (pugi::xml_node top = parsed.first_child(); top; top = top.next_sibling()) {
        if (top.type() == pugi::node_element) ++elements;
        else if (top.type() == pugi::node_pcdata || top.type() == pugi::node_cdata) return {};
    }
    const pugi::xml_node root = parsed.document_element();
    if (elements != 1 || xmlNestedDeeperThan(parsed, kMaxXmlFragmentDepth)) return {};
    // The copy is deep and lives in m_doc; `parsed` and its nodes are gone once this returns.
    return XmlNode(place.parent().insert_copy_before(root, place));
}

QByteArray WritableXmlDocument::serializedRaw() const {
    std::ostringstream out;
    m_doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string text = out.str();
    return QByteArray(text.data(), qsizetype(text.size()));
}

}  // namespace veredan
