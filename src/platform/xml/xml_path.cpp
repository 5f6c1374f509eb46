#include "platform/xml/xml_path.h"

#include "common/text_helpers.h"

#include <QStringList>
#include <algorithm>
#include <cstring>

namespace veredan {
namespace {

constexpr int kMaxNodePathAncestors = 2000;

// The name without its namespace prefix.
const char* localPart(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

// The base name of a node as a local-name search sees it: the local name of an
// element, "" for the document and every other node.
const char* baseName(const XmlNode& node) { return node.isElement() ? localPart(node.nameUtf8()) : ""; }

bool sameName(const XmlNode& node, const QByteArray& name, XmlNameMatch names) {
    const char* own = names == XmlNameMatch::Local ? baseName(node) : node.nameUtf8();
    return std::strcmp(own, name.constData()) == 0;
}

bool sameAttributeName(const pugi::xml_attribute& attribute, const QByteArray& name, XmlNameMatch names) {
    const char* own = names == XmlNameMatch::Local ? localPart(attribute.name()) : attribute.name();
    return std::strcmp(own, name.constData()) == 0;
}

// Whether the query can match anything at all.
bool canMatch(const XmlPathQuery& query) {
    if (query.empty) return false;
    return query.names == XmlNameMatch::Local || !query.parentName.isEmpty();
}


// A match met during a search: answers true when it is the wanted one.
bool countMatch(int occurrence, int& matchesSoFar) {
    if (matchesSoFar == occurrence) return true;
    ++matchesSoFar;
    return false;
}

// The attribute matches of one element: each of its attributes named as asked
// is a match when the element bears the parent name. True when onMatch
// (called with the element for each) asks to stop.
template <typename OnMatch>
bool attributeMatchStops(const XmlNode& element, const XmlPathQuery& query, OnMatch& onMatch) {
    if (!query.attributeSearch || !sameName(element, query.parentName, query.names)) return false;
    for (pugi::xml_attribute a = element.raw().first_attribute(); a; a = a.next_attribute()) {
        if (sameAttributeName(a, query.attributeName, query.names) && onMatch(element)) return true;
    }
    return false;
}

// Steps gathered from a node upwards, joined from the top down.
QString joinedFromTop(QStringList steps) {
    std::reverse(steps.begin(), steps.end());
    return steps.join(QLatin1Char('/'));
}

bool isMatchingElement(const XmlNode& node, const XmlNode& parent, const XmlPathQuery& query) {
    return !query.attributeSearch && node.isElement() && parent && sameName(node, query.lastStep, query.names) &&
           sameName(parent, query.parentName, query.names);
}

// The element steps of a selection path and its attribute, if any.
struct SelectionSteps {
    std::vector<QByteArray> elements;
    QByteArray attribute;
    bool descendants = false;  // "//" at the start
    bool valid = false;
};

SelectionSteps selectionSteps(const QString& path) {
    SelectionSteps parsed;
    QString rest = path;
    if (rest.startsWith(QLatin1String("//"))) {
        parsed.descendants = true;
        rest = rest.mid(2);
    }
    if (rest.isEmpty()) return parsed;
    const QStringList steps = rest.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString& step = steps[i];
        if (step.isEmpty()) return parsed;
        if (step.startsWith(QLatin1Char('@'))) {
            if (i + 1 != steps.size() || step.size() < 2) return parsed;
            parsed.attribute = step.mid(1).toUtf8();
        } else {
            parsed.elements.push_back(step.toUtf8());
        }
    }
    // An attribute needs an element that carries it.
    parsed.valid = !parsed.elements.empty();
    return parsed;
}

// Whether the element and its ancestors bear the element steps, the last step
// being the element's own name.
bool endsWithSteps(pugi::xml_node element, const std::vector<QByteArray>& steps, XmlNameMatch names) {
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        if (element.type() != pugi::node_element) return false;
        const char* own = names == XmlNameMatch::Local ? localPart(element.name()) : element.name();
        if (std::strcmp(own, step->constData()) != 0) return false;
        element = element.parent();
    }
    return true;
}

void addItems(std::vector<XmlSelectedItem>& items, pugi::xml_node element, const QByteArray& attribute,
              XmlNameMatch names) {
    if (attribute.isEmpty()) {
        items.push_back({XmlNode(element), QString(), false});
        return;
    }
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        if (sameAttributeName(a, attribute, names)) items.push_back({XmlNode(element), QString::fromUtf8(a.name()), true});
    }
}

}  // namespace

