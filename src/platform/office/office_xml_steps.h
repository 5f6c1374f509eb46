#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <pugixml.hpp>

// Steps over the XML of office packages shared by the table readers: element
// names matched without their prefix, counts and numbers read as a package
// writes them, iterative walks (a hostile part may nest deeply) and the text
// of paragraphs.
namespace veredan::office_xml {

// Largest repeat count or cell/column count taken from a file; larger ones are
// cut here so that sums cannot overflow.
constexpr int kMaxCount = 1 << 24;
// Most blanks one ODF space mark stands for, and most characters of a cell's
// text: space marks could otherwise make a small part stand for gigabytes.
constexpr int kMaxSpaceRun = 1024;
constexpr qsizetype kMaxCellText = 1 << 20;

// The name after its prefix ("w:tbl" -> "tbl").
const char* localOf(const char* name);
// An element whose name, prefix aside, is local.
bool is(pugi::xml_node node, const char* local);
// The value of the attribute with that local name ("" when absent).
const char* attributeOf(pugi::xml_node node, const char* local);
// A repeat or span count: at least 1, at most kMaxCount.
int countOf(pugi::xml_node node, const char* local);
// A number written in a package (XML Schema form: "." as the point, an
// optional exponent), whole text, blanks around it allowed; never locale-bound.
std::optional<double> numberOf(const char* text);
int saturatingAdd(int a, int b);
// The next node in document order below top; skipChildren leaves the node's
// own subtree out.
pugi::xml_node nextNode(pugi::xml_node node, pugi::xml_node top, bool skipChildren);
// Elements that only wrap rows or cells of a table (content controls, custom
// XML, ODF row and column groups).
bool isWrapper(pugi::xml_node node);
// The first child element of that local name.
pugi::xml_node childOf(pugi::xml_node node, const char* local);
// The first element of that local name below top in document order, not
// looking into text boxes, fallbacks or frames (other stories).
pugi::xml_node firstBelow(pugi::xml_node top, const char* local);
// The text of one paragraph or shared-string item (at most budget characters).
QString paragraphText(pugi::xml_node paragraph, bool odf, qsizetype budget = kMaxCellText);
// The paragraphs below a cell, in order, together at most kMaxCellText characters.
QStringList paragraphsOf(pugi::xml_node cell, bool odf);

// The elements of the given local name below parent, looking through wrappers.
template <typename Visit>
void forEachOwn(pugi::xml_node parent, const char* local, Visit visit) {
    pugi::xml_node node = parent.first_child();
    while (node) {
        if (is(node, local)) {
            visit(node);
            node = nextNode(node, parent, true);
        } else {
            node = nextNode(node, parent, !isWrapper(node));
        }
    }
}

}  // namespace veredan::office_xml
