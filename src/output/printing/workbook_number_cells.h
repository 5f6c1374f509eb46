#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <pugixml.hpp>
#include <utility>

namespace veredan {

// A cell text that is a plain decimal number as a plan holds one: an
// optional minus, digits without a leading zero, optionally "." or "," and
// more digits, at most 15 digits in all (what a sheet keeps exactly). Codes
// with leading zeros, dates, cadastral numbers and the like are not.
struct PlainNumber {
    QByteArray value;  // as a sheet stores it: "." as the point
    int decimals = 0;  // digits after the point, shown as written
};
std::optional<PlainNumber> plainNumber(const QString& text);

// The cell formats that show numbers with a fixed count of decimals, made
// on demand in a workbook's styles part (<styleSheet>): a copy of the cell's
// own format with a "0.00"-like number format.
class WorkbookNumberStyles {
public:
    explicit WorkbookNumberStyles(pugi::xml_node styleSheet) : m_styleSheet(styleSheet) {}

    // The index of the cell format like `base` that shows `decimals` digits.
    int styleFor(int base, int decimals);
    bool changed() const { return !m_made.empty(); }

    // A styles part with one plain cell format, for a workbook without one.
    static QByteArray minimalStylesPart();

private:
    int numberFormatId(int decimals);

    pugi::xml_node m_styleSheet;
    std::map<std::pair<int, int>, int> m_made;
};

}  // namespace veredan
