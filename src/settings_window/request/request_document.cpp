/*
 * Builds the request XML in one document held in memory: a root is created, field and cell paths
 * are turned into elements that are found or appended, and values are then written into the
 * elements returned. Field paths are resolved step by step below a given parent, while cell paths
 * are resolved by document-wide selections that take the last match, so rows have to be filled in
 * the order they are added. Serialising comes last and strips some placeholder namespaces from the
 * text only.
 */
#include "settings_window/request/request_document.h"

#include <QStringList>

#include "platform/xml/xml_path.h"
#include "settings_window/placeholder_namespaces.h"
#include "settings_window/printed_only_keys.h"
#include "settings_window/request/request_read_paths.h"

namespace veredan {
namespace {

// The prefixes whose placeholder declarations leave the finished text, in this order.
const char* const kRemovedPrefixes[] = {"Doc2", "Doc1", "DocI3", "tns", "Doc4", "Qua1", "Not1", "GKN1"};

// The first child element of an element with that name.
XmlNode childNamed(const XmlNode& element, const QString& name) {
    const QByteArray wanted = name.toUtf8();
    for (XmlNode child = element.firstChild(); child; child = child.nextSibling())
        if (child.isElement() && wanted == child.nameUtf8()) return child;
    return {};
}

bool isAttributeStep(const QString& step) { return step.startsWith(QLatin1Char('@')); }

// The last element of a document-wide selection; no node when none.
XmlNode lastSelected(const XmlNode& document, const QString& path) {
    const std::optional<XmlSelectedItem> item = SelectLastXmlNode(document, path);
    return item ? item->element : XmlNode();
}

}  // namespace

// Removes the steps wherever they occur, not just in front: "Input_Data/Documents/Doc/Name"
// becomes "Doc/Name".
QString withoutInputDocumentsSteps(QString path) {
    path.remove(QStringLiteral("Input_Data/Documents/"));
    path.remove(QStringLiteral("InputData/Documents/"));
    return path;
}

XmlNode RequestDocument::createRoot(const QString& name) { return m_xml.appendElement(m_xml.documentNode(), name); }

// Finds or creates the element for a field. With section key "A", the path "A/B/@c" loses its
// first step, B is reused or appended under the parent, an empty attribute c is added if B has
// none, and B is returned. A path of one step creates nothing and can only name the parent itself.
XmlNode RequestDocument::placeFieldPath(const XmlNode& parent, const QString& fieldPath, const QString& sectionKey) {
    if (!parent) return {};
    QString path = withoutInputDocumentsSteps(fieldPath);
    if (!path.contains(QLatin1Char('/'))) return parent.name() == path ? parent : XmlNode();
    // A first step that is the section key is the root itself. Only a whole
    // step is dropped, never a part of a longer name.
    for (const QString& section :
         {QString(sectionKey).remove(QStringLiteral("Input_Data/Documents/")),
          QString(sectionKey).remove(QStringLiteral("InputData/Documents/"))}) {
        if (!section.isEmpty() && path.startsWith(section + QLatin1Char('/'))) path = path.mid(section.size() + 1);
    }
    XmlNode current = parent;
    const QStringList steps = path.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < steps.size() && current; ++i) {
        const QString& step = steps.at(i);
        // An attribute must be the last step; an existing value is left untouched.
        if (isAttributeStep(step)) {
            // An attribute names no element: the holder is the result.
            if (i + 1 != steps.size()) return {};
            if (!current.attribute(step.mid(1)) && !m_xml.setAttribute(current, step.mid(1), QString())) return {};
            return current;
        }
        XmlNode next = childNamed(current, step);
        current = next ? next : m_xml.appendElement(current, step);
    }
    return current;
}

// Places one table cell. For "T/R/C" without reuseRow, a new R is appended to T and a new C to
// that R; with reuseRow the last T/R in the document takes the new C. Steps before the
// next-to-last are reused whenever they exist, and the last one is always written anew. A path of
// fewer than two steps gives no node.
XmlNode RequestDocument::placeCellPath(const XmlNode& container, const QString& cellPath, bool reuseRow) {
    QString path = withoutInputDocumentsSteps(cellPath);
    if (path.startsWith(kPrintedOnlyPrefix)) path = path.mid(kPrintedOnlyPrefix.size());
    const QStringList steps = path.split(QLatin1Char('/'));
    const qsizetype n = steps.size() - 1;
    if (n < 1 || !container) return {};
    const XmlNode document = m_xml.documentNode();
    QString prefix = steps.at(0);
    XmlNode result;
    for (qsizetype k = 1; k <= n; ++k) {
        const QString& step = steps.at(k);
        const XmlNode candidate = lastSelected(
            document, QStringLiteral("//") + prefix + (isAttributeStep(step) ? QString() : QLatin1Char('/') + step));
        if (candidate && k < n && (k < n - 1 || reuseRow)) {
            result = candidate;
        } else {
            // The prefix is a single name only in the first round, so only there can the container
            // match; later rounds look up the last element on the path built so far.
            const XmlNode holder =
                container.name() == prefix ? container : lastSelected(document, QStringLiteral("//") + prefix);
            if (!holder) return {};  // never a value in the element of an earlier step
            if (isAttributeStep(step)) {
                if (!holder.attribute(step.mid(1)) && !m_xml.setAttribute(holder, step.mid(1), QString())) return {};
                result = holder;
            } else {
                result = m_xml.appendElement(holder, step);
                if (!result) return {};
            }
        }
        prefix += QLatin1Char('/') + step;
    }
    return result;
}

// The attribute name is whatever follows the first "@", so "B/@c" writes c on the given element.
bool RequestDocument::writeValue(const XmlNode& element, const QString& alternative, const QString& value) {
    const qsizetype at = alternative.indexOf(QLatin1Char('@'));
    if (at >= 0) return m_xml.setAttribute(element, alternative.mid(at + 1), value);
    return m_xml.setText(element, value);
}

XmlNode RequestDocument::replaceWithFragment(const XmlNode& element, const QString& fragmentText) {
    QString text = WithRequestLineBreaks(fragmentText);
    // Has to precede the insertion, as a parser refuses undeclared prefixes.
    AddPlaceholderNamespaces(text);
    const XmlNode inserted = m_xml.insertFragmentBefore(element, text);
    // The old element marks the insertion point, so it goes only afterwards; when the insertion
    // fails it stays and no node is returned.
    if (inserted) m_xml.remove(element);
    return inserted;
}

// A root with neither children nor attributes counts as nothing to send and gives an empty text.
QString RequestDocument::text() const {
    const XmlNode top = m_xml.rootElement();
    if (!top || (!top.hasChildren() && !top.hasAttributes())) return QString();
    QString text = QString::fromUtf8(m_xml.serializedRaw());
    for (const char* prefix : kRemovedPrefixes) RemovePlaceholderDeclaration(text, QLatin1String(prefix));
    return text;
}

}  // namespace veredan
