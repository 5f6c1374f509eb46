/*
 * Checks the path functions on small inline documents: building a path from a node, finding the
 * n-th match of a path's last two steps, and selecting whole lists of matches. The searches skip
 * the inside of an element that matched, while selections also return matches nested in matches.
 * Many tests share a fixture that owns the parsed document, so load has to run before nodes are
 * taken from it. Chains of up to 100000 nested elements check that long ancestor lines are handled
 * as well.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/xml/xml_document.h"
#include "platform/xml/xml_path.h"

namespace veredan {
namespace {

// Looks at direct children only and compares the qualified name, so a prefixed element needs its
// prefix, as in "x:b". Gives a null node when no child fits.
XmlNode firstNamed(const XmlNode& from, const QString& name) {
    for (const XmlNode& child : from.children()) {
        if (child.name() == name) return child;
    }
    return XmlNode();
}

// Builds a single chain of elements with no text: depth 2 with "e" gives <e><e></e></e>.
QByteArray nested(int depth, const char* name) {
    QByteArray bytes;
    for (int i = 0; i < depth; ++i) bytes.append(QByteArray("<") + name + ">");
    for (int i = 0; i < depth; ++i) bytes.append(QByteArray("</") + name + ">");
    return bytes;
}

// Follows first children only, which reaches the innermost node of a chain made by nested() but
// not necessarily the deepest node of a branching tree.
XmlNode deepest(const XmlDocument& doc) {
    XmlNode node = doc.rootElement();
    while (node.firstChild()) node = node.firstChild();
    return node;
}

class XmlPathTest : public ::testing::Test {
protected:
    XmlNode load(const QByteArray& bytes) {
        const XmlLoadStatus status = doc.loadBytes(bytes);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used
        // in a function that returns a node. After a failed load the test is marked failed but
        // keeps running.
        EXPECT_TRUE(status.ok()) << status.reason.toStdString();
        return doc.rootElement();
    }
    // Lives as long as the test, so a test can drop the node load returns and reach the same tree
    // through documentNode() or rootElement().
    XmlDocument doc;
};

TEST_F(XmlPathTest, NodePathJoinsQualifiedNamesFromTheRootElement) {
    const XmlNode a = load("<a><x:b xmlns:x='urn:x'><c>t</c></x:b></a>");
    const XmlNode c = firstNamed(firstNamed(a, "x:b"), "c");
    EXPECT_EQ(GetXmlNodePath(c), QStringLiteral("a/x:b/c"));
    EXPECT_EQ(GetXmlNodePath(a), QStringLiteral("a"));
    EXPECT_EQ(GetXmlNodePath(c.firstChild()), QStringLiteral("a/x:b/c/#text"));
    // The document has a name only when asked for directly; paths of nodes below it begin at the
    // root element.
    EXPECT_EQ(GetXmlNodePath(doc.documentNode()), QStringLiteral("#document"));
    EXPECT_EQ(GetXmlNodePath(XmlNode()), QString());
}

TEST_F(XmlPathTest, NodePathIsEmptyFrom2000AncestorsOn) {
    // Of 2001 nested elements the innermost has 2000 element ancestors and gets an empty path. Its
    // parent has 1999, so its path holds 2000 names joined by 1999 slashes.
    load(nested(2001, "e"));
    const XmlNode at2001 = deepest(doc);
    EXPECT_EQ(GetXmlNodePath(at2001), QString());
    const QString at2000 = GetXmlNodePath(at2001.parent());
    EXPECT_EQ(at2000.count(QLatin1Char('/')), 1999);
    EXPECT_TRUE(at2000.startsWith(QStringLiteral("e/e/")));
}

// The function climbs from the element, compares the local name of one ancestor after another, and
// leaves the passed variable on the one that matched. With stop "b" the climb from c ends at b and
// gives "b/c". Without a match the path runs up to the root and the variable becomes null.
TEST_F(XmlPathTest, PathToAncestorStopsAtTheNamedAncestorAndMovesTheVariable) {
    const XmlNode a = load("<p:a xmlns:p='urn:p'><b><c/></b></p:a>");
    const XmlNode b = firstNamed(a, "b");
    const XmlNode c = firstNamed(b, "c");

    struct Case { const char* stop; const char* path; XmlNode endsAt; };
    const Case cases[] = {
        {"a", "a/b/c", a},        // local names, prefix dropped
        {"b", "b/c", b},
        {"zz", "a/b/c", XmlNode()},
        {"c", "a/b/c", XmlNode()},  // the element itself is never compared
        {"p:a", "a/b/c", XmlNode()},
    };
    for (const Case& k : cases) {
        // A fresh copy for each case, since the call moves the variable it is given.
        XmlNode variable = c;
        EXPECT_EQ(BuildXmlPathToAncestor(variable, QString::fromUtf8(k.stop)), QString::fromUtf8(k.path)) << k.stop;
        EXPECT_EQ(variable, k.endsAt) << k.stop;
    }
    XmlNode none;
    EXPECT_EQ(BuildXmlPathToAncestor(none, "a"), QString());
}

TEST_F(XmlPathTest, PathToAncestorOfVeryDeepElement) {
    load(nested(100000, "e"));
    XmlNode variable = deepest(doc);
    const QString path = BuildXmlPathToAncestor(variable, "none");
    // 100000 one-letter names and the 99999 slashes between them make 199999 characters.
    EXPECT_EQ(path.size(), 100000 * 2 - 1);
    EXPECT_TRUE(variable.isNull());
}

// The name is what follows the last blank of the step. A first word of "A" or "AO" puts "@" before
// it, but "AB" does not, and a lone "A" is an ordinary name. With a slash, the part before it is
// trimmed first: " x y / z" becomes "x y" and gives "y".
TEST(XmlPathStepName, TakesTheLastWordBeforeTheFirstSlashAndMarksAttributes) {
    struct Case { const char* step; const char* name; };
    const Case cases[] = {
        {"Parcel", "Parcel"},
        {"A id", "@id"},
        {"AO Number", "@Number"},
        {"A ", ""},
        {"A", "A"},
        {"  ", ""},
        {"", ""},
        {"x y/z", "y"},
        {" Name ", ""},      // no "/": taken untrimmed, ends with a blank
        {" x y / z", "y"},
        {"AB c", "c"},
        {"A x/y", "@x"},
    };
    for (const Case& c : cases) EXPECT_EQ(GetPathStepName(QString::fromUtf8(c.step)), QString::fromUtf8(c.name)) << c.step;
}

TEST_F(XmlPathTest, SearchCountsMatchesOfTheLastTwoSteps) {
    // The index counts from 0 and skips elements under another parent: for "a/b" index 1 is the b
    // with n='2', because the b inside x comes earlier but has the wrong parent.
    const XmlNode a = load("<r><a><b n='1'/><x><b n='other parent'/></x><b n='2'/><b n='3'/></a></r>");
    const XmlNode r = a;
    struct Case { const char* path; int n; const char* wanted; };
    const Case cases[] = {
        {"a/b", 0, "1"},
        {"a/b", 1, "2"},
        {"a/b", 2, "3"},
        {"a/b", 3, nullptr},
        {"x/b", 0, "other parent"},
        {"far/left/a/b", 1, "2"},  // only the last two steps count
        {"b", 0, nullptr},
        {"", 0, nullptr},
        {"/b", 0, nullptr},
        {"a/zz", 0, nullptr},
    };
    for (const Case& c : cases) {
        const XmlNode found = FindXmlElementByPath(r, QString::fromUtf8(c.path), c.n);
        if (!c.wanted) {
            EXPECT_TRUE(found.isNull()) << c.path << " #" << c.n;
        } else {
            // ASSERT, because the next check reads an attribute from the found node.
            ASSERT_FALSE(found.isNull()) << c.path << " #" << c.n;
            EXPECT_EQ(found.attribute("n"), QString::fromUtf8(c.wanted)) << c.path << " #" << c.n;
        }
    }
    EXPECT_TRUE(FindXmlElementByPath(XmlNode(), "a/b", 0).isNull());
}

TEST_F(XmlPathTest, AttributeSearchYieldsTheCarryingElement) {
    // Having the attribute is what counts, not its value: the a with an empty id is match 0, while
    // the a without an id is passed over.
    const XmlNode r = load("<r><a name='no id'/><a id='' k='first'/><q><a id='2' k='second'/></q></r>");
    const XmlNode first = FindXmlElementByPath(r, "r/a/@id", 0);
    ASSERT_TRUE(first.isElement());
    EXPECT_EQ(first.name(), QStringLiteral("a"));
    EXPECT_EQ(first.attribute("k"), QStringLiteral("first"));
    EXPECT_EQ(FindXmlElementByPath(r, "a/@id", 1).attribute("k"), QStringLiteral("second"));
    EXPECT_TRUE(FindXmlElementByPath(r, "a/@id", 2).isNull());
    // The step before "@id" names the element that carries the attribute itself. Here q only
    // contains such an element, so nothing is found.
    EXPECT_TRUE(FindXmlElementByPath(r, "q/@id", 0).isNull());
    // Every "@" is dropped from the attribute name.
    EXPECT_EQ(FindXmlElementByPath(r, "a/@@id", 0), first);
}

TEST_F(XmlPathTest, StartNodeItselfCanMatchAndMatchingElementsAreNotSearchedInside) {
    const XmlNode r = load("<r><a><b k='outer'><a><b k='inner'/></a></b><b k='next'/></a></r>");
    const XmlNode a = firstNamed(r, "a");
    const XmlNode outer = firstNamed(a, "b");
    // The parent step may be met by a node above the start: outer is the start node, and its
    // parent a lies outside the searched subtree.
    EXPECT_EQ(FindXmlElementByPath(outer, "a/b", 0), outer);
    EXPECT_EQ(FindXmlElementByPath(r, "a/b", 0), outer);
    // The b marked inner also sits in an a, but it lies inside the match outer and is not counted,
    // so index 1 is already next.
    EXPECT_EQ(FindXmlElementByPath(r, "a/b", 1).attribute("k"), QStringLiteral("next"));
    EXPECT_TRUE(FindXmlElementByPath(r, "a/b", 2).isNull());
    // Starting at the whole document works the same.
    EXPECT_EQ(FindXmlElementByPath(doc.documentNode(), "r/a", 0), a);
}

TEST_F(XmlPathTest, EveryMatchOfASearchInOnePass) {
    // The last match is the outer b of the second a. Its text comes from the b nested in it, which
    // is no match of its own, hence four texts and not five.
    const XmlNode r = load("<r><a><b>1</b><x><a><b>2</b></a></x><b>3</b></a><a c='4'><b><a><b>inside</b></a></b></a></r>");
    QStringList texts;
    for (const XmlNode& match : FindXmlElementsByPath(r, "a/b")) texts << match.text();
    // The same matches as counting occurrences one by one: none inside a match.
    EXPECT_EQ(texts, QStringList({"1", "2", "3", "inside"}));
    for (int i = 0; i < texts.size(); ++i) EXPECT_EQ(FindXmlElementByPath(r, "a/b", i).text(), texts[i]);
    // The attribute sits on an a and not on r, so the same attribute step gives nothing under r
    // and one match under a.
    EXPECT_EQ(FindXmlElementsByPath(r, "r/@c").size(), 0u);
    EXPECT_EQ(FindXmlElementsByPath(r, "a/@c").size(), 1u);
    EXPECT_TRUE(FindXmlElementsByPath(XmlNode(), "a/b").empty());
}

TEST_F(XmlPathTest, WorkerKeepsCountingAcrossCalls) {
    const XmlNode r = load("<r><a><b/><b/></a><a><b/><b k='4th'/></a></r>");
    const XmlPathQuery query = xmlPathQuery("a/b");
    // Passed by reference and carried from call to call, so the wanted index 3 counts across both
    // subtrees. The first a raises it to 2 without reaching the index; in the second a the b
    // elements are numbers 2 and 3, and the latter is returned.
    int matches = 0;
    const XmlNode firstA = r.firstChild();
    EXPECT_TRUE(FindXmlElementInSubtree(firstA, query, 3, matches).isNull());
    EXPECT_EQ(matches, 2);
    EXPECT_EQ(FindXmlElementInSubtree(firstA.nextSibling(), query, 3, matches).attribute("k"), QStringLiteral("4th"));
}

TEST_F(XmlPathTest, SearchThroughVeryDeepFileDoesNotCrash) {
    QByteArray bytes = nested(100000, "e");
    // The middle falls between two tags: 300000 bytes of opening tags and 400000 of closing tags
    // put it at 350000, after 12500 whole closing tags. The b thus becomes a child of the e at
    // level 87500, behind that element's own nested e.
    bytes.insert(bytes.size() / 2, "<b/>");  // a b in the deepest e
    load(bytes);
    const XmlNode found = FindXmlElementByPath(doc.rootElement(), "e/b", 0);
    ASSERT_FALSE(found.isNull());
    EXPECT_EQ(found.name(), QStringLiteral("b"));
    EXPECT_TRUE(FindXmlElementByPath(doc.rootElement(), "e/b", 1).isNull());
    // Far more than 2000 ancestors, so the path is empty although the element was found.
    EXPECT_EQ(GetXmlNodePath(found), QString());
}

TEST_F(XmlPathTest, LocalNameSearchIgnoresPrefixesAndTakesOneStepFromTheDocument) {
    load("<p:r xmlns:p='u'><p:a p:id='1'><p:b/></p:a></p:r>");
    const XmlPathQuery local = xmlPathQuery("a/b", XmlNameMatch::Local);
    int matches = 0;
    EXPECT_EQ(FindXmlElementInSubtree(doc.documentNode(), local, 0, matches).name(), QStringLiteral("p:b"));
    // The counter has to go back to 0 before an unrelated search, or earlier matches would count
    // towards the wanted index.
    matches = 0;
    EXPECT_EQ(FindXmlElementInSubtree(doc.documentNode(), xmlPathQuery("a/@id", XmlNameMatch::Local), 0, matches)
                  .name(),
              QStringLiteral("p:a"));
    matches = 0;
    EXPECT_EQ(FindXmlElementInSubtree(doc.documentNode(), xmlPathQuery("r", XmlNameMatch::Local), 0, matches),
              doc.rootElement());
    // Qualified names stay as they were: no match without the prefix, none for one step.
    EXPECT_TRUE(FindXmlElementByPath(doc.documentNode(), "a/b", 0).isNull());
    EXPECT_TRUE(FindXmlElementByPath(doc.documentNode(), "p:r", 0).isNull());
    EXPECT_EQ(FindXmlElementByPath(doc.documentNode(), "p:a/p:b", 0).name(), QStringLiteral("p:b"));
}

// Uses the default name matching. An item's text is the attribute value when the path ends in an
// attribute, otherwise the text of the element with all its descendants.
QStringList selectedTexts(const XmlNode& context, const QString& path) {
    QStringList texts;
    for (const XmlSelectedItem& item : SelectXmlNodes(context, path)) texts.append(item.text());
    return texts;
}

TEST_F(XmlPathTest, SelectionFormsInDocumentOrder) {
    // The third Parcel holds another one inside, which gives "cd" for the outer and "d" for the
    // inner. The default namespace plays no part in matching: plain names find these elements,
    // while x:Parcel needs its prefix.
    const XmlNode r = load(
        "<R xmlns='urn:default'><Parcels><Parcel CadastralNumber='1'>a</Parcel><Parcel>b</Parcel></Parcels>"
        "<Parcel CadastralNumber='3'>c<Parcels><Parcel CadastralNumber='4'>d</Parcel></Parcels></Parcel>"
        "<x:Parcel xmlns:x='u' CadastralNumber='5'>e</x:Parcel></R>");
    struct Case {
        const char* path;
        QStringList texts;
    };
    // A leading "//" matches at any depth, while later steps must be direct children. Without it
    // the first step must be a child of the context node, so "Parcels" finds nothing from the
    // document. An inner "//", a trailing slash, an attribute without an element step or a step
    // after an attribute selects nothing.
    const std::vector<Case> cases = {
        {"//Parcel", {"a", "b", "cd", "d"}},
        {"//Parcels/Parcel", {"a", "b", "d"}},
        {"//R/Parcels/Parcel", {"a", "b"}},
        {"//Parcel/@CadastralNumber", {"1", "3", "4"}},
        {"//Parcels/Parcel/@CadastralNumber", {"1", "4"}},
        {"//x:Parcel/@CadastralNumber", {"5"}},
        {"R/Parcel", {"cd"}},
        {"R/Parcels/Parcel/@CadastralNumber", {"1"}},
        {"R", {"abcde"}},
        {"Parcels", {}},
        {"", {}},
        {"//", {}},
        {"R//Parcel", {}},
        {"R/", {}},
        {"//@CadastralNumber", {}},
        {"//Parcel/@CadastralNumber/x", {}},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(selectedTexts(doc.documentNode(), path), c.texts) << c.path;
        // The first and the last match are those of the whole selection, from any context node.
        const std::vector<XmlSelectedItem> items = SelectXmlNodes(doc.documentNode(), path);
        const auto text = [](const std::optional<XmlSelectedItem>& item) {
            return item ? std::optional<QString>(item->text()) : std::nullopt;
        };
        // Turns an empty result into a null node, so that selected and unselected cases can share
        // one comparison.
        const auto element = [](const std::optional<XmlSelectedItem>& item) { return item ? item->element : XmlNode(); };
        EXPECT_EQ(element(SelectFirstXmlNode(doc.documentNode(), path)), items.empty() ? XmlNode() : items.front().element)
            << c.path;
        EXPECT_EQ(element(SelectLastXmlNode(doc.documentNode(), path)), items.empty() ? XmlNode() : items.back().element)
            << c.path;
        EXPECT_EQ(text(SelectLastXmlNode(doc.documentNode(), path)),
                  items.empty() ? std::nullopt : std::optional<QString>(items.back().text()))
            << c.path;
        // Only these paths give the same result from another context node; a path of child steps
        // depends on where it starts.
        if (path.startsWith("//")) {
            EXPECT_EQ(element(SelectLastXmlNode(firstNamed(r, "Parcels"), path)),
                      items.empty() ? XmlNode() : items.back().element)
                << c.path;
        }
    }
    EXPECT_FALSE(SelectLastXmlNode(XmlNode(), "//Parcel"));
    // "//" searches the whole document from any node; child steps start at the node.
    const XmlNode parcels = firstNamed(r, "Parcels");
    EXPECT_EQ(selectedTexts(parcels, "//Parcel").size(), 4);
    EXPECT_EQ(selectedTexts(parcels, "Parcel"), QStringList({"a", "b"}));
    EXPECT_TRUE(SelectXmlNodes(XmlNode(), "//Parcel").empty());
}

// By local name a selection reads a file alike whatever prefixes it binds
// its namespaces to: prefixed elements and attributes match unprefixed steps.
TEST_F(XmlPathTest, SelectionByLocalNameIgnoresPrefixes) {
    load("<k:R xmlns:k='urn:k' xmlns:s='urn:s'><k:Parcels><k:Parcel CadastralNumber='1'>a</k:Parcel>"
         "<s:Parcel s:CadastralNumber='2'>b</s:Parcel></k:Parcels><Parcel>c</Parcel></k:R>");
    struct Case {
        const char* path;
        QStringList local;
        QStringList qualified;
    };
    // The local name is compared with the step as written, so "k:Parcel" finds nothing by local
    // name, although it finds the first Parcel by qualified name.
    const std::vector<Case> cases = {
        {"//Parcel", {"a", "b", "c"}, {"c"}},
        {"//Parcels/Parcel", {"a", "b"}, {}},
        {"//Parcel/@CadastralNumber", {"1", "2"}, {}},
        {"R/Parcels/Parcel", {"a", "b"}, {}},
        {"//k:Parcel", {}, {"a"}},
    };
    const auto texts = [this](const char* path, XmlNameMatch names) {
        QStringList out;
        for (const XmlSelectedItem& item : SelectXmlNodes(doc.documentNode(), QString::fromUtf8(path), names))
            out << item.text();
        return out;
    };
    for (const Case& c : cases) {
        EXPECT_EQ(texts(c.path, XmlNameMatch::Local), c.local) << c.path;
        EXPECT_EQ(texts(c.path, XmlNameMatch::Qualified), c.qualified) << c.path;
        const auto last = SelectLastXmlNode(doc.documentNode(), QString::fromUtf8(c.path), XmlNameMatch::Local);
        EXPECT_EQ(last ? last->text() : QString(), c.local.isEmpty() ? QString() : c.local.last()) << c.path;
    }
    // An attribute written with a prefix answers its unprefixed name; a
    // namespace declaration is no attribute.
    const XmlNode second = SelectXmlNodes(doc.documentNode(), "//Parcel", XmlNameMatch::Local)[1].element;
    EXPECT_EQ(second.attribute("CadastralNumber"), QStringLiteral("2"));
    EXPECT_FALSE(doc.rootElement().attribute("k"));
}

TEST_F(XmlPathTest, FirstAndLastOfASelection) {
    load("<R><T><Row><P>1</P></Row><Row><P>2</P><P>3</P></Row></T><Row a='x'/><Row a='y'/></R>");
    struct Case {
        const char* path;
        const char* first;  // nullptr: nothing selected
        const char* last;
    };
    // "23" is the text of one Row, joined from its two P elements, not two matches.
    const std::vector<Case> cases = {
        {"//Row/P", "1", "3"},        {"//T/Row", "1", "23"}, {"R/Row/@a", "x", "y"},
        {"//Row/@a", "x", "y"},      {"R/T/Row/P", "1", "3"}, {"//Missing", nullptr, nullptr},
        {"R//P", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const auto first = SelectFirstXmlNode(doc.documentNode(), QString::fromUtf8(c.path));
        const auto last = SelectLastXmlNode(doc.documentNode(), QString::fromUtf8(c.path));
        // Both presence checks must stop the test on a mismatch, because the optionals are
        // dereferenced below. The table leaves first and last unset together, so the skip on an
        // empty first covers last too.
        ASSERT_EQ(first.has_value(), c.first != nullptr) << c.path;
        ASSERT_EQ(last.has_value(), c.last != nullptr) << c.path;
        if (!first) continue;
        EXPECT_EQ(first->text(), QString::fromUtf8(c.first)) << c.path;
        EXPECT_EQ(last->text(), QString::fromUtf8(c.last)) << c.path;
    }
}

TEST_F(XmlPathTest, SelectionOverVeryDeepFile) {
    load(nested(100000, "e"));
    // Of 100000 nested elements all but the outermost have an e as parent, which makes 99999
    // matches. Without "//" the steps are tied to the document: the root e and its single child
    // give one.
    EXPECT_EQ(SelectXmlNodes(doc.documentNode(), "//e/e").size(), 99999u);
    EXPECT_EQ(SelectXmlNodes(doc.documentNode(), "e/e").size(), 1u);
    EXPECT_EQ(SelectLastXmlNode(doc.documentNode(), "//e/e")->element, deepest(doc));
    EXPECT_FALSE(SelectLastXmlNode(doc.documentNode(), "//e/f"));
}

}  // namespace
}  // namespace veredan
