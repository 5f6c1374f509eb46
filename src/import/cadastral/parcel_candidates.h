#pragma once

#include <QString>

#include "platform/xml/xml_document.h"

namespace veredan {

class WorkProgress;
class XmlSelections;
struct ImportSession;

inline const QString kParcelPath = QStringLiteral("//Parcel");
inline const QString kOffspringParcelPath = QStringLiteral("//OffspringParcel");
inline const QString kNoCoordinatesMessage = QStringLiteral(
    "В XML-файле не содержится координат. Выберите, пожалуйста, для импорта в графический раздел другой файл.");
inline const QString kNoImportDataMessage =
    QStringLiteral("В XML-файле не содержится данных для импорта. Выберите, пожалуйста, для импорта другой файл.");

// The parcels of a file offered for import, as a selection list of
// "label--index" items, and whether some parcel has parts.
struct ParcelCandidates {
    QString list;
    bool partsAvailable = false;
    bool cancelled = false;  // Cancel was pressed: the list is unfinished and empty
};

// Lists the "//Parcel" elements and then the "//OffspringParcel" elements.
// Indexes run over both lists without gaps, listed or not. Into a graphic
// target only parcels with coordinates (own, of a part or of a composite
// entry) are offered. Each label comes from the parcel's own "CadastralNumber"
// ("ЗУ" or "ЗУ Потомок" and the item's position when it has none), with
// "(ЕЗП) " before a single land use.
// Both lists are found in one walk of the document and kept in selections
// under their paths. With progress, the parcels found so far are reported
// and Cancel ends the listing with nothing listed and nothing kept.
ParcelCandidates ListParcelCandidates(XmlSelections& selections, bool toGraphic, WorkProgress* progress = nullptr);

// Lists the candidates (through the session's long-work runner, when it has
// one), shows the choice dialog and answers 0 when one parcel was chosen, 1
// for several, 2 when there is nothing to import, the dialog was cancelled or
// nothing was checked (sChosenParcels then holds the chosen indexes). Cancel
// during the listing answers 2 with bListingCancelled raised.
int ChooseParcels(ImportSession& session);

// The parcel of an index: item n of "//Parcel", or past their number item
// n - P of "//OffspringParcel". A null element for an index in neither list.
struct ParcelAtIndex {
    XmlNode element;
    bool offspring = false;
};
ParcelAtIndex ParcelByIndex(XmlSelections& selections, long long index);

}  // namespace veredan
