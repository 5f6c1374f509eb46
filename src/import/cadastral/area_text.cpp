#include "import/cadastral/area_text.h"

#include <vector>

#include "common/numbers.h"

namespace veredan {

namespace {

struct AreaEntry {
    int rank = 0;
    double value = 0.0;
    QString unit;
    double inaccuracy = 0.0;
};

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

}  // namespace

QString FormatAreaText(const XmlNode& areasNode, bool readUnit, bool valueOnly) {
    std::vector<AreaEntry> entries;
    for (XmlNode child = areasNode.firstChild(); child; child = child.nextSibling()) {
        if (!child.isElement()) continue;
        AreaEntry entry;
        for (XmlNode field = child.firstChild(); field; field = field.nextSibling()) {
            if (!field.isElement()) continue;
            const QString name = field.localName();
            if (name == QLatin1String("AreaCode")) entry.rank = rankOfCode(field.text());
            else if (name == QLatin1String("Area")) entry.value = ReadLeadingNumberAcceptingComma(field.text());
            else if (name == QLatin1String("Unit")) entry.unit = readUnit ? field.text() : QString();
            else if (name == QLatin1String("Innccuracy")) entry.inaccuracy = ReadLeadingNumberAcceptingComma(field.text());
        }
        entries.push_back(entry);
    }
    if (entries.empty()) return QString();
    const AreaEntry* chosen = nullptr;
    for (int rank = 1; rank <= 5 && !chosen; ++rank) {
        for (const AreaEntry& entry : entries) {
            if (entry.rank == 0 || entry.rank == rank) {
                chosen = &entry;
                break;
            }
        }
    }
    const QString unit = unitWord(chosen->unit);
    const QString value = NumberToText(chosen->value) + QLatin1Char(' ') + unit;
    if (valueOnly) return value;
    return value + QStringLiteral(" \u00B1 ") + NumberToText(chosen->inaccuracy) + QLatin1Char(' ') + unit;
}

}  // namespace veredan
