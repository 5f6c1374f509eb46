/*
 * Writes slash-separated paths for XML nodes and finds elements by such paths. Paths are built by
 * climbing from a node to its ancestors and reversing the steps. A search goes the other way: the
 * path is cut down to a query of its last two steps, and a subtree is walked in document order,
 * counting matches until the wanted one is met.
 */
#include "platform/xml_path.h"

#include "common/text_helpers.h"

#include <QStringList>
#include <algorithm>
#include <cstring>

namespace veredan {
namespace {

// Tested before each climb: a node with 1999 ancestor elements still gets its path, one with 2000
// gets an empty string.
constexpr int kMaxNodePathAncestors = 2000;

bool sameName(const XmlNode& node, const QByteArray& name) { return std::strcmp(node.nameUtf8(), name.constData()) == 0; }


// A match met during a search: answers true when it is the wanted one.
bool countMatch(int occurrence, int& matchesSoFar) {
    // Occurrences count from 0. For occurrence 1 the first match raises the counter to 1 and is
    // passed over, and the second is the answer.
    if (matchesSoFar == occurrence) return true;
    ++matchesSoFar;
    return false;
}

// The attribute matches of one element: each of its attributes named as asked
// counts when the element bears the parent name.
bool attributeMatchFound(const XmlNode& element, const XmlPathQuery& query, int occurrence, int& matchesSoFar) {
    if (!query.attributeSearch || !sameName(element, query.parentName)) return false;
    for (pugi::xml_attribute a = element.raw().first_attribute(); a; a = a.next_attribute()) {
        if (query.attributeName == a.name() && countMatch(occurrence, matchesSoFar)) return true;
    }
    return false;
}

// Steps gathered from a node upwards, joined from the top down.
QString joinedFromTop(QStringList steps) {
    std::reverse(steps.begin(), steps.end());
    return steps.join(QLatin1Char('/'));
}

bool isMatchingElement(const XmlNode& node, const XmlNode& parent, const XmlPathQuery& query) {
    return node.isElement() && parent && sameName(node, query.lastStep) && sameName(parent, query.parentName);
}

}  // namespace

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

// `element` is also an output: it ends as the nearest ancestor named stopName, or as no node when
// there is none. The starting element itself is not compared. From c in a/b/c, stopping at "a"
// gives "a/b/c" and leaves a; stopping at an unknown name gives the same path, so only `element`
// tells the two apart.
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
    // "A id" and "AO id/x" both give "@id". The length tests keep a bare "A " from turning into a
    // lone "@".
    const bool attribute = (step.startsWith(QLatin1String("A ")) && step.size() >= 3) ||
                           (step.startsWith(QLatin1String("AO ")) && step.size() >= 4);
    return attribute ? QLatin1Char('@') + word : word;
}

// Only the last two steps count: "a/b/c" asks for any c directly under a b, whatever is above.
// "b/@id" asks for a b that has the attribute id. A single step leaves parentName empty, and such
// a query finds nothing.
XmlPathQuery xmlPathQuery(const QString& path) {
    XmlPathQuery query;
    const QStringList steps = path.split(QLatin1Char('/'));
    query.lastStep = steps.constLast().toUtf8();
    if (steps.size() >= 2) query.parentName = steps[steps.size() - 2].toUtf8();
    query.attributeSearch = query.lastStep.startsWith('@');
    if (query.attributeSearch) query.attributeName = QByteArray(query.lastStep).replace("@", "");
    return query;
}

XmlNode FindXmlElementInSubtree(const XmlNode& element, const XmlPathQuery& query, int occurrence,
                                int& matchesSoFar) {
    // matchesSoFar is carried in and out, so searches of several subtrees can share one numbering.
    if (!element || query.parentName.isEmpty()) return XmlNode();
    if (attributeMatchFound(element, query, occurrence, matchesSoFar)) return element;
    if (isMatchingElement(element, element.parent(), query) && countMatch(occurrence, matchesSoFar)) return element;

    // Depth-first in document order without recursion: descend into a child
    // that has children or attributes unless the child itself matched.
    XmlNode node = element.firstChild();
    while (node) {
        const XmlNode parent = node.parent();
        bool descend = false;
        if (isMatchingElement(node, parent, query)) {
            // A match that is not the wanted one is counted but not entered: with b/c/b/c searched
            // from the outer b for "b/c", the inner c is never counted.
            if (countMatch(occurrence, matchesSoFar)) return node;
        } else if (node.hasChildren() || node.hasAttributes()) {
            if (attributeMatchFound(node, query, occurrence, matchesSoFar)) return node;
            descend = node.hasChildren();
        }
        if (descend) {
            node = node.firstChild();
            continue;
        }
        while (node != element && !node.nextSibling()) node = node.parent();
        // Climbing back to the start means the subtree is done; going on would reach the start's
        // own siblings.
        if (node == element) break;
        node = node.nextSibling();
    }
    return XmlNode();
}

// Occurrence 0 is the first match, and the start element itself can be the answer.
XmlNode FindXmlElementByPath(const XmlNode& start, const QString& path, int occurrence) {
    if (!start) return XmlNode();
    int matchesSoFar = 0;
    return FindXmlElementInSubtree(start, xmlPathQuery(path), occurrence, matchesSoFar);
}

}  // namespace veredan
