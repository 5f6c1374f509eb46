// The MapInfo reader over a graphic and a data file cut from the input at a
// NUL byte, under a column choice and options taken from the input's size;
// the column entries it offers never pass their limit.
#include <cstdlib>

#include "figure_content_check.h"
#include "fuzz_input.h"
#include "import/coordinates/mif_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace veredan;
    const QList<QByteArray> files = fuzz::partsOf(fuzz::bytesOf(data, size), 2);
    if (MifColumnEntries(files[0], files[1]).size() > kMaxOfferedMifColumns) std::abort();
    MifReadSettings settings;
    settings.figures = fuzz::figureSettingsFor(size);
    settings.skipVertexPoints = size & 2;
    const MifColumnChoice columns{QString::number(size % 4), QString::number((size / 4) % 4), QStringLiteral("3"),
                                  false};
    fuzz::checkFigureContent(ReadMifFile(files[0], files[1], columns, settings), settings.figures.maxPoints);
    return 0;
}
