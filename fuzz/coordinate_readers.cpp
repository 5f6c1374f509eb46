// The coordinate file readers: every reader over the same bytes, the
// delimited-text reader under layouts taken from the input's first bytes.
// Each reader must hand over at most the table's points, a refusal with no
// points, and only finite coordinates.
#include <cmath>
#include <cstdlib>

#include "fuzz_input.h"
#include "import/coordinates/coordinate_file_text.h"
#include "import/coordinates/delimited_text_reader.h"
#include "import/coordinates/total_station_reader.h"

namespace {

void check(const veredan::CoordinateFileContent& content, qsizetype maxPoints) {
    if (static_cast<qsizetype>(content.points.size()) > maxPoints) std::abort();
    if (content.refused() && !content.points.empty()) std::abort();
    if (static_cast<qsizetype>(content.skippedLines.size()) > veredan::kMaxListedSkippedLines) std::abort();
    for (const veredan::PointRecord& point : content.points) {
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace veredan;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    // A small limit so the limit's path is reached too.
    const qsizetype maxPoints = 1 + static_cast<qsizetype>(size % 64);
    check(ReadCsvFile(bytes, maxPoints), maxPoints);
    check(ReadLeicaTc307File(bytes, maxPoints), maxPoints);
    check(Read2TA5File(bytes, maxPoints), maxPoints);

    TextImportSettings layout;
    if (size >= 4) {
        const char delimiters[] = {' ', '\t', ';', ',', '|', '"'};
        layout.delimiter = QLatin1Char(delimiters[data[0] % sizeof(delimiters)]);
        layout.nameColumnUsed = data[1] & 1;
        layout.collapseBlanks = data[1] & 2;
        layout.trimLeadingBlanks = data[1] & 4;
        layout.nameColumn = data[2] % 6;
        layout.xColumn = data[3] % 6;
        layout.yColumn = (data[3] / 6) % 6;
    }
    const TextImportNaming naming{size % 3 == 0 ? 0 : int(size % 3), int((size / 3) % 3)};
    check(ReadDelimitedTextFile(bytes, layout, naming, maxPoints), maxPoints);

    const QStringList lines = CoordinateFileLines(bytes);
    if (lines.size() > static_cast<qsizetype>(size) + 1) std::abort();
    return 0;
}