QString XmlSelectedItem::text() const {
    if (!isAttribute) return element.text();
    return element.attribute(attributeName).value_or(QString());
}

namespace {

// The items of a selection, in document order; with stopAtFirst the walk ends
// at the first item found.
std::vector<XmlSelectedItem> selectedItems(const XmlNode& context, const QString& path, bool stopAtFirst,
                                           XmlNameMatch names) {
    std::vector<XmlSelectedItem> items;
    const SelectionSteps steps = selectionSteps(path);
    if (!context || !steps.valid) return items;

    if (steps.descendants) {
        // Every element of the document in document order, without recursion.
        const pugi::xml_node top = context.raw().root();
        for (pugi::xml_node node = top.first_child(); node; node = nextXmlNodeInSubtree(node, top)) {
            if (node.type() == pugi::node_element && endsWithSteps(node, steps.elements, names)) {
                addItems(items, node, steps.attribute, names);
                if (stopAtFirst && !items.empty()) return items;
            }
        }
        return items;
    }

    // Child steps: the level reached so far, one step at a time.
    std::vector<pugi::xml_node> level{context.raw()};
    for (const QByteArray& step : steps.elements) {
        std::vector<pugi::xml_node> next;
        for (const pugi::xml_node& parent : level) {
            for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
                if (child.type() != pugi::node_element) continue;
                if (step == (names == XmlNameMatch::Local ? localPart(child.name()) : child.name())) next.push_back(child);
            }
        }
        level.swap(next);
    }
    for (const pugi::xml_node& element : level) addItems(items, element, steps.attribute, names);
    return items;
}

}  // namespace

std::vector<XmlSelectedItem> SelectXmlNodes(const XmlNode& context, const QString& path, XmlNameMatch names) {
    return selectedItems(context, path, false, names);
}

std::optional<XmlSelectedItem> SelectFirstXmlNode(const XmlNode& context, const QString& path, XmlNameMatch names) {
    std::vector<XmlSelectedItem> items = selectedItems(context, path, true, names);
    if (items.empty()) return std::nullopt;
    return items.front();
}

std::optional<XmlSelectedItem> SelectLastXmlNode(const XmlNode& context, const QString& path, XmlNameMatch names) {
    const SelectionSteps steps = selectionSteps(path);
    if (!context || !steps.valid) return std::nullopt;
    if (!steps.descendants || !steps.attribute.isEmpty()) {
        const std::vector<XmlSelectedItem> items = selectedItems(context, path, false, names);
        if (items.empty()) return std::nullopt;
        return items.back();
    }
    // Document order backwards, without recursion: from the deepest last
    // node, each step goes to the previous sibling's deepest last node, or up.
    const pugi::xml_node top = context.raw().root();
    pugi::xml_node node = top;
    while (node.last_child()) node = node.last_child();
    while (node && node != top) {
        if (node.type() == pugi::node_element && endsWithSteps(node, steps.elements, names))
            return XmlSelectedItem{XmlNode(node), QString(), false};
        if (node.previous_sibling()) {
            node = node.previous_sibling();
            while (node.last_child()) node = node.last_child();
        } else {
            node = node.parent();
        }
    }
    return std::nullopt;
}

QString GetXmlNodePath(const XmlNode& node) {
    if (!node) return QString();
    QStringList steps{node.name()};
    XmlNode current = node;
    while (true) {
        if (steps.size() - 1 >= kMaxNodePathAncestors) return QString();
        const XmlNode parent = current.parent();
        if (!parent || parent.kind() == XmlNodeKind::Document) break;
        steps.append(parent.name());
        current = parent;
    }
    return joinedFromTop(steps);
}

