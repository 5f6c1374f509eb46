/*
 * Turns cell texts into numbers a sheet can store and gives the cells a format that shows them
 * with the decimals they were written with. plainNumber decides whether a text counts as a number
 * and reports its decimals; styleFor takes that count with the cell's present format index and
 * returns the index of a matching format. The style sheet is edited in place through the pugixml
 * handle, and new formats go to the end of their lists, so indexes already used by cells stay
 * valid. m_made remembers what was made, so the same request gets the same index.
 */
#include "output/printing/workbook_number_cells.h"

#include <QRegularExpression>

#include <algorithm>

namespace veredan {
namespace {

constexpr int kMaxDigits = 15;
constexpr int kFirstCustomFormat = 164;  // ids below are the built-in formats

// Recounts the elements instead of adding one, so the attribute comes out right even where it was
// missing or wrong before.
void setCount(pugi::xml_node list, const char* item) {
    int count = 0;
    for (pugi::xml_node child = list.child(item); child; child = child.next_sibling(item)) ++count;
    pugi::xml_attribute attribute = list.attribute("count");
    if (!attribute) attribute = list.append_attribute("count");
    attribute.set_value(count);
}

}  // namespace

std::optional<PlainNumber> plainNumber(const QString& text) {
    static const QRegularExpression kNumber(QStringLiteral("^-?(0|[1-9][0-9]*)([.,]([0-9]+))?$"));
    const QRegularExpressionMatch match = kNumber.match(text);
    if (!match.hasMatch()) return std::nullopt;
    // The zero before the point counts too: "0.25" has 1 + 2 = 3 digits. Without a decimal part
    // the third group has length 0.
    const int digits = int(match.capturedLength(1) + match.capturedLength(3));
    if (digits > kMaxDigits) return std::nullopt;
    const QString decimals = match.captured(3);
    // all_of is true for an empty range, so "-0" is caught here as well, while "-0.50" passes.
    if (text.startsWith(QLatin1Char('-')) && match.captured(1) == QLatin1String("0") &&
        std::all_of(decimals.begin(), decimals.end(), [](QChar c) { return c == QLatin1Char('0'); })) {
        return std::nullopt;  // "-0" and "-0.00" say something a number cannot
    }
    // "12,50" gives the value "12.50" with 2 decimals.
    return PlainNumber{QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toLatin1(), int(decimals.size())};
}

int WorkbookNumberStyles::numberFormatId(int decimals) {
    const QByteArray code = "0." + QByteArray(decimals, '0');
    pugi::xml_node formats = m_styleSheet.child("numFmts");
    if (!formats) formats = m_styleSheet.prepend_child("numFmts");
    // The new id is one above the highest present, but at least 164: with 164 and 170 in the list
    // it is 171. A format with the same code is reused and the list left as it is.
    int next = kFirstCustomFormat;
    for (pugi::xml_node format : formats.children("numFmt")) {
        const int id = format.attribute("numFmtId").as_int();
        if (code == format.attribute("formatCode").value()) return id;
        next = std::max(next, id + 1);
    }
    pugi::xml_node format = formats.append_child("numFmt");
    format.append_attribute("numFmtId") = next;
    format.append_attribute("formatCode") = code.constData();
    setCount(formats, "numFmt");
    return next;
}

int WorkbookNumberStyles::styleFor(int base, int decimals) {
    if (const auto made = m_made.find({base, decimals}); made != m_made.end()) return made->second;
    const int formatId = numberFormatId(decimals);
    pugi::xml_node formats = m_styleSheet.child("cellXfs");
    if (!formats) {
        // The list stands after the cell style formats (and fonts, fills, borders).
        pugi::xml_node after = m_styleSheet.child("cellStyleXfs");
        // Goes from the nearest predecessor to the farthest and keeps the first one found, as the
        // schema fixes the order of these lists.
        for (const char* previous : {"borders", "fills", "fonts", "numFmts"}) {
            if (!after) after = m_styleSheet.child(previous);
        }
        formats = after ? m_styleSheet.insert_child_after("cellXfs", after) : m_styleSheet.append_child("cellXfs");
    }
    // The loop runs on after finding base, because index must end as the count of formats, which
    // is the position of the one appended next: with formats 0 to 2 it ends at 3. A base outside
    // the list leaves own empty, and a bare format is made.
    int index = 0;
    pugi::xml_node own;
    for (pugi::xml_node format = formats.child("xf"); format; format = format.next_sibling("xf"), ++index) {
        if (index == base) own = format;
    }
    pugi::xml_node format = own ? formats.append_copy(own) : formats.append_child("xf");
    // pugixml adds an attribute without looking for one of the same name, so the copied ones must
    // go first.
    for (const char* name : {"numFmtId", "applyNumberFormat"}) format.remove_attribute(name);
    format.prepend_attribute("numFmtId") = formatId;
    format.append_attribute("applyNumberFormat") = 1;
    setCount(formats, "xf");
    m_made[{base, decimals}] = index;
    return index;
}

// The only cell format has index 0, so the first styleFor call on this part returns 1.
QByteArray WorkbookNumberStyles::minimalStylesPart() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
           "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<fonts count=\"1\"><font><sz val=\"10\"/><name val=\"Arial\"/></font></fonts>"
           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
           "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
           "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
           "</styleSheet>";
}

}  // namespace veredan
