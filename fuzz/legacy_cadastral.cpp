// The main window's older cadastral readers on hostile files: every parcel is
// located on fixed element paths, read by the path-steered ring reader and
// by the legacy parcel reader, its "Borders" are read and ordered along the
// points, and each element's first children are compared with a grid row.
#include "common/contour_geometry.h"
#include "fuzz_input.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/legacy_border_import.h"
#include "import/cadastral/legacy_import_state.h"
#include "import/cadastral/legacy_parcel_reader.h"
#include "import/cadastral/legacy_path_reader.h"
#include "platform/grid_model.h"
#include "platform/xml/xml_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace veredan;
    if (size > 1024 * 1024) return 0;
    XmlDocument document;
    if (!document.loadBytes(fuzz::bytesOf(data, size)).ok()) return 0;
    const QStringList paths = {
        QStringLiteral("Region_Cadastr/Parcels/Parcel/Entity_Spatial/Spatial_Element"),
        QStringLiteral("Region_Cadastr/Parcels/Parcel/Contours/Contour/Entity_Spatial/Spatial_Element"),
    };
    ImportState state;
    LegacyImportState legacy;
    GridModel grid(2, 3);
    grid.setTextMatrix(1, 1, QStringLiteral("н1"));
    fuzz::forEachElement(document, 20000, [&](const XmlNode& element) {
        (void)проверкаТаЖеТочка(grid, 1, element);
        const QString name = element.localName();
        if (name == QLatin1String("Parcel") || name == QLatin1String("OffspringParcel")) {
            ReadLegacyParcel(state, legacy, element);
            for (const QString& path : paths) {
                const LegacyPathPlace place = LocateParcelOnPath(element, path);
                if (place.applies) ReadLegacyRings(state, legacy, element, path, !place.contoursPath.isEmpty());
            }
        } else if (name == QLatin1String("Borders")) {
            ReadLegacyBorders(state, legacy, element, 0);
        }
    });
    ListContourStarts(state.pointRecords, state.lContourStarts);
    NormalizeContours(state.pointRecords, state.lContourStarts, {true, true}, state.bContoursReversed);
    OrderLegacyBorders(state);
    return 0;
}
