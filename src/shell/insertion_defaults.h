#pragma once

#include <QString>
#include <array>

namespace veredan {

// How imported points are written into coordinate tables. Every run starts
// from these values; the import dialogs change them for the run only.
struct PointInsertionOptions {
    std::array<int, 3> lImportColumns = {2, 3, 1};  // X, Y, point name
    std::array<QString, 3> sImportColumnLetters = {QStringLiteral("B"), QStringLiteral("C"),
                                                   QStringLiteral("A")};
    std::array<int, 2> lImportRows = {4, 100};  // first and last table row read
    bool bImportToEmptyRow = true;
    bool bStartNorthWest = true;
    bool bClockwise = true;
    bool bSwapXY = false;
    int iNumberingMode = 1;  // 0 all, 1 points without a designation, 2 none
    int iPrefixMode = 1;     // "н" before numbers: 0 all, 1 numbered only, 2 never
    int lStartNumber = 1;
    bool bAppendRows = false;
    bool bCharacteristicColumns = false;
    bool bBlankRowAfterContour = true;
    bool bSkipVertexPoints = true;
};

// The symbol, line style and colours given to new points and lines.
struct NewPointStyles {
    QString sNewPointSymbol = QStringLiteral("окружн.");
    QString sNewLineStyle = QStringLiteral("сплошная");
    QString sNewPointColor = QStringLiteral("черный");
    QString sNewLineColor = QStringLiteral("черный");
};

}  // namespace veredan
