// Reading an exchange file's points and following every parcel boundary
// through its polylines, against a bare pugixml walk over the same points.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstring>

#include "import/cadastral/exchange_file_reader.h"
#include "import/cadastral/xml_selections.h"
#include "platform/xml/xml_document.h"

namespace veredan {
namespace {

// Parcels of four points each, every parcel one closed polyline of its own.
QByteArray exchangeFile(int points) {
    // Rounds down: a count that is not a multiple of four loses its remainder, and the loops below
    // follow the rounded number.
    const int parcels = points / 4;
    QByteArray xml = "<UkrainianCadastralExchangeFile><PointInfo>";
    for (int i = 0; i < parcels * 4; ++i) {
        // Point 6 becomes UIDP 6 with X "1,5" and Y "2,25". The comma is the decimal sign, so the
        // reader has to parse it as such.
        xml += "<Point><UIDP>" + QByteArray::number(i) + "</UIDP><PN>" + QByteArray::number(i) + "</PN><X>" +
               QByteArray::number(i / 4) + ",5</X><Y>" + QByteArray::number(i % 4) + ",25</Y></Point>";
    }
    xml += "</PointInfo><Polyline>";
    for (int p = 0; p < parcels; ++p) {
        xml += "<PL><ULID>" + QByteArray::number(p) + "</ULID><Points>";
        // Polylines name their points by UIDP. Polyline 1 lists 4, 5, 6, 7 and then 4 again, the
        // repeat closing the ring.
        for (int k = 0; k < 4; ++k) xml += "<P>" + QByteArray::number(4 * p + k) + "</P>";
        xml += "<P>" + QByteArray::number(4 * p) + "</P></Points></PL>";
    }
    xml += "</Polyline><CadastralZoneInfo><CadastralQuarters><Q><Parcels>";
    for (int p = 0; p < parcels; ++p) {
        // The boundary holds only a ULID, equal to the parcel's index, so the reader must go from
        // parcel to polyline to points.
        xml += "<ParcelInfo><ParcelMetricInfo><Externals><Boundary><Lines><Line><ULID>" + QByteArray::number(p) +
               "</ULID></Line></Lines></Boundary></Externals></ParcelMetricInfo></ParcelInfo>";
    }
    xml += "</Parcels></Q></CadastralQuarters></CadastralZoneInfo></UkrainianCadastralExchangeFile>";
    return xml;
}

void BM_ReadExchangeBoundaries(benchmark::State& state) {
    XmlDocument document;
    // Parsed once, before the loop: the XML parsing itself is not measured.
    document.loadBytes(exchangeFile(int(state.range(0))));
    for (auto _ : state) {
        // Built anew in each pass, so nothing gathered from the document in one pass shortens the
        // next.
        XmlSelections selections(document);
        const ExchangeFileCandidates candidates = ReadExchangeFileCandidates(selections);
        const std::vector<PointRecord> filePoints = ReadExchangePoints(selections);
        // The points have to be read first, as the reader is built over them.
        const ExchangeBoundaryReader reader(selections, filePoints);
        std::vector<PointRecord> points;
        std::vector<std::int32_t> starts;
        ExchangeParcelFinder finder(selections);
        for (const UkrParcelRecord& parcel : candidates.parcels) {
            // The boundaries of all parcels are appended to the same two vectors, which start
            // empty in each pass.
            reader.appendBoundaries(finder.metricInfo(parcel), parcel.sParcelCaption, points,
                                    starts);
        }
        benchmark::DoNotOptimize(points.data());
    }
}
// 2500 and 25000 parcels, one polyline each.
BENCHMARK(BM_ReadExchangeBoundaries)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The raw work: every point's four texts read into strings by a pugixml walk.
void BM_BarePointWalk(benchmark::State& state) {
    XmlDocument document;
    document.loadBytes(exchangeFile(int(state.range(0))));
    for (auto _ : state) {
        std::vector<QString> texts;
        // Each Point has four children, so 10000 points give 40000 strings. Polylines and parcels
        // are not visited here.
        for (pugi::xml_node point : document.rootElement().raw().child("PointInfo").children()) {
            for (pugi::xml_node child : point.children()) texts.push_back(QString::fromUtf8(child.child_value()));
        }
        benchmark::DoNotOptimize(texts.data());
    }
}
BENCHMARK(BM_BarePointWalk)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veredan

