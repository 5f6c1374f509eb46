#pragma once

#include <QStringList>
#include <functional>

#include "import/cadastral/exchange_choice_model.h"
#include "import/cadastral/import_dialogs.h"
#include "import/cadastral/import_host.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/parcel_choice_model.h"
#include "import/cadastral/parcel_readers.h"
#include "import/cadastral/plan_options_model.h"
#include "import/cadastral/schema_drivers.h"
#include "import/cadastral/xml_selections.h"
#include "platform/xml/xml_document.h"
#include "support/scripted_prompts.h"

namespace veredan::testing {

// The import's forms answered from a script. The parcel choice goes through
// the real ParcelChoiceModel: the script edits it, then OK or Отмена.
class DriverDialogs final : public ImportDialogs {
public:
    bool showInsertionOptions(const ImportState&) override {
        shown.append(QStringLiteral("insertion options"));
        return insertionOptionsOk;
    }
    bool chooseDefaultStyles(QString& pointSymbol, QString&, QString&, QString&) override {
        shown.append(QStringLiteral("default styles"));
        if (stylesSymbol.isEmpty()) return false;
        pointSymbol = stylesSymbol;
        return true;
    }
    bool chooseParcels(ImportState& state, const ImportHost& host) override {
        shown.append(QStringLiteral("parcels"));
        candidatesShown = state.sChosenParcels;
        ParcelChoiceModel model(state, host.tabCount(), host.isMultiCopyKind(host.selectedKind()));
        if (editChoice && !editChoice(model)) return false;
        return !model.confirm(state).has_value();
    }
    bool chooseExchangeFileItems(ImportState& state) override {
        shown.append(QStringLiteral("exchange file items"));
        ExchangeChoiceModel model(state);
        if (editExchangeChoice && !editExchangeChoice(model)) return false;
        model.confirm(state);
        return true;
    }
    bool chooseCadastralPlanOptions(ImportState& state, const ImportHost& host) override {
        shown.append(QStringLiteral("plan options"));
        planBoundsShown = state.sChosenBounds;
        planZonesShown = state.sChosenZones;
        if (!editPlanChoice) return false;
        PlanOptionsModel model(state);
        if (!editPlanChoice(model)) return false;
        return model.confirm(state, host.tabCount());
    }
    bool chooseOne(const QString&, const std::vector<std::pair<QString, int>>&, int&) override { return false; }

    bool insertionOptionsOk = true;
    // The same for the zones and parcels of an exchange file.
    std::function<bool(ExchangeChoiceModel&)> editExchangeChoice;
    QString stylesSymbol;
    // Edits the model as the user would; false means Отмена. Unset: OK as loaded.
    std::function<bool(ParcelChoiceModel&)> editChoice;
    QString candidatesShown;
    // The cadastral plan's options: edits the model, false means Отмена.
    // Unset: Отмена.
    std::function<bool(PlanOptionsModel&)> editPlanChoice;
    QString planBoundsShown;
    QString planZonesShown;
    QStringList shown;
};

// Readers that record each call as "title <number> <current>", "geometry
// <number> copy <c> single|several offspring|own", "parts <number>" and may
// pretend to write.
class RecordingReaders final : public ParcelReaders {
public:
    bool readParcelTitleFields(ImportSession&, const XmlNode& parcel, const XmlNode& current,
                               const ImportTarget&) override {
        calls.append(QStringLiteral("title %1 %2").arg(number(parcel), current ? number(current) : QStringLiteral("-")));
        return writes;
    }
    bool importParcelGeometry(ImportSession& session, const XmlNode& parcel, const ImportTarget& target,
                              bool single) override {
        calls.append(QStringLiteral("geometry %1 copy %2 %3 %4")
                         .arg(number(parcel))
                         .arg(target.copy)
                         .arg(single ? QStringLiteral("single") : QStringLiteral("several"),
                              session.state.bOffspringParcel ? QStringLiteral("offspring") : QStringLiteral("own")));
        lateSchemaSeen |= session.state.bLateSchemaImport;
        singleLandUseInGeometry = session.state.bSingleLandUseParcel;
        if (writes) session.state.bParcelWritten = true;
        return writes;
    }
    bool importPartsOnSeparateTabs(ImportSession&, const XmlNode& parcel, const ImportTarget&) override {
        calls.append(QStringLiteral("parts ") + number(parcel));
        return writes;
    }
    // The parcels read for one write at the run's end "are written" as the others.
    bool writeCollectedParcels(ImportSession&, const ImportTarget&) override { return writes; }

    static QString number(const XmlNode& parcel) {
        return parcel.attribute(QStringLiteral("CadastralNumber")).value_or(QStringLiteral("?"));
    }

    QStringList calls;
    bool writes = true;
    bool lateSchemaSeen = false;  // bLateSchemaImport was raised during a geometry call
    bool singleLandUseInGeometry = false;  // bSingleLandUseParcel during the last geometry call
};

// A ring in the older name form from "number:x:y" items, as listed (the
// number goes to "Su_Nmb").
inline QString OldFormRing(const QStringList& points) {
    QString xml = QStringLiteral("<Spatial_Element>");
    for (const QString& p : points) {
        const QStringList f = p.split(u':');
        xml += QStringLiteral("<Spelement_Unit Su_Nmb=\"%1\"><Ordinate X=\"%2\" Y=\"%3\"/></Spelement_Unit>")
                   .arg(f.value(0), f.value(1), f.value(2));
    }
    return xml + QStringLiteral("</Spatial_Element>");
}

// A first-generation file: parcels "p<i>" of the given bodies, then
// offspring parcels "o<k>".
inline QByteArray FirstGenerationFile(const QStringList& parcels, const QStringList& offspring = {},
                                      const QString& rootAttributes = {}) {
    QString xml = QStringLiteral("<Region_Cadastr%1><eDocument Version=\"07\"/><Parcels>").arg(rootAttributes);
    for (const QString& parcel : parcels) xml += parcel;
    for (const QString& child : offspring) xml += child;
    xml += QStringLiteral("</Parcels></Region_Cadastr>");
    return xml.toUtf8();
}

}  // namespace veredan::testing
