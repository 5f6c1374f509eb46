#pragma once

#include <QByteArray>
#include <QString>

namespace veredan::testing {

// A square ring at (north, east) in the newest name form; points without a
// designation unless named.
inline QString square(double north, double east, bool named = false) {
    const double corners[4][2] = {{-10, 10}, {0, 10}, {0, 0}, {-10, 0}};
    QString xml = QStringLiteral("<EntitySpatial><SpatialElement>");
    for (int i = 0; i < 4; ++i) {
        xml += QStringLiteral("<SpelementUnit%1><Ordinate X=\"%2\" Y=\"%3\"/></SpelementUnit>")
                   .arg(named ? QStringLiteral(" SuNmb=\"%1\"").arg(i + 1) : QString())
                   .arg(north + corners[i][0])
                   .arg(east + corners[i][1]);
    }
    return xml + QStringLiteral("</SpatialElement></EntitySpatial>");
}

// A newest plan of a territory: parcels in a row, then zones.
inline QByteArray newestPlan(int parcels, int zones = 0) {
    QString xml = QStringLiteral("<KPT><CadastralBlocks><CadastralBlock CadastralNumber=\"02:55:010101\"><Parcels>");
    for (int p = 0; p < parcels; ++p) {
        xml += QStringLiteral("<Parcel CadastralNumber=\"02:55:010101:%1\">%2</Parcel>")
                   .arg(p + 1)
                   .arg(square(1000 + 20 * (p % 50), 20 * (p / 50)));
    }
    xml += QStringLiteral("</Parcels>");
    if (zones > 0) {
        xml += QStringLiteral("<Zones>");
        for (int z = 0; z < zones; ++z) {
            xml += QStringLiteral("<Zone><AccountNumber>02.55.2.%1</AccountNumber>%2</Zone>").arg(z + 1).arg(square(5000 + 20 * z, 0));
        }
        xml += QStringLiteral("</Zones>");
    }
    return (xml + QStringLiteral("</CadastralBlock></CadastralBlocks></KPT>")).toUtf8();
}

}  // namespace veredan::testing
