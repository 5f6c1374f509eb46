/*
 * Turns area elements of cadastral XML into one line of display text. Each public function reads
 * its element through readArea() into an AreaReading and formats it with areaText(); they differ
 * in how the element is found, which spellings of the inaccuracy count and when it is shown. Only
 * the older list has several candidates, and there a rank derived from the code decides.
 */
#include "import/cadastral/area_text.h"

#include <vector>

#include "common/numbers.h"

namespace veredan {

namespace {

// One area as read from the children of an area element.
struct AreaReading {
    // Stays 0 when the entry has no code.
    int rank = 0;  // by "AreaCode" (older lists only)
    double value = 0.0;
    QString unit;
    double inaccuracy = 0.0;
    bool hasInaccuracy = false;
};

// A lower rank is preferred. The last value takes in all other codes, so the search in
// FormatAreaText() must run up to 5.
int rankOfCode(const QString& code) {
    if (code == QLatin1String("009")) return 1;
    if (code == QLatin1String("007")) return 2;
    if (code == QLatin1String("002")) return 3;
    if (code == QLatin1String("008")) return 4;
    return 5;
}

QString unitWord(const QString& code) {
    if (code == QLatin1String("055")) return QStringLiteral("кв.м");
    if (code == QLatin1String("059")) return QStringLiteral("га");
    return QString();
}

// Reads "Area", "Unit", the inaccuracy and "AreaCode" children, a later
// child of a name replacing an earlier one. The schemas spell the inaccuracy
// "Innccuracy"; the newest ones also "Inaccuracy", read when acceptBothSpellings.
AreaReading readArea(const XmlNode& element, bool readUnit, bool acceptBothSpellings) {
    AreaReading area;
    for (XmlNode field = element.firstChild(); field; field = field.nextSibling()) {
        if (!field.isElement()) continue;
        const QString name = field.localName();
        if (name == QLatin1String("AreaCode")) {
            area.rank = rankOfCode(field.text());
        } else if (name == QLatin1String("Area")) {
            area.value = ReadLeadingNumberAcceptingComma(field.text());
        } else if (name == QLatin1String("Unit")) {
            // Without readUnit the code is dropped here, so unitWord() later finds no word for it.
            area.unit = readUnit ? field.text() : QString();
        } else if (name == QLatin1String("Innccuracy") ||
                   (acceptBothSpellings && name == QLatin1String("Inaccuracy"))) {
            area.inaccuracy = ReadLeadingNumberAcceptingComma(field.text());
            area.hasInaccuracy = true;
        }
    }
    return area;
}

QString areaText(const AreaReading& area, bool withInaccuracy) {
    const QString unit = unitWord(area.unit);
    const QString value = NumberToText(area.value) + QLatin1Char(' ') + unit;
    if (!withInaccuracy) return value;
    // The inaccuracy has no unit of its own and is written with that of the area.
    return value + QStringLiteral(" \u00B1 ") + NumberToText(area.inaccuracy) + QLatin1Char(' ') + unit;
}

}  // namespace

QString FormatAreaText(const XmlNode& areasNode, bool readUnit, bool valueOnly) {
    std::vector<AreaReading> entries;
    for (XmlNode child = areasNode.firstChild(); child; child = child.nextSibling()) {
        if (child.isElement()) entries.push_back(readArea(child, readUnit, false));
    }
    if (entries.empty()) return QString();
    const AreaReading* chosen = nullptr;
    for (int rank = 1; rank <= 5 && !chosen; ++rank) {
        for (const AreaReading& entry : entries) {
            // An entry without a code already matches in the first pass, level with "009". For the
            // codes "007", none, "009" the second entry is chosen.
            if (entry.rank == 0 || entry.rank == rank) {
                chosen = &entry;
                break;
            }
        }
    }
    // The pointer is set here: the list is not empty and every rank lies between 0 and 5, so one
    // of the passes has matched.
    return areaText(*chosen, !valueOnly);
}

QString FormatAreaText2015(const XmlNode& areaNode, bool readUnit, bool valueOnly) {
    if (!areaNode) return QString();
    // If both spellings occur, the later child gives the inaccuracy.
    const AreaReading area = readArea(areaNode, readUnit, true);
    return areaText(area, area.hasInaccuracy && !valueOnly);
}

QString FormatAreaTextNew(const XmlNode& areaNode, bool readUnit, bool valueOnly) {
    if (!areaNode || !areaNode.hasChildren()) return QString();
    return areaText(readArea(areaNode, readUnit, false), !valueOnly);
}

}  // namespace veredan
