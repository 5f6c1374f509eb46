// The vector-file readers against the work no reader can avoid: decoding the
// same bytes, cutting them into lines and the lines into fields
// (BM_DecodeAndSplit*). Each reader should stay within twice its baseline.
#include <benchmark/benchmark.h>

#include <QByteArray>

#include "import/coordinates/coordinate_file_text.h"
#include "import/coordinates/dxf_reader.h"
#include "import/coordinates/mif_reader.h"

namespace veredan {
namespace {

// Gives 100000 / 10 = 10000 figures; keep the total divisible by the figure size, or the integer
// division drops vertices.
constexpr int kVertices = 100000;
constexpr int kPerFigure = 10;
constexpr int kPointObjects = 10000;

// Two decimals hold the 1.25 and 2.5 steps exactly, so a point and a vertex computed alike are
// written with identical text.
QByteArray coordinate(double value) { return QByteArray::number(value, 'f', 2); }

// Closed regions of ten vertices, then point objects each on a vertex of a
// region; a data file with a designation, a parcel and a quoted note per object.
struct MifPair {
    // The two texts are matched by order: each object added to mif needs its row in mid at the
    // same position.
    QByteArray mif;
    QByteArray mid;
};
// Built on the first call and kept for the whole run, so the baseline and the reader work on the
// same bytes.
const MifPair& mifPair() {
    static const MifPair pair = [] {
        MifPair files;
        files.mif = "Version 300\nCharset \"WindowsCyrillic\"\nDelimiter \",\"\nColumns 3\n  Name Char(10)\n"
                    "  Parcel Char(10)\n  Note Char(30)\nData\n\n";
        // Runs on through both loops: regions take rows 1 to 10000, points 10001 to 20000.
        int row = 0;
        for (int figure = 0; figure < kVertices / kPerFigure; ++figure) {
            files.mif += "Region 1\n  " + QByteArray::number(kPerFigure) + "\n";
            const double x0 = 512000 + figure * 20.0;
            // Nine distinct vertices, then the first one again to close the ring, which makes up
            // the ten announced after "Region 1". A ring is 8 * 1.25 = 10 wide and the next starts
            // 20 further on, so rings do not touch.
            for (int v = 0; v < kPerFigure - 1; ++v) {
                files.mif += coordinate(x0 + v * 1.25) + ' ' + coordinate(1234000 + (v % 3) * 2.5) + '\n';
            }
            files.mif += coordinate(x0) + ' ' + coordinate(1234000) + "\n    Pen (1,2,0)\n    Brush (2,16777215,16777215)\n";
            // The comma inside the quoted note makes the plain split count four pieces where the
            // header declares three columns.
            files.mid += QByteArray::number(++row) + ",\"ЗУ" + QByteArray::number(figure) + "\",\"участок, номер\"\n";
        }
        for (int p = 0; p < kPointObjects; ++p) {
            // With as many points as figures, point p falls on figure p; other counts spread the
            // points evenly over the figures.
            const int figure = p * (kVertices / kPerFigure) / kPointObjects;
            // Runs from 1 to 8 and so stays off the first vertex, which the closing one repeats.
            // The coordinates below must follow the same formulas as the region loop, or the
            // points leave their vertices.
            const int v = 1 + p % (kPerFigure - 2);
            files.mif += "Point " + coordinate(512000 + figure * 20.0 + v * 1.25) + ' ' +
                         coordinate(1234000 + (v % 3) * 2.5) + "\n    Symbol (35,0,12)\n";
            files.mid += QByteArray::number(++row) + ",\"\",\"столб\"\n";
        }
        return files;
    }();
    return pair;
}

// Light-weight polylines of ten vertices, closed, as AutoCAD writes them.
const QByteArray& dxfFile() {
    static const QByteArray bytes = [] {
        QByteArray text = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
        for (int figure = 0; figure < kVertices / kPerFigure; ++figure) {
            // Group 90 states the vertex count as a literal 10, so it has to change together with
            // kPerFigure. Bit 1 of group 70 closes the polyline, which is why the loop below
            // writes ten distinct vertices and repeats none.
            text += "  0\r\nLWPOLYLINE\r\n  5\r\n2F\r\n100\r\nAcDbEntity\r\n  8\r\n0\r\n100\r\nAcDbPolyline\r\n 90\r\n"
                    "       10\r\n 70\r\n     1\r\n";
            for (int v = 0; v < kPerFigure; ++v) {
                text += " 10\r\n" + coordinate(512000 + figure * 20.0 + v * 1.25) + "\r\n 20\r\n" +
                        coordinate(1234000 + (v % 3) * 2.5) + "\r\n";
            }
        }
        text += "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
        return text;
    }();
    return bytes;
}

// Empty pieces count as fields too: "  0" cut at spaces gives three. Quotes get no special
// treatment, and the returned sum keeps the splitting from being optimized away.
qsizetype decodeAndSplit(const QByteArray& bytes, QChar delimiter) {
    const QStringList lines = CoordinateFileLines(bytes);
    qsizetype fields = 0;
    for (const QString& line : lines) fields += QStringView(line).split(delimiter).size();
    return fields;
}

void BM_DecodeAndSplitMif(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(decodeAndSplit(mifPair().mif, QLatin1Char(' ')) +
                                 decodeAndSplit(mifPair().mid, QLatin1Char(',')));
    }
}
void BM_ReadMifFile(benchmark::State& state) {
    MifReadSettings settings;
    // Concerns all 10000 point objects, since each was generated on a region vertex.
    settings.skipVertexPoints = true;
    const MifColumnChoice columns{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), false};
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadMifFile(mifPair().mif, mifPair().mid, columns, settings).points.size());
    }
}

void BM_DecodeAndSplitDxf(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(decodeAndSplit(dxfFile(), QLatin1Char(' ')));
}
void BM_ReadDxfFile(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ReadDxfFile(dxfFile(), {}).points.size());
}

// No Arg here: the constants above fix the file sizes. Each baseline is registered just before its
// reader, so the two results print next to each other.
BENCHMARK(BM_DecodeAndSplitMif)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMifFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndSplitDxf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDxfFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veredan