QString BuildXmlPathToAncestor(XmlNode& element, const QString& stopName) {
    if (!element) return QString();
    QStringList steps;
    while (true) {
        steps.append(GetPathStepName(element.localName()));
        const XmlNode parent = element.parent();
        if (!parent.isElement()) {
            element = XmlNode();
            break;
        }
        element = parent;
        if (element.localName() == stopName) {
            steps.append(GetPathStepName(element.localName()));
            break;
        }
    }
    return joinedFromTop(steps);
}

QString GetPathStepName(const QString& step) {
    if (TrimBlanks(step).isEmpty()) return QString();
    const qsizetype slash = step.indexOf(QLatin1Char('/'));
    const QString part = slash < 0 ? step : TrimBlanks(step.left(slash));
    const QString word = part.mid(part.lastIndexOf(QLatin1Char(' ')) + 1);
    const bool attribute = (step.startsWith(QLatin1String("A ")) && step.size() >= 3) ||
                           (step.startsWith(QLatin1String("AO ")) && step.size() >= 4);
    return attribute ? QLatin1Char('@') + word : word;
}

XmlPathQuery xmlPathQuery(const QString& path, XmlNameMatch names) {
    XmlPathQuery query;
    query.names = names;
    query.empty = path.isEmpty();
    const QStringList steps = path.split(QLatin1Char('/'));
    query.lastStep = steps.constLast().toUtf8();
    if (steps.size() >= 2) query.parentName = steps[steps.size() - 2].toUtf8();
    query.attributeSearch = query.lastStep.startsWith('@');
    if (query.attributeSearch) query.attributeName = QByteArray(query.lastStep).replace("@", "");
    return query;
}

namespace {

// Visits the matches at or below element in document order, without
// recursion, and answers the one at which onMatch asks to stop, or no node.
// The descendants of a matching element are not searched.
template <typename OnMatch>
XmlNode walkMatches(const XmlNode& element, const XmlPathQuery& query, OnMatch onMatch) {
    if (!element || !canMatch(query)) return XmlNode();
    if (attributeMatchStops(element, query, onMatch)) return element;
    if (isMatchingElement(element, element.parent(), query) && onMatch(element)) return element;

    // Descend into a child that has children or attributes unless the child itself matched.
    XmlNode node = element.firstChild();
    while (node) {
        const XmlNode parent = node.parent();
        bool descend = false;
        if (isMatchingElement(node, parent, query)) {
            if (onMatch(node)) return node;
        } else if (node.hasChildren() || node.hasAttributes()) {
            if (attributeMatchStops(node, query, onMatch)) return node;
            descend = node.hasChildren();
        }
        if (descend) {
            node = node.firstChild();
            continue;
        }
        while (node != element && !node.nextSibling()) node = node.parent();
        if (node == element) break;
        node = node.nextSibling();
    }
    return XmlNode();
}

}  // namespace

XmlNode FindXmlElementInSubtree(const XmlNode& element, const XmlPathQuery& query, int occurrence,
                                int& matchesSoFar) {
    return walkMatches(element, query, [&](const XmlNode&) { return countMatch(occurrence, matchesSoFar); });
}

std::vector<XmlNode> FindXmlElementsByPath(const XmlNode& start, const QString& path) {
    std::vector<XmlNode> matches;
    walkMatches(start, xmlPathQuery(path), [&matches](const XmlNode& node) {
        matches.push_back(node);
        return false;
    });
    return matches;
}

XmlNode FindXmlElementByPath(const XmlNode& start, const QString& path, int occurrence) {
    if (!start) return XmlNode();
    int matchesSoFar = 0;
    return FindXmlElementInSubtree(start, xmlPathQuery(path), occurrence, matchesSoFar);
}

}  // namespace veredan
