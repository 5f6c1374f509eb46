// The vector-file readers: the MapInfo reader over a graphic and a data file
// cut from the input at a NUL byte, under a column choice and options taken
// from the input's size; the DXF reader over the whole input. Each must hand
// over at most the table's points, a refusal with no points, only finite
// coordinates, contour starts that ascend within the list, and at most the
// offered number of column entries.
#include <cmath>
#include <cstdlib>

#include "fuzz_input.h"
#include "import/coordinates/dxf_reader.h"
#include "import/coordinates/mif_reader.h"

namespace {

void check(const veredan::CoordinateFileContent& content, qsizetype maxPoints) {
    if (static_cast<qsizetype>(content.points.size()) > maxPoints) std::abort();
    if (content.refused() && !content.points.empty()) std::abort();
    for (const veredan::PointRecord& point : content.points) {
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) std::abort();
    }
    std::int32_t previous = -1;
    for (const std::int32_t start : content.contourStarts) {
        if (start <= previous || start >= static_cast<std::int32_t>(content.points.size())) std::abort();
        previous = start;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace veredan;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    // A small limit so the limit's path is reached too.
    const qsizetype maxPoints = 1 + static_cast<qsizetype>(size % 64);

    FigurePointSettings figures;
    figures.maxPoints = maxPoints;
    figures.oneNumberForSamePoints = size & 1;
    figures.tablePoints = {{0.0, 0.0, QStringLiteral("1")}, {1.0, 1.0, QString()}};
    check(ReadDxfFile(bytes, figures), maxPoints);

    const QList<QByteArray> files = fuzz::partsOf(bytes, 2);
    if (MifColumnEntries(files[0], files[1]).size() > kMaxOfferedMifColumns) std::abort();
    MifReadSettings settings;
    settings.figures = figures;
    settings.skipVertexPoints = size & 2;
    const MifColumnChoice columns{QString::number(size % 4), QString::number((size / 4) % 4), QStringLiteral("3"),
                                  false};
    check(ReadMifFile(files[0], files[1], columns, settings), maxPoints);
    return 0;
}
