/*
 * Converts between request text and parsed XML, sharing the parse limit with its callers through
 * the header.
 */
#include "settings_window/request/request_xml_text.h"

#include "platform/xml/xml_document.h"
#include "settings_window/placeholder_namespaces.h"

namespace veredan {

bool ParseRequestXml(QString text, XmlDocument& document) {
    if (text.isEmpty()) return false;
    AddPlaceholderNamespaces(text);
    // The byte-order mark makes the bytes UTF-8 whatever the declaration names.
    QByteArray bytes = QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    // The size is taken after the placeholder declarations and the three mark bytes are added, so
    // a text just under the limit can be refused.
    if (bytes.size() > kMaxRequestTextBytes) return false;
    return document.loadBytes(bytes).ok() && !document.rootElement().isNull();
}

QString RequestXmlText(const XmlNode& node) {
    if (node.isNull()) return QString();
    return xmlTextFromUtf8(printedXmlBytes(node, pugi::format_raw));
}

}  // namespace veredan
