// The exchange-file reader: candidates, points and every candidate's
// boundaries followed through lines and polylines, on any bytes.
#include <vector>

#include "fuzz_input.h"
#include "import/cadastral/exchange_file_reader.h"
#include "import/cadastral/xml_selections.h"
#include "platform/xml/xml_document.h"

// Candidates, file points and boundaries are all read through one XmlSelections over the parsed
// document. The results are discarded, so only a failure inside the called readers stops a run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace veredan;
    XmlDocument document;
    if (!document.loadBytes(fuzz::bytesOf(data, size)).ok())
        return 0;
    XmlSelections selections(document);
    const ExchangeFileCandidates candidates = ReadExchangeFileCandidates(selections);
    (void)SplitSelectionList(JoinSelectionList(candidates.zoneCaptions));
    const std::vector<PointRecord> filePoints = ReadExchangePoints(selections);
    const ExchangeBoundaryReader reader(selections, filePoints);
    // Both loops below append to these lists without clearing them, so each boundary lands behind
    // those already read.
    std::vector<PointRecord> points;
    std::vector<std::int32_t> starts;
    // Zones are selected from the document at any depth, not through the candidates' captions.
    for (const XmlSelectedItem& zone : selections.select(QStringLiteral("//TerritorialZoneInfo")))
        reader.appendBoundaries(zone.element, QStringLiteral("z"), points, starts);
    ExchangeParcelFinder finder(selections);
    for (const UkrParcelRecord& parcel : candidates.parcels) {
        const XmlNode metric = finder.metricInfo(parcel);
        // A parcel whose metric node comes back null adds no boundaries.
        if (metric)
            reader.appendBoundaries(metric, parcel.sParcelCaption, points, starts);
    }
    return 0;
}
