#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "common/drawing_records.h"
#include "drawing/point_insertion_options.h"
#include "import/cadastral/import_records.h"

namespace veredan {

class WorkProgress;

// What the import command, the driver of one schema generation, its readers
// and its dialogs tell each other during one import: options chosen in the
// dialogs, the lists of candidates and choices, counters and flags the
// readers leave for the writers. The command creates one per import and
// hands it on; nothing of it outlives the import.
//
// Choice lists ("selection lists") put "/*/" before every entry, so the text
// starts with "/*/" and splitting it at "/*/" gives an empty first item.
struct ImportState {
    // --- The insertion options of the run ---
    // Taken once, when the first points are written, and shared by every
    // writer of the run (parcels, parts, the plan's own objects), so the
    // numbering goes on from where the last write left it.
    std::optional<PointInsertionOptions> runOptions;
    // The table the run last wrote points into and the row after the last
    // one written there: the next write into it starts there rather than on
    // the current row (which the writer leaves on its last row).
    const void* lastPointTable = nullptr;
    int lNextPointRow = 0;

    // --- Outcome and the once-per-import dialog ---
    bool bImportFailed = false;      // a driver refused the target or was cancelled
    bool bListingCancelled = false;  // Cancel was pressed while the file's parcels were listed
    bool bNothingImported = false;   // the run ended with nothing of the file written
    QString sStatusNote;             // added to the closing status of a success (objects skipped)
    bool bXmlDefaultsAsked = false;  // the default styles dialog was shown in this import

    // --- Points and segments of the parcel being read ---
    // The import's point list, contour after contour, and the index of the
    // first point of each contour.
    std::vector<PointRecord> pointRecords;
    std::vector<int> lContourStarts;
    int lImportedPointCount = 0;  // points of the current parcel already in pointRecords
    std::vector<BorderRecord> borderRecords;
    int lBorderCount = 0;  // records in borderRecords
    std::vector<PointRecord> spatialPointRecords;  // the spatial element being read
    int lSpatialElementCount = 0;  // contours read so far for the current parcel
    QString sContourName;          // designation given to the contour being read
    bool bReadChildNodes = false;  // the part's points take sContourName whatever else applies
    bool bContourReversed = false; // the normaliser reversed the contour being matched
    QStringList sMarkedPointNames; // designation of every contour the segment ordering opens
    std::vector<bool> bContoursReversed;  // per contour of lContourStarts: the normaliser reversed it
    // Ordinates without a readable X or Y, left out of the points; reported
    // once when the import ends.
    int lSkippedOrdinates = 0;

    // --- Parcels gathered for one write ---
    // Raised while the chosen parcels of a graphic target are read: each
    // parcel's points are prepared (axes, contours) and kept here, and the
    // run numbers and writes them all at once at its end.
    bool bCollectParcelPoints = false;
    std::vector<PointRecord> collectedPoints;
    std::vector<std::int32_t> collectedContourStarts;
    // While the collected points are written: the progress of that stage,
    // and whether Cancel stopped it before the last row.
    WorkProgress* rowWriting = nullptr;
    bool bRowWritingCancelled = false;

    // --- What has been written ---
    bool bPartNumberWritten = false;  // the part-number cell of the current parcel (other document kinds)
    bool bParcelWritten = false;      // something of the current parcel went into the document

    // --- Candidates and choices ---
    int iCandidateKind = 0;  // 0 one parcel chosen, 1 several, 2 nothing to import or cancelled
    QString sChosenParcels;  // candidate list, then the chosen indexes
    bool bSingleParcelChosen = false;
    int lMainParcelIndex = 0;  // main parcel of one copy; -1 for a graphic target
    bool bPartsAvailable = false;
    bool bImportToGraphic = false;         // the target section is graphic
    bool bParcelsOnSeparateTabs = false;   // "Импорт ЗУ на разные вкладки"
    int iPartsImportMode = 0;  // 0 "Все части ЗУ", 1 "Выбрать части ЗУ", 2 "Импорт без частей ЗУ"
    QString sChosenParts;        // candidate list and then the chosen parts or entries
    QString sPartsParcelNumber;  // parcel whose parts or entries are offered
    bool bChoosingParts = false;             // the choice dialog lists the parts or entries of one parcel
    bool bChoosingCompositeEntries = false;  // ... the entries of a composite parcel
    bool bImportParcelCoordinates = false;   // "Импорт координат участка"

    // --- The parcel and the target ---
    bool bLateSchemaImport = false;     // the newest driver is running
    bool bOffspringParcel = false;      // the parcel came from the OffspringParcel list
    bool bSingleLandUseParcel = false;  // the parcel is a single land use
    bool bRefinedParcelTarget = false;  // refined-parcel target of other document kinds
    bool bChangedParcelTarget = false;  // changed-parcels target of other document kinds
    bool bForceNewPointStyles = false;  // never set: the styles follow bXmlDefaultsAsked

    // --- Exchange files and cadastral-plan options ---
    bool bUkrainianImportOptions = false;  // the insertion options are shown for an exchange file
    QString sChosenBounds;  // territorial zones or subject bounds: candidates, then chosen
    QString sChosenZones;   // zones of the cadastral-plan options
    bool bImportBlockBoundary = false;  // first box of those options dialogs
    bool bHasBlockBoundary = false;     // the cadastral plan has a block boundary to offer
    std::vector<UkrParcelRecord> ukrParcelRecords;
    std::vector<PointRecord> ukrPointRecords;

    // What the import command clears before it asks for a file.
    void resetForCommand() {
        bXmlDefaultsAsked = false;
        lImportedPointCount = 0;
        lBorderCount = 0;
        bPartNumberWritten = false;
        bImportFailed = false;
        lSkippedOrdinates = 0;
    }

    // What the first-generation and exchange-file drivers clear as they start.
    void resetForDriverStart() {
        bXmlDefaultsAsked = false;
        bPartNumberWritten = false;
        bSingleLandUseParcel = false;
    }

    // What a driver clears once the candidates are listed.
    void resetAfterCandidates() {
        lImportedPointCount = 0;
        pointRecords.clear();
        bOffspringParcel = false;
    }

    // What a driver clears before each parcel.
    void resetForParcel() {
        lImportedPointCount = 0;
        pointRecords.clear();
    }

    // What the geometry import clears at the start of each parcel's geometry.
    void resetForParcelGeometry() {
        sContourName.clear();
        lSpatialElementCount = 0;
        bReadChildNodes = false;
        lBorderCount = 0;
        pointRecords.clear();
        borderRecords.clear();
    }
};

}  // namespace veredan
