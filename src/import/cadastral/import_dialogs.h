#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace veredan {

class ImportHost;
struct ImportState;

// The import's own modal forms. Each answers true when it was left with OK
// (the dialog-result flag) and exchanges its choices through the import
// state as its callers expect. The program shows Qt dialogs; tests answer
// from a script.
class ImportDialogs {
public:
    virtual ~ImportDialogs() = default;

    // The point-insertion options ("Параметры вставки"); it reads
    // bUkrainianImportOptions and bLateSchemaImport of the state.
    virtual bool showInsertionOptions(const ImportState& state) = 0;

    // frmXMLDial, "Импорт сведений": the point symbol, point colour, line
    // style and line colour given to imported points; preset with the values
    // passed, which OK replaces and a cancel leaves as they were.
    virtual bool chooseDefaultStyles(QString& pointSymbol, QString& pointColor, QString& lineStyle,
                                     QString& lineColor) = 0;

    // VibUch, "Параметры импорта": the parcel choice (sChosenParcels and the
    // options) or, with bChoosingParts, the choice of parts or entries
    // (sChosenParts). The host gives the number of tabs a new copy would add to.
    virtual bool chooseParcels(ImportState& state, const ImportHost& host) = 0;

    // VibNomUKR: the zones and parcels of an exchange file (sChosenBounds,
    // ukrParcelRecords, bImportBlockBoundary).
    virtual bool chooseExchangeFileItems(ImportState& state) = 0;

    // VibNom: the options of a cadastral plan of a territory (sChosenBounds,
    // sChosenZones, bImportBlockBoundary); the host gives the number of tabs.
    virtual bool chooseCadastralPlanOptions(ImportState& state, const ImportHost& host) = 0;

    // frmInput in its parcel mode: one entry of a list of (text, tag); the
    // chosen entry's tag goes into chosenTag, which a cancel leaves alone.
    virtual bool chooseOne(const QString& caption, const std::vector<std::pair<QString, int>>& entries,
                           int& chosenTag) = 0;
};

}  // namespace veredan
