// The coordinate file readers against the work no reader can avoid: decoding
// the same bytes, cutting them into lines and the lines into fields
// (BM_DecodeAndSplit*). Each reader should stay within twice its baseline
// (compare the times of the same file kind).
#include <benchmark/benchmark.h>

#include "support/point_list_alone.h"

#include <QByteArray>

#include "import/coordinates/coordinate_file_text.h"
#include "import/coordinates/delimited_text_reader.h"
#include "import/coordinates/total_station_reader.h"

namespace veredan {
namespace {

constexpr int kLines = 100000;

// A survey-like list: designations, X and Y with decimals, closing points.
QByteArray pointFile(const char* pattern) {
    QByteArray bytes;
    bytes.reserve(kLines * 40);
    for (int i = 0; i < kLines; ++i) {
        const int point = i % 50;
        bytes.append(QByteArray(pattern)
                         .replace("%n", QByteArray::number(point + 1))
                         .replace("%x", QByteArray::number(512345.125 + point * 3.5, 'f', 2).replace('.', ','))
                         .replace("%y", QByteArray::number(1234567.5 + point * 2.25, 'f', 2)));
    }
    return bytes;
}

const QByteArray& csvFile() {
    static const QByteArray bytes = pointFile("%x;%y\r\n");
    return bytes;
}
const QByteArray& textFile() {
    static const QByteArray bytes = pointFile("%n %x %y\r\n");
    return bytes;
}
const QByteArray& tc307File() {
    static const QByteArray bytes = pointFile("%n   %x   %y 100,0\r\n");
    return bytes;
}

void decodeAndSplit(benchmark::State& state, const QByteArray& bytes, QChar delimiter) {
    for (auto _ : state) {
        const QStringList lines = CoordinateFileLines(bytes);
        qsizetype fields = 0;
        for (const QString& line : lines) fields += QStringView(line).split(delimiter).size();
        benchmark::DoNotOptimize(fields);
    }
}

void BM_PointListAlone(benchmark::State& state) { bench::MakeAndFreePointList(state, kLines); }
BENCHMARK(BM_PointListAlone)->Unit(benchmark::kMillisecond);

void BM_DecodeAndSplitCsv(benchmark::State& state) { decodeAndSplit(state, csvFile(), QLatin1Char(';')); }
void BM_ReadCsvFile(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ReadCsvFile(csvFile()).points.size());
}

void BM_DecodeAndSplitText(benchmark::State& state) { decodeAndSplit(state, textFile(), QLatin1Char(' ')); }
void BM_ReadDelimitedTextFile(benchmark::State& state) {
    TextImportSettings layout;
    layout.nameColumn = 1;
    layout.xColumn = 2;
    layout.yColumn = 3;
    for (auto _ : state) benchmark::DoNotOptimize(ReadDelimitedTextFile(textFile(), layout, {1, 1}).points.size());
}

void BM_DecodeAndSplitTc307(benchmark::State& state) { decodeAndSplit(state, tc307File(), QLatin1Char(' ')); }
void BM_ReadLeicaTc307File(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ReadLeicaTc307File(tc307File()).points.size());
}

BENCHMARK(BM_DecodeAndSplitCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCsvFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndSplitText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDelimitedTextFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndSplitTc307)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLeicaTc307File)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veredan

