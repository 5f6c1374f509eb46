// The readers of second-generation and newest cadastral files on hostile
// input: every spatial description read into closed rings, every area
// element turned into its text by both later formatters, every element's
// boundary neighbours grouped.
#include "common/contour_geometry.h"
#include "fuzz_input.h"
#include "import/cadastral/area_text.h"
#include "import/cadastral/composite_parcel.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/single_land_use.h"
#include "import/cadastral/spatial_element_reader.h"
#include "platform/xml/xml_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace veredan;
    if (size > 1024 * 1024) return 0;
    XmlDocument document;
    if (!document.loadBytes(fuzz::bytesOf(data, size)).ok()) return 0;
    ImportState state;
    state.bImportToGraphic = true;
    fuzz::forEachElement(document, 20000, [&](const XmlNode& element) {
        const QString name = element.localName();
        if (IsEntitySpatialName(name)) {
            ReadSpatialElements(state, element, QStringLiteral("N"));
        } else if (name == QLatin1String("Area")) {
            (void)FormatAreaText2015(element, true, false);
            (void)FormatAreaTextNew(element, true, false);
        } else if (name == QLatin1String("Parcel")) {
            (void)IsSingleLandUseParcel(element);
        }
        (void)EntryNeighbourGroups(element);
    });
    ListContourStarts(state.pointRecords, state.lContourStarts);
    NormalizeContours(state.pointRecords, state.lContourStarts, {true, true}, state.bContoursReversed);
    return 0;
}
