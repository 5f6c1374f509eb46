/*
 * Turns the XML of one parcel into point records. ReadLegacyParcel walks the parcel's children,
 * builds the contour designation for each spatial description it meets and hands both to
 * ReadLegacySpatialElements, which appends the ordinates and closes each ring. The write index
 * lLegacyPointCount is carried through all of it and is not reset here, so parcels read in
 * succession pile up in one list, and a caller wanting a fresh list sets the index to 0 first.
 */
#include "import/cadastral/legacy_parcel_reader.h"

#include "import/cadastral/import_numbers.h"
#include "import/cadastral/legacy_point_list.h"
#include "import/cadastral/spatial_element_reader.h"

namespace veredan {

namespace {

const QString kEntitySpatial = QStringLiteral("Entity_Spatial");

std::optional<QString> numberOf(const XmlNode& node) { return node.attribute(QStringLiteral("Number_PP")); }

}  // namespace

void ReadLegacySpatialElements(ImportState& state, LegacyImportState& legacy, const XmlNode& spatial,
                               const QString& designation) {
    for (XmlNode ring = spatial.firstChild(); ring; ring = ring.nextSibling()) {
        if (!ring.isElement() || ring.localName() != QLatin1String("Spatial_Element")) continue;
        // Clamped to 0 just as AppendLegacyPoint clamps it, so the remembered start is the place
        // where the ring's first point really lands.
        const auto first = std::size_t(std::max<std::int32_t>(0, legacy.lLegacyPointCount));
        for (XmlNode unit = ring.firstChild(); unit; unit = unit.nextSibling()) {
            if (!unit.isElement()) continue;
            for (XmlNode ordinate = unit.firstChild(); ordinate; ordinate = ordinate.nextSibling()) {
                if (!ordinate.isElement() || ordinate.localName() != QLatin1String("Ordinate")) continue;
                PointRecord point;
                point.x = ReadCoordinateText(ordinate.attribute(QStringLiteral("X")).value_or(QString())).value_or(0.0);
                point.y = ReadCoordinateText(ordinate.attribute(QStringLiteral("Y")).value_or(QString())).value_or(0.0);
                point.pointName = ordinate.attribute(QStringLiteral("Ord_Nmb")).value_or(QString());
                point.parcelName = designation;
                AppendLegacyPoint(state, legacy, std::move(point));
            }
        }
        // With first at 4 and three points read, the index stands at 7; if record 6 differs from
        // record 4 in X or Y, a copy of record 4 becomes record 7. A ring of no point or one point
        // gets no copy.
        CloseLegacyRing(state, legacy, first);
    }
}

void ReadLegacyParcel(ImportState& state, LegacyImportState& legacy, const XmlNode& parcel) {
    const QString number = parcel.attribute(QStringLiteral("CadastralNumber")).value_or(QString());
    for (XmlNode child = parcel.firstChild(); child; child = child.nextSibling()) {
        if (!child.isElement()) continue;
        const QString name = child.localName();
        if (name == QLatin1String("SubParcels")) {
            for (XmlNode part = child.firstChild(); part; part = part.nextSibling()) {
                if (!part.isElement()) continue;
                const auto partNumber = numberOf(part);
                // For a parcel "P", a part numbered "2" gives "P/2"; an empty number counts as a
                // missing one and gives plain "P", so no designation ends in a bare slash.
                const QString designation =
                    partNumber && !partNumber->isEmpty() ? number + QLatin1Char('/') + *partNumber : number;
                if (const XmlNode spatial = FirstChildNamed(part, kEntitySpatial)) {
                    ReadLegacySpatialElements(state, legacy, spatial, designation);
                }
            }
        } else if (name == QLatin1String("Contours")) {
            for (XmlNode contour = child.firstChild(); contour; contour = contour.nextSibling()) {
                if (!contour.isElement()) continue;
                const auto contourNumber = numberOf(contour);
                // Here the presence of the attribute decides, not its content: "3" gives "P(3)",
                // while a contour without the attribute gets an empty designation rather than the
                // parcel's number.
                const QString designation =
                    contourNumber ? number + QLatin1Char('(') + *contourNumber + QLatin1Char(')') : QString();
                if (const XmlNode spatial = FirstChildNamed(contour, kEntitySpatial)) {
                    ReadLegacySpatialElements(state, legacy, spatial, designation);
                }
            }
        } else if (name == kEntitySpatial) {
            ReadLegacySpatialElements(state, legacy, child, number);
        }
    }
}

}  // namespace veredan
