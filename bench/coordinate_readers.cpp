// The coordinate file readers as the import takes them, from the file on disk
// through the program's whole-file read (its look for a save cut short, its
// shared lock, its check once the bytes are read), against the work no reader
// can avoid: a raw read of the same file, decoding its bytes, cutting them
// into lines and the lines into fields (BM_DecodeAndSplit*). Each reader
// should stay within twice its baseline (compare the times of the same file
// kind).
#include <benchmark/benchmark.h>

#include "support/point_list_alone.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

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

// Each file written once into a folder of its own.
QString writtenFile(const char* name, const QByteArray& bytes) {
    static QTemporaryDir folder;
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return path;
}

const QString& csvFile() {
    static const QString path = writtenFile("points.csv", pointFile("%x;%y\r\n"));
    return path;
}
const QString& textFile() {
    static const QString path = writtenFile("points.txt", pointFile("%n %x %y\r\n"));
    return path;
}
const QString& tc307File() {
    static const QString path = writtenFile("points.tob", pointFile("%n   %x   %y 100,0\r\n"));
    return path;
}

// The bytes as the import reads them; none where the read failed.
QByteArray readAsTheImport(const QString& path) {
    CoordinateFileBytes read = ReadCoordinateFileBytes(path);
    return read.ok ? std::move(read.bytes) : QByteArray();
}

QByteArray rawRead(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The path is resolved (and its file written) before the timing starts.
void decodeAndSplit(benchmark::State& state, const QString& path, QChar delimiter) {
    for (auto _ : state) {
        const QByteArray bytes = rawRead(path);
        const QStringList lines = CoordinateFileLines(bytes);
        qsizetype fields = 0;
        for (const QString& line : lines) fields += QStringView(line).split(delimiter).size();
        benchmark::DoNotOptimize(fields);
    }
}

void BM_PointListAlone(benchmark::State& state) { bench::MakeAndFreePointList(state, kLines); }
BENCHMARK(BM_PointListAlone)->Unit(benchmark::kMillisecond);

// What the program's whole-file read adds to a raw read of the same file.
void BM_RawReadAlone(benchmark::State& state) {
    const QString& path = csvFile();
    for (auto _ : state) benchmark::DoNotOptimize(rawRead(path).size());
}
void BM_WholeFileReadAlone(benchmark::State& state) {
    const QString& path = csvFile();
    for (auto _ : state) benchmark::DoNotOptimize(readAsTheImport(path).size());
}
BENCHMARK(BM_RawReadAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeFileReadAlone)->Unit(benchmark::kMicrosecond);

void BM_DecodeAndSplitCsv(benchmark::State& state) { decodeAndSplit(state, csvFile(), QLatin1Char(';')); }
void BM_ReadCsvFile(benchmark::State& state) {
    const QString& path = csvFile();
    for (auto _ : state) benchmark::DoNotOptimize(ReadCsvFile(readAsTheImport(path)).points.size());
}

void BM_DecodeAndSplitText(benchmark::State& state) { decodeAndSplit(state, textFile(), QLatin1Char(' ')); }
void BM_ReadDelimitedTextFile(benchmark::State& state) {
    TextImportSettings layout;
    layout.nameColumn = 1;
    layout.xColumn = 2;
    layout.yColumn = 3;
    const QString& path = textFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadDelimitedTextFile(readAsTheImport(path), layout, {1, 1}).points.size());
}

void BM_DecodeAndSplitTc307(benchmark::State& state) { decodeAndSplit(state, tc307File(), QLatin1Char(' ')); }
void BM_ReadLeicaTc307File(benchmark::State& state) {
    const QString& path = tc307File();
    for (auto _ : state) benchmark::DoNotOptimize(ReadLeicaTc307File(readAsTheImport(path)).points.size());
}

BENCHMARK(BM_DecodeAndSplitCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCsvFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndSplitText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDelimitedTextFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndSplitTc307)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLeicaTc307File)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veredan

