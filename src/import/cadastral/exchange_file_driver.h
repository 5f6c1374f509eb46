#pragma once

#include <QString>
#include <functional>

#include "drawing/new_point_styles.h"
#include "drawing/point_insertion_options.h"
#include "import/cadastral/import_targets.h"
#include "import/cadastral/schema_drivers.h"

namespace veredan {

class DocumentPointNumbers;
class GridUpdateFlag;
struct StyleImageLists;

// The chosen zones and parcels that brought no ring: without a boundary whose
// lines reach known points, or left out once the points reached their limit.
struct ExchangeSkippedObjects {
    int noBoundary = 0;
    int overLimit = 0;
};

// What the closing status adds for skipped objects: "" for none, else their
// count and the count of each reason.
QString ExchangeSkippedText(const ExchangeSkippedObjects& skipped);

// The refusal of a section that takes no exchange-file data.
QString ExchangeFileRefusal(const QString& tabCaption);

// Lists the zones and parcels of an exchange file into sChosenBounds and
// ukrParcelRecords and lets the user choose among them. 1 when something was
// chosen, 2 when the choice was cancelled or left nothing.
int ListExchangeFileCandidates(ImportSession& session);

// What the driver needs to number and write the points: the insertion options
// of the run (asked once the options dialog was confirmed), the points already
// in the drawing tables, the style pictures and the grid-update flag.
struct ExchangePointWriting {
    std::function<PointInsertionOptions()> runOptions;
    const DocumentPointNumbers& pointNumbers;
    const StyleImageLists& styleImages;
    GridUpdateFlag& gridUpdating;
};

// The driver of Ukrainian cadastral exchange files: checks that the selected
// tab is the drawing, settles a filled points table, asks the insertion
// options, the default styles and the zones and parcels, and writes each
// chosen zone boundary, inner boundary and parcel boundary into "ЧТочки" as a
// closed contour with its caption. Nothing in the document changes until
// there are points to write.
class ExchangeFileDriver final : public SchemaDriver {
public:
    ExchangeFileDriver(ExchangePointWriting writing, NewPointStyles& styles)
        : m_writing(std::move(writing)), m_styles(styles) {}
    // quiet: non-zero suppresses the refusal message.
    void run(ImportSession& session, int quiet) override;

private:
    ExchangePointWriting m_writing;
    NewPointStyles& m_styles;
    ImportTargets m_targets;
};

}  // namespace veredan
