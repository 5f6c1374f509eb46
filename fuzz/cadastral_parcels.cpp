// The first-generation parcel readers on hostile files: every spatial
// description is read for a graphic and a text target, the segments are
// ordered along the normalised points, and every "Areas" element is turned
// into its text.
#include <vector>

#include "common/contour_geometry.h"
#include "fuzz_input.h"
#include "import/cadastral/area_text.h"
#include "import/cadastral/border_records.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/spatial_element_reader.h"
#include "platform/xml/xml_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace veredan;
    if (size > 1024 * 1024) return 0;
    XmlDocument document;
    if (!document.loadBytes(fuzz::bytesOf(data, size)).ok()) return 0;
    ImportState graphic;
    graphic.bImportToGraphic = true;
    ImportState text;
    fuzz::forEachElement(document, 20000, [&](const XmlNode& element) {
        const QString name = element.localName();
        if (IsEntitySpatialName(name)) {
            ReadSpatialElements(graphic, element, QStringLiteral("P"));
            ReadSpatialElements(text, element, QStringLiteral("P"));
        } else if (name == QLatin1String("Areas")) {
            (void)FormatAreaText(element, true, false);
        }
    });
    ListContourStarts(text.pointRecords, text.lContourStarts);
    NormalizeContours(text.pointRecords, text.lContourStarts, {true, true}, text.bContoursReversed);
    OrderBordersByPoints(text);
    return 0;
}
