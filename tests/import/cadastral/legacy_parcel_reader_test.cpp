// The reader of parcel contours used by the main window's older import.

#include "import/cadastral/legacy_parcel_reader.h"

#include <gtest/gtest.h>

#include "legacy_fakes.h"

namespace veredan::testing {
namespace {

// Open in the file: the last place differs from the first, so the reader adds a copy of point 1
// and three places give four records.
const QString kTriangle = OrdinateRing({"1|0|0", "2|0|5", "3|5|5"});

// "designation:name x y" of every record.
QStringList summary(const std::vector<PointRecord>& points) {
    // The coordinates are numbers by now, so a value read from "123,45" is printed as "123.45".
    // The designation stands before the last colon: "50:01:01:1:2 0 5" is point 2 of parcel
    // 50:01:01:1.
    QStringList out;
    for (const PointRecord& p : points)
        out << QStringLiteral("%1:%2 %3 %4").arg(p.parcelName, p.pointName).arg(p.x).arg(p.y);
    return out;
}

TEST(LegacyParcelReader, DesignationsAndRings) {
    struct Case {
        const char* name;
        QString parcel;
        QStringList expected;
    };
    // A contour's designation is the parcel number with the contour's in brackets; a part's number
    // is joined with a slash. Where that number is absent the two differ: a contour gets an empty
    // designation, a part falls back to the parcel's. A single point gets no closing copy. Within
    // a unit, Ordinate elements count and others are skipped: the case with two of them gives two
    // records and a closing copy of the first, and none for Other.
    const Case cases[] = {
        {"own description",
         QStringLiteral("<Parcel CadastralNumber=\"50:01:01:1\">%1</Parcel>").arg(EntitySpatial(kTriangle)),
         {"50:01:01:1:1 0 0", "50:01:01:1:2 0 5", "50:01:01:1:3 5 5", "50:01:01:1:1 0 0"}},
        {"two rings of a contour, each closed",
         QStringLiteral(
             "<Parcel CadastralNumber=\"P\"><Contours><Contour Number_PP=\"2\">%1</Contour></Contours></Parcel>")
             .arg(EntitySpatial(kTriangle + OrdinateRing({"4|1|1", "5|1|2", "6|2|2"}))),
         {"P(2):1 0 0", "P(2):2 0 5", "P(2):3 5 5", "P(2):1 0 0", "P(2):4 1 1", "P(2):5 1 2", "P(2):6 2 2",
          "P(2):4 1 1"}},
        {"a contour without a number",
         QStringLiteral("<Parcel CadastralNumber=\"P\"><Contours><Contour>%1</Contour>"
                        "</Contours></Parcel>")
             .arg(EntitySpatial(kTriangle)),
         {":1 0 0", ":2 0 5", ":3 5 5", ":1 0 0"}},
        {"parts with a number, an empty one and none",
         QStringLiteral("<Parcel CadastralNumber=\"P\"><SubParcels><SubParcel Number_PP=\"3\">%1</SubParcel>"
                        "<SubParcel Number_PP=\"\">%2</SubParcel><SubParcel>%3</SubParcel></SubParcels></Parcel>")
             .arg(EntitySpatial(OrdinateRing({"1|0|0"})), EntitySpatial(OrdinateRing({"2|0|0"})),
                  EntitySpatial(OrdinateRing({"3|0|0"}))),
         {"P/3:1 0 0", "P:2 0 0", "P:3 0 0"}},
        {"only the first description of a contour",
         QStringLiteral(
             "<Parcel CadastralNumber=\"P\"><Contours><Contour Number_PP=\"1\">%1%2</Contour></Contours></Parcel>")
             .arg(EntitySpatial(OrdinateRing({"1|0|0"})), EntitySpatial(OrdinateRing({"2|0|0"}))),
         {"P(1):1 0 0"}},
        {"a ring closed in the file is not closed again",
         QStringLiteral("<Parcel CadastralNumber=\"P\">%1</Parcel>")
             .arg(EntitySpatial(OrdinateRing({"1|0|0", "2|0|5", "3|5|5", "1|0|0"}))),
         {"P:1 0 0", "P:2 0 5", "P:3 5 5", "P:1 0 0"}},
        {"two Ordinates in one unit, a decimal comma, no number",
         QStringLiteral("<Parcel><Entity_Spatial><Spatial_Element><U><Ordinate X=\"123,45\" Y=\"1\"/>"
                        "<Ordinate X=\"2\" Y=\"2\" Ord_Nmb=\"7\"/><Other "
                        "X=\"9\"/></U></Spatial_Element></Entity_Spatial></Parcel>"),
         {": 123.45 1", ":7 2 2", ": 123.45 1"}},
        {"children in document order, others passed over",
         QStringLiteral("<Parcel CadastralNumber=\"P\"><Contours><Contour Number_PP=\"1\">%1</Contour></Contours>"
                        "<Area/>%2</Parcel>")
             .arg(EntitySpatial(OrdinateRing({"1|0|0"})), EntitySpatial(OrdinateRing({"2|0|0"}))),
         {"P(1):1 0 0", "P:2 0 0"}},
        {"prefixed element names",
         QStringLiteral("<k:Parcel xmlns:k=\"urn:k\" CadastralNumber=\"P\"><k:Entity_Spatial>"
                        "<k:Spatial_Element><k:U><k:Ordinate X=\"1\" Y=\"1\" Ord_Nmb=\"1\"/>"
                        "</k:U></k:Spatial_Element></k:Entity_Spatial></k:Parcel>"),
         {"P:1 1 1"}},
    };
    for (const Case& c : cases) {
        const auto document = ParseXml(c.parcel);
        ASSERT_TRUE(document) << c.name;
        // Fresh state for each case, since the reader appends behind what earlier reads counted.
        ImportState state;
        LegacyImportState legacy;
        ReadLegacyParcel(state, legacy, document->rootElement());
        EXPECT_EQ(summary(state.pointRecords), c.expected) << c.name;
        // The counter takes in the closing points as well and stays equal to the length of the
        // list.
        EXPECT_EQ(legacy.lLegacyPointCount, int(c.expected.size())) << c.name;
    }
}

// lLegacyPointCount is the write position: the second read starts behind the first parcel's record
// instead of replacing it.
TEST(LegacyParcelReader, ParcelsReadOneAfterAnotherFollowEachOther) {
    const auto document =
        ParseXml(QStringLiteral("<Parcels><Parcel CadastralNumber=\"A\">%1</Parcel>"
                                "<Parcel CadastralNumber=\"B\">%2</Parcel></Parcels>")
                     .arg(EntitySpatial(OrdinateRing({"1|0|0"})), EntitySpatial(OrdinateRing({"2|0|0"}))));
    ASSERT_TRUE(document);
    ImportState state;
    LegacyImportState legacy;
    // Parcels has no text between its children here, so the first child is parcel A and its
    // sibling parcel B.
    const XmlNode first = document->rootElement().firstChild();
    ReadLegacyParcel(state, legacy, first);
    ReadLegacyParcel(state, legacy, first.nextSibling());
    EXPECT_EQ(summary(state.pointRecords), (QStringList{"A:1 0 0", "B:2 0 0"}));
    // A new import starts the list afresh at the write index.
    legacy.lLegacyPointCount = 0;
    // With the counter at 0, B is written at the start and the stale second record is gone too,
    // without the test clearing the list itself.
    ReadLegacyParcel(state, legacy, first.nextSibling());
    EXPECT_EQ(summary(state.pointRecords), (QStringList{"B:2 0 0"}));
}

}  // namespace
}  // namespace veredan::testing
