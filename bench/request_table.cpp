// Writing a table into a request document row by row at its column paths,
// against appending the same elements and texts directly.
#include <benchmark/benchmark.h>

#include <QStringList>

#include "platform/xml/xml_writable_document.h"
#include "settings_window/request/request_document.h"

namespace veredan {
namespace {

const QStringList kColumns = {QStringLiteral("T/R/P"), QStringLiteral("T/R/Q"), QStringLiteral("T/R/S")};

QString cellText(int row, int col) { return QStringLiteral("значение %1.%2").arg(row).arg(col); }

// The raw work: one row element per row, one leaf per cell.
void BM_RawTableElements(benchmark::State& state) {
    for (auto _ : state) {
        WritableXmlDocument doc;
        const XmlNode root = doc.appendElement(doc.documentNode(), QStringLiteral("A"));
        const XmlNode table = doc.appendElement(root, QStringLiteral("T"));
        for (int row = 0; row < state.range(0); ++row) {
            const XmlNode rowElement = doc.appendElement(table, QStringLiteral("R"));
            for (int col = 0; col < kColumns.size(); ++col)
                doc.setText(doc.appendElement(rowElement, kColumns[col].section(QLatin1Char('/'), -1)),
                            cellText(row, col));
        }
        benchmark::DoNotOptimize(doc.serializedRaw().size());
    }
    state.counters["rows"] = double(state.range(0));
}

// The same table placed cell by cell through the column paths.
void BM_RequestTableCells(benchmark::State& state) {
    for (auto _ : state) {
        RequestDocument doc;
        const XmlNode root = doc.createRoot(QStringLiteral("A"));
        const XmlNode table = doc.placeFieldPath(root, QStringLiteral("A/T"), QStringLiteral("A"));
        for (int row = 0; row < state.range(0); ++row) {
            bool reuseRow = false;
            for (int col = 0; col < kColumns.size(); ++col) {
                const XmlNode place = doc.placeCellPath(table, kColumns[col], reuseRow);
                reuseRow = true;
                doc.writeValue(place, kColumns[col], cellText(row, col));
            }
        }
        benchmark::DoNotOptimize(doc.text().size());
    }
    state.counters["rows"] = double(state.range(0));
}

BENCHMARK(BM_RawTableElements)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RequestTableCells)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veredan
