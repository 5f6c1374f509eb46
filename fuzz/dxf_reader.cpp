// The DXF reader over the whole input.
#include "figure_content_check.h"
#include "fuzz_input.h"
#include "import/coordinates/dxf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace veredan;
    // A 130-byte input allows 1 + 130 % 64 = 3 points and, being even in size, leaves
    // oneNumberForSamePoints off.
    const FigurePointSettings settings = fuzz::figureSettingsFor(size);
    fuzz::checkFigureContent(ReadDxfFile(fuzz::bytesOf(data, size), settings), settings.maxPoints);
    return 0;
}
