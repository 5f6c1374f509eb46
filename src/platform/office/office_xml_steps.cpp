#include "platform/office/office_xml_steps.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace veredan::office_xml {

const char* localOf(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

bool is(pugi::xml_node node, const char* local) {
    if (node.type() != pugi::node_element) return false;
    const char* name = node.name();
    // The first characters are compared before the rest: most names asked
    // about differ there, and sheets ask about every cell.
    if (name[0] == local[0] && std::strcmp(name, local) == 0) return true;  // unprefixed, as spreadsheet parts mostly are
    const char* colon = std::strchr(name, ':');
    return colon && colon[1] == local[0] && std::strcmp(colon + 1, local) == 0;
}

// The value of the attribute with that local name ("" when absent).
const char* attributeOf(pugi::xml_node node, const char* local) {
    for (pugi::xml_attribute attribute : node.attributes()) {
        if (std::strcmp(localOf(attribute.name()), local) == 0) return attribute.value();
    }
    return "";
}

int countOf(pugi::xml_node node, const char* local) {
    const char* text = attributeOf(node, local);
    if (!*text) return 1;
    const long long value = std::strtoll(text, nullptr, 10);
    return value < 1 ? 1 : int(std::min<long long>(value, kMaxCount));
}

// A number written in a package (XML Schema form: "." as the point, an
// optional exponent), whole text, blanks around it allowed; never locale-bound.
std::optional<double> numberOf(const char* text) {
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
    const char* end = text + std::strlen(text);
    while (end > text && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r')) --end;
    if (text < end && *text == '+') ++text;
    double value = 0;
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error != std::errc() || stop != end || text == end || !std::isfinite(value)) return std::nullopt;
    return value;
}

int saturatingAdd(int a, int b) { return int(std::min<long long>(static_cast<long long>(a) + b, kMaxCount)); }

// The next node in document order below top; skip leaves the node's own
// subtree out. No recursion: a hostile part may nest deeply.
pugi::xml_node nextNode(pugi::xml_node node, pugi::xml_node top, bool skipChildren) {
    if (!skipChildren && node.first_child()) return node.first_child();
    while (node && node != top) {
        if (node.next_sibling()) return node.next_sibling();
        node = node.parent();
    }
    return {};
}

// Elements that only wrap rows or cells of a table (content controls, custom
// XML, ODF row groups) are looked through.
bool isWrapper(pugi::xml_node node) {
    return is(node, "sdt") || is(node, "sdtContent") || is(node, "customXml") || is(node, "table-header-rows") ||
           is(node, "table-rows") || is(node, "table-row-group") || is(node, "table-columns") ||
           is(node, "table-header-columns") || is(node, "table-column-group");
}

namespace {

// Text that is not part of what a cell or paragraph shows: deleted text,
// field codes, text boxes and fallbacks (other stories), notes, phonetic runs.
bool isHiddenText(pugi::xml_node node) {
    return is(node, "delText") || is(node, "instrText") || is(node, "txbxContent") || is(node, "Fallback") ||
           is(node, "note-body") || is(node, "annotation") || is(node, "rPh");
}

}  // namespace

// The text of one paragraph (or of a shared-string item): OOXML text lives in
// w:t (t), ODF text anywhere below the paragraph; tab, line break and ODF
// space marks stand for their characters.
QString paragraphText(pugi::xml_node paragraph, bool odf, qsizetype budget) {
    QString text;
    pugi::xml_node node = paragraph.first_child();
    while (node && text.size() < budget) {
        bool skip = false;
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            if (odf || is(node.parent(), "t")) text += QString::fromUtf8(node.value());
        } else if (node.type() == pugi::node_element) {
            skip = true;
            if (is(node, "tab")) text += QLatin1Char('\t');
            else if (is(node, "br") || is(node, "cr") || is(node, "line-break")) text += QChar(11);
            else if (odf && is(node, "s")) text += QString(std::min(countOf(node, "c"), kMaxSpaceRun), QLatin1Char(' '));
            else skip = isHiddenText(node);
        }
        node = nextNode(node, paragraph, skip);
    }
    if (text.size() > budget) text.truncate(budget);
    return text;
}

// The paragraphs below a cell (OOXML w:p, ODF text:p and text:h), in order.
QStringList paragraphsOf(pugi::xml_node cell, bool odf) {
    QStringList paragraphs;
    qsizetype length = 0;
    pugi::xml_node node = cell.first_child();
    while (node && length < kMaxCellText) {
        bool skip = false;
        if (node.type() == pugi::node_element) {
            if (is(node, "p") || (odf && is(node, "h"))) {
                paragraphs.append(paragraphText(node, odf, kMaxCellText - length));
                length += paragraphs.constLast().size() + 1;
                skip = true;
            } else {
                skip = isHiddenText(node);
            }
        }
        node = nextNode(node, cell, skip);
    }
    return paragraphs;
}

// The first element of that local name below top in document order, not
// looking into text boxes or fallbacks (other stories of the document).
pugi::xml_node firstBelow(pugi::xml_node top, const char* local) {
    pugi::xml_node node = top.first_child();
    while (node) {
        if (is(node, local)) return node;
        const bool otherStory = is(node, "txbxContent") || is(node, "Fallback") || is(node, "frame");
        node = nextNode(node, top, otherStory);
    }
    return {};
}

pugi::xml_node childOf(pugi::xml_node node, const char* local) {
    for (pugi::xml_node child : node.children()) {
        if (is(child, local)) return child;
    }
    return {};
}

}  // namespace veredan::office_xml
