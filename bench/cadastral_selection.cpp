// Selecting node lists and searching element paths in a cadastral file,
// against a bare pugixml walk over the same parsed tree.
#include <benchmark/benchmark.h>

#include <cstring>

#include "import/cadastral/import_lookups.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_path.h"

namespace veredan {
namespace {

// A plan of a territory with the given number of parcels, each with an area,
// one contour of four points and a namespace prefix on every element.
QByteArray planWithParcels(int parcels) {
    QByteArray xml = "<p:Region_Cadastr xmlns:p='urn:x'><p:Package><p:Parcels>";
    for (int i = 0; i < parcels; ++i) {
        xml += "<p:Parcel CadastralNumber='35:24:0101001:" + QByteArray::number(i) + "'>";
        xml += "<p:Areas><p:Area><p:Area>1200</p:Area><p:Unit>055</p:Unit></p:Area></p:Areas>";
        xml += "<p:Entity_Spatial><p:Spatial_Element>";
        for (int point = 0; point < 4; ++point) {
            xml += "<p:Spelement_Unit><p:Ordinate X='" + QByteArray::number(point) + "' Y='1'/></p:Spelement_Unit>";
        }
        xml += "</p:Spatial_Element></p:Entity_Spatial></p:Parcel>";
    }
    xml += "</p:Parcels></p:Package></p:Region_Cadastr>";
    return xml;
}

struct ParsedPlan {
    explicit ParsedPlan(int parcels) { document.loadBytes(planWithParcels(parcels)); }
    XmlDocument document;
};

void BM_SelectParcelNumbers(benchmark::State& state) {
    ParsedPlan plan(int(state.range(0)));
    for (auto _ : state) {
        auto items = SelectXmlNodes(plan.document.documentNode(), QStringLiteral("//p:Parcel/@CadastralNumber"));
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["parcels"] = double(state.range(0));
}

// The raw work: one walk over every node, keeping the attribute of each parcel.
void BM_RawWalkParcelNumbers(benchmark::State& state) {
    ParsedPlan plan(int(state.range(0)));
    for (auto _ : state) {
        std::vector<pugi::xml_attribute> found;
        const pugi::xml_node top = plan.document.documentNode().raw();
        for (pugi::xml_node node = top.first_child(); node; node = nextXmlNodeInSubtree(node, top)) {
            if (std::strcmp(node.name(), "p:Parcel") == 0) found.push_back(node.attribute("CadastralNumber"));
        }
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["parcels"] = double(state.range(0));
}

// The last parcel's area by local names: the whole tree is walked once.
void BM_FindLastAreaByPath(benchmark::State& state) {
    ParsedPlan plan(int(state.range(0)));
    const int last = int(state.range(0)) - 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            FindImportElementByPath(plan.document.documentNode(), QStringLiteral("Parcel/Areas"), last).raw());
    }
    state.counters["parcels"] = double(state.range(0));
}

BENCHMARK(BM_SelectParcelNumbers)->Arg(1000)->Arg(10000);
BENCHMARK(BM_RawWalkParcelNumbers)->Arg(1000)->Arg(10000);
BENCHMARK(BM_FindLastAreaByPath)->Arg(1000)->Arg(10000);

}  // namespace
}  // namespace veredan

