#pragma once

#include <QString>

#include "platform/xml/xml_document.h"

namespace veredan {

class DocumentPointNumbers;
class GridUpdateFlag;
struct ImportSession;
struct ImportTarget;
struct NewPointStyles;
struct PointInsertionOptions;
struct StyleImageLists;
struct TitleFieldLayout;

// The names a schema generation gives a parcel's spatial descriptions and the
// record numbers of its contours and parts, and the layout its title fields
// are read by for a part on a copy of its own.
struct ParcelSchemaNames {
    QString spatial;               // "Entity_Spatial"
    QString otherSpatial;          // "EntitySpatial" where the generation also reads it; "" otherwise
    QString recordNumber;          // attribute of a contour's or part's number
    QString otherRecordNumber;     // read when the first is missing; "" for none
    const TitleFieldLayout* titleLayout = nullptr;  // none: the first generation's
};

// First generation (and the newest files' parcels): both spatial names,
// "Number_PP" or else "NumberRecord".
const ParcelSchemaNames& FirstGenerationParcelNames();

// What the writing stage needs beyond the session: the run's insertion
// options (the numbering advances their start number), the default styles,
// the points already in the drawing tables, the style pictures and the
// grid-update flag.
struct ParcelWriteLinks {
    PointInsertionOptions& options;
    const NewPointStyles& styles;
    const DocumentPointNumbers& pointNumbers;
    const StyleImageLists& pictures;
    GridUpdateFlag& gridUpdating;
};

// The field that receives the first imported part's number in sections of
// other document kinds; "" for every other section key.
QString PartNumberFieldKey(const QString& sectionKey);

// Designation of a part with fallback number n (see ImportParcelGeometry).
QString PartDesignation(const XmlNode& part, const QString& parcelNumber, long long n, bool singleLandUse,
                        const ParcelSchemaNames& names = FirstGenerationParcelNames());

// Collects the points of one parcel: its own description, its contours
// ("P(n)") and its parts ("P/n", "P/чзу n", an entry plot's own number), all
// parts, the parts the user ticks in the parts choice, or none; then writes
// them with WriteParcelGeometry. A cancelled parts choice writes nothing of
// the parcel. Answers whether something went into the document.
bool ImportParcelGeometry(ImportSession& session, const XmlNode& parcel, const ImportTarget& target, bool singleParcel,
                          ParcelWriteLinks& links, const ParcelSchemaNames& names = FirstGenerationParcelNames());

// Prepares the collected points (axis swap, contour starts, north-west start
// and direction, numbering), gives a graphic target the default styles and
// writes them into the target's points table; for other targets orders the
// boundary segments and writes them as rows when there is a table. Sets
// bParcelWritten whenever there were points. Answers whether a table changed.
// While bCollectParcelPoints is raised a graphic target's points are only
// prepared and kept for WriteCollectedParcels (answering true), so that
// nothing of the document is touched.
bool WriteParcelGeometry(ImportSession& session, const ImportTarget& target, bool singleParcel,
                         ParcelWriteLinks& links);

// Writes the points gathered while bCollectParcelPoints was raised (each
// parcel's already prepared) into the target's points table in one go:
// numbered once, one write, the table's numbers normalised once. The
// gathered lists are emptied. Answers whether a table changed.
bool WriteCollectedParcels(ImportSession& session, const ImportTarget& target, ParcelWriteLinks& links);

// The same stage for a part or entry on a copy of its own: designations are
// kept as read and each element's segments get one heading.
bool WriteBoundaryTables(ImportSession& session, const ImportTarget& target, ParcelWriteLinks& links);

// Imports the parts of a single land use, each into a new copy of the
// selected section: title fields (text target) and points. All parts or the
// parts chosen in the parts choice. When a copy is refused the import stops
// with a message and nothing more is written. Answers whether something was
// written.
bool ImportPartsOnSeparateTabs(ImportSession& session, const XmlNode& parcel, const ImportTarget& target,
                               ParcelWriteLinks& links, const ParcelSchemaNames& names = FirstGenerationParcelNames());

}  // namespace veredan
