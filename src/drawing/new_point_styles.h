#pragma once

#include <QString>

namespace veredan {

// The symbol, line style and colours given to imported and copied points.
// The main window holds one set for the whole run (these defaults at
// start-up); the style dialog of the imports changes it.
struct NewPointStyles {
    QString sNewPointSymbol = QStringLiteral("окружн.");
    QString sNewLineStyle = QStringLiteral("сплошная");
    QString sNewPointColor = QStringLiteral("черный");
    QString sNewLineColor = QStringLiteral("черный");
};

}  // namespace veredan
