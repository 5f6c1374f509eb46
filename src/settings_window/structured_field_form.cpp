#include "settings_window/structured_field_form.h"

#include <QStringList>

#include <cstring>
#include <vector>

#include "platform/xml/xml_document.h"
#include "settings_window/placeholder_namespaces.h"

namespace veredan {
namespace {

// The prefix of a qualified name ("" when it has none).
std::string prefixOf(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon ? std::string(name, colon) : std::string();
}

// Every prefix used in an element or attribute name is declared on that
// element or an ancestor ("xml" and "xmlns" are built in). A namespace-aware
// parser refuses a document that breaks this, so the check stands in for it.
// The walk keeps its own stack: a deeply nested text cannot exhaust the call stack.
bool prefixesDeclared(pugi::xml_node root) {
    struct Frame {
        pugi::xml_node node;
        std::size_t scope;  // declarations in force above the node
    };
    std::vector<std::string> declared;
    std::vector<Frame> pending{{root, 0}};
    auto known = [&](const std::string& prefix) {
        if (prefix.empty() || prefix == "xml" || prefix == "xmlns") return true;
        for (auto it = declared.rbegin(); it != declared.rend(); ++it)
            if (*it == prefix) return true;
        return false;
    };
    while (!pending.empty()) {
        const Frame frame = pending.back();
        pending.pop_back();
        declared.resize(frame.scope);
        for (pugi::xml_attribute a = frame.node.first_attribute(); a; a = a.next_attribute())
            if (std::strncmp(a.name(), "xmlns:", 6) == 0) declared.emplace_back(a.name() + 6);
        if (!known(prefixOf(frame.node.name()))) return false;
        for (pugi::xml_attribute a = frame.node.first_attribute(); a; a = a.next_attribute())
            if (!known(prefixOf(a.name()))) return false;
        for (pugi::xml_node child = frame.node.last_child(); child; child = child.previous_sibling())
            if (child.type() == pugi::node_element) pending.push_back({child, declared.size()});
    }
    return true;
}

}  // namespace

QString expectedStructureRoot(const QString& structureKind) {
    static const QStringList documentKinds = {QStringLiteral("DocumentD"),      QStringLiteral("DocumentP"),
                                              QStringLiteral("DocumentSimple"), QStringLiteral("pDocument"),
                                              QStringLiteral("DocumentAdress"), QStringLiteral("DocumentD03")};
    if (documentKinds.contains(structureKind)) return QStringLiteral("Document");
    if (structureKind == QStringLiteral("Адрес") || structureKind == QStringLiteral("Адрес01"))
        return QStringLiteral("Location");
    if (structureKind == QStringLiteral("Адрес05")) return QStringLiteral("Address");
    return structureKind;
}

bool isStructureOfKind(const QString& value, const QString& structureKind) {
    QString text = value;
    AddPlaceholderNamespaces(text);
    text.replace(QStringLiteral("<ENTER>"), QStringLiteral("\r\n"));
    // A leading declaration is passed over: the text is already characters,
    // whatever encoding the declaration names.
    QStringView body(text);
    if (body.startsWith(QLatin1String("<?xml"))) {
        const qsizetype end = body.indexOf(QLatin1String("?>"));
        if (end < 0) return false;
        body = body.mid(end + 2);
    }
    // The parser passes over text beside the root element, so the text is
    // parsed inside a wrapper whose children show what stands at the top:
    // exactly one element, nothing but comments beside it.
    QByteArray bytes("\xEF\xBB\xBF<wrapper>");
    bytes += body.toUtf8();
    bytes += "</wrapper>";
    XmlDocument document;
    if (!document.loadBytes(bytes).ok()) return false;
    const pugi::xml_node wrapper = document.rootElement().raw();
    if (wrapper.next_sibling() || wrapper.previous_sibling()) return false;  // the text closed the wrapper
    pugi::xml_node root;
    for (pugi::xml_node top = wrapper.first_child(); top; top = top.next_sibling()) {
        if (top.type() != pugi::node_element || root) return false;
        root = top;
    }
    return root && prefixesDeclared(root) && XmlNode(root).localName() == expectedStructureRoot(structureKind);
}

}  // namespace veredan
