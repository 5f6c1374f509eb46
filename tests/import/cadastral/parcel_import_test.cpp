/*
 * Checks how first-generation parcel files are imported, both the rings that go into the drawing
 * table and the texts that go into the title fields. Small builders make the XML; the fixture
 * loads it, runs the readers and the driver over one session, and the tests read table columns or
 * fields back. The section selected before the run differs with the target: "Чертеж" for
 * coordinates, "Участок" or "Титульный" for texts. Dialogs are answered by callbacks, which a test
 * sets before the run. The last test skips the driver and calls the title reader directly.
 */
#include <gtest/gtest.h>

#include "document/pages_fixture.h"
#include "drawing/document_point_numbers.h"
#include "driver_fakes.h"
#include "import_session_fixture.h"
#include "import/cadastral/first_generation_driver.h"
#include "import/cadastral/first_generation_readers.h"
#include "import/cadastral/pages_import_host.h"
#include "import/cadastral/parcel_geometry.h"
#include "import/cadastral/parcel_title_fields.h"
#include "platform/grid_model.h"

namespace veredan::testing {
namespace {

// A ring in the older name form from "name:x:y" items, not closed.
QString ring(const QStringList& points) {
    return QStringLiteral("<Entity_Spatial>") + OldFormRing(points) + QStringLiteral("</Entity_Spatial>");
}

// A square listed counter-clockwise from its south-east corner.
QString square(double north = 100, double east = 0) {
    // The x value is the northing and y the easting. With north 100 and east 0 the items are
    // 1:90:10, 2:100:10, 3:100:0 and 4:90:0, so the north-west corner is the third, and the import
    // has to reverse the ring to make it clockwise.
    const auto p = [](int n, double x, double y) { return QStringLiteral("%1:%2:%3").arg(n).arg(x).arg(y); };
    return ring({p(1, north - 10, east + 10), p(2, north, east + 10), p(3, north, east), p(4, north - 10, east)});
}

// The region is given as a code and must come out as a name, while the city, district, locality
// and street carry Name and Type, which come out joined in that order, such as "Уфа г".
const QString kAddress = QStringLiteral(
    "<Location><Address><Code_OKATO>45</Code_OKATO><Postal_Code>101000</Postal_Code><Region>02</Region>"
    "<City Name=\"Уфа\" Type=\"г\"/><Urban_District Name=\"Уфимский\" Type=\"р-н\"/>"
    "<Locality Name=\"Дема\" Type=\"п\"/><Street Name=\"Ленина\" Type=\"ул\"/></Address></Location>");

struct ParcelImportTest : ::testing::Test, ImportSessionFixture {
    void SetUp() override { fixture.state.flags.bModified = false; }

    void selectTab(const QString& key) { ASSERT_TRUE(fixture.selectSection(key)) << key.toStdString(); }

    void run(const QStringList& parcels) {
        load(FirstGenerationFile(parcels));
        ImportSession s = session();
        FirstGenerationReaders readers(links());
        FirstGenerationDriver driver(readers, styles);
        driver.run(s, 0);
    }
    QString field(const QString& key, int copy = 1) {
        return fixture.pages->fieldText(elementNumber(copy, fixture.field(key))).value_or(QStringLiteral("<none>"));
    }

};

TEST_F(ParcelImportTest, ParcelRingGoesIntoTheDrawingTableFromTheNorthWestClockwiseWithStyles) {
    selectTab(QStringLiteral("Чертеж"));
    dialogs.stylesSymbol = QStringLiteral("квадрат");
    run({QStringLiteral("<Parcel CadastralNumber=\"02:55:1\">") + square() + QStringLiteral("</Parcel>")});
    // Four corners give five rows because the first point is repeated to close the ring, and the
    // parcel number stands on each row.
    EXPECT_EQ(column(1), QStringList(5, QStringLiteral("02:55:1")));
    EXPECT_EQ(column(2), (QStringList{"3", "2", "1", "4", "3"}));  // north-west start, clockwise, closing row
    EXPECT_EQ(column(3), (QStringList{"100", "100", "90", "90", "100"}));
    EXPECT_EQ(column(4), (QStringList{"0", "10", "10", "0", "0"}));
    EXPECT_EQ(column(5), QStringList(5, QStringLiteral("квадрат")));
    EXPECT_EQ(column(7), QStringList(5, styles.sNewLineStyle));
    EXPECT_EQ(column(9), QStringList(5, QString()));
    EXPECT_TRUE(fixture.state.flags.bModified);
}

TEST_F(ParcelImportTest, ContourAndPartDesignations) {
    selectTab(QStringLiteral("Чертеж"));
    dialogs.stylesSymbol = QStringLiteral("квадрат");
    dialogs.editChoice = [](ParcelChoiceModel& model) {
        model.setPartsImportMode(0);
        return true;
    };
    run({QStringLiteral("<Parcel CadastralNumber=\"P\"><Contours>"
                        "<Contour Number_PP=\"1\">%1</Contour><Contour Number_PP=\"\">%2</Contour><Contour>%3</Contour>"
                        "</Contours><SubParcels><SubParcel>%4</SubParcel><SubParcel Number_PP=\"3\">%5</SubParcel>"
                        "<SubParcel NumberRecord=\"\">%6</SubParcel><SubParcel><Object_Entry CadastralNumber=\"E\"/>%7</SubParcel>"
                        "</SubParcels></Parcel>")
             .arg(square(100), square(200), square(300), square(400), square(500), square(600), square(700))});
    QStringList designations;
    // Only neighbouring repeats are folded, so a designation that came back further down the table
    // would show up a second time.
    for (const QString& d : column(1)) {
        if (!d.isEmpty() && (designations.isEmpty() || designations.last() != d)) designations << d;
    }
    // On a contour an empty Number_PP gives empty brackets, and a missing one gives the bare
    // parcel number. A part puts its Number_PP after the slash, or else "чзу" and its place in the
    // count. The part numbered 3 uses up the second place, so the next one is чзу3; neither the
    // empty NumberRecord nor the entry's number E changes that.
    EXPECT_EQ(designations, (QStringList{"P(1)", "P()", "P", "P/чзу1", "P/3", "P/чзу3", "P/чзу4"}));
}

TEST_F(ParcelImportTest, ChosenPartsNameTheListedPartAndCancelWritesNothing) {
    selectTab(QStringLiteral("Чертеж"));
    dialogs.stylesSymbol = QStringLiteral("квадрат");
    // Part 7 has no geometry and so is not in the list to choose from: index 0 is the unnumbered
    // part at 300 and index 1 is part 9 at 500.
    const QString parcel = QStringLiteral(
                               "<Parcel CadastralNumber=\"P\">%1<SubParcels><SubParcel Number_PP=\"7\"/>"
                               "<SubParcel>%2</SubParcel><SubParcel Number_PP=\"9\">%3</SubParcel></SubParcels></Parcel>")
                               .arg(square(100), square(300), square(500));
    int choices = 0;
    dialogs.editChoice = [&choices](ParcelChoiceModel& model) {
        if (++choices == 1) {  // the parcel itself, with the parts to choose
            model.setPartsImportMode(1);
            return true;
        }
        model.uncheckAll();
        model.clickItem(1);  // the second listed part: the third child
        return true;
    };
    run({parcel});
    EXPECT_TRUE(state.bChoosingParts);
    QStringList designations;
    for (const QString& d : column(1)) {
        if (!d.isEmpty() && !designations.contains(d)) designations << d;
    }
    EXPECT_EQ(designations, (QStringList{"P", "P/9"}));
    // The square at 500 has two corners on its north side, and the closing row repeats the
    // north-west one, which makes three.
    EXPECT_EQ(column(3).count(QStringLiteral("500")), 3);

    // Cancel in the parts choice: nothing of the parcel is written.
    fixture.newDocument();
    selectTab(QStringLiteral("Чертеж"));
    // The counter stands at 2 after the first run. Without the reset the first dialog would
    // already be refused, and the test would pass without reaching the parts choice.
    choices = 0;
    dialogs.editChoice = [&choices](ParcelChoiceModel& model) {
        model.setPartsImportMode(1);
        // The first call accepts the parcel and the second, for the parts, refuses. Even the
        // parcel's own square must then be absent, which leaves the table with its single blank
        // row.
        return ++choices == 1;
    };
    run({parcel});
    EXPECT_EQ(column(3), QStringList{QString()});
}

TEST_F(ParcelImportTest, PartsWithoutCoordinatesAreNotOfferedForTheDrawing) {
    selectTab(QStringLiteral("Чертеж"));
    dialogs.stylesSymbol = QStringLiteral("квадрат");
    QString offered;
    int choices = 0;
    dialogs.editChoice = [&](ParcelChoiceModel& model) {
        if (++choices == 1) {
            model.setPartsImportMode(1);
            return true;
        }
        offered = state.sChosenParts;
        return true;
    };
    run({QStringLiteral("<Parcel CadastralNumber=\"P\">%1<SubParcels><SubParcel/><SubParcel>%2</SubParcel></SubParcels></Parcel>")
             .arg(square(100), square(300))});
    // The part without coordinates leaves no gap in the count: the second child is labelled чзу1.
    EXPECT_EQ(offered, QStringLiteral("/*/1 (P/чзу1)"));
}

TEST_F(ParcelImportTest, TitleFieldsFromTheParcel) {
    const QString parcel = QStringLiteral(
                               "<Parcel CadastralNumber=\"02:55:0101:7\">%1<Areas><Area><AreaCode>009</AreaCode>"
                               "<Area>1234.5</Area><Unit>055</Unit><Innccuracy>12</Innccuracy></Area></Areas>"
                               "<Utilization>ИЖС</Utilization><Contours>"
                               "<Contour Number_PP=\"1\"><Areas><Area><Area>1000</Area><Unit>055</Unit></Area></Areas></Contour>"
                               "<Contour Number_PP=\"2\"><Areas><Area><Area>234,5</Area><Unit>055</Unit></Area></Areas></Contour>"
                               "</Contours></Parcel>")
                               .arg(kAddress);
    selectTab(QStringLiteral("Участок"));
    run({parcel});
    EXPECT_EQ(field(QStringLiteral("ОснНомерЗемУч")), QStringLiteral("02:55:0101:7"));
    EXPECT_EQ(field(QStringLiteral("ТЛСубРФ")), QStringLiteral("Республика Башкортостан"));
    EXPECT_EQ(field(QStringLiteral("ТЛМунРн")), QStringLiteral("Уфа г, Уфимский р-н"));
    EXPECT_EQ(field(QStringLiteral("ТЛПосел")), QStringLiteral("Дема п"));
    EXPECT_EQ(field(QStringLiteral("ОснОписМестоположГраницЗемУч")),
              QStringLiteral("101000,Республика Башкортостан,Уфа г,Уфимский р-н,Дема п,Ленина ул"));
    // The parcel's area comes first, then a line for each contour with its number in brackets. The
    // value 1234.5 gets a decimal comma, and a contour without an inaccuracy shows ± 0. Line ends
    // are brought to one form so that the comparison does not depend on them.
    EXPECT_EQ(field(QStringLiteral("ОснПлощадьЗемУч")).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
              QStringLiteral("1234,5 кв.м \u00B1 12 кв.м в т.ч.:\n(1) 1000 кв.м \u00B1 0 кв.м\n(2) 234,5 кв.м \u00B1 0 кв.м\n\n"));
    EXPECT_EQ(field(QStringLiteral("ИНФОснВидыРазрИспЗУ")), QStringLiteral("ИЖС"));
}

TEST_F(ParcelImportTest, WhatTheFileDoesNotSupplyLeavesTheFieldsAlone) {
    selectTab(QStringLiteral("Участок"));
    const int area = fixture.field(QStringLiteral("ОснПлощадьЗемУч"));
    const int use = fixture.field(QStringLiteral("ИНФОснВидыРазрИспЗУ"));
    const int region = fixture.field(QStringLiteral("ТЛСубРФ"));
    fixture.pages->setFieldText(area, QStringLiteral("старая площадь"));
    fixture.pages->setFieldText(elementNumber(1, use), QStringLiteral("старое"));
    fixture.pages->setFieldText(region, QStringLiteral("Республика Адыгея (Адыгея)"));
    answer(fixture.prompts, Answer::No);  // keep what the section holds
    // Nothing usable is supplied in three ways: no Areas element, an empty Utilization, and a
    // region code that leaves the old name standing. The number is usable, and its arrival in the
    // last check shows that the title fields were read at all.
    run({QStringLiteral("<Parcel CadastralNumber=\"7\"><Utilization/><Location><Address><Region>ZZ</Region>"
                        "<Code_OKATO>1</Code_OKATO></Address></Location></Parcel>")});
    EXPECT_EQ(field(QStringLiteral("ОснПлощадьЗемУч")), QStringLiteral("старая площадь"));
    EXPECT_EQ(field(QStringLiteral("ИНФОснВидыРазрИспЗУ")), QStringLiteral("старое"));
    EXPECT_EQ(field(QStringLiteral("ТЛСубРФ")), QStringLiteral("Республика Адыгея (Адыгея)"));
    EXPECT_EQ(field(QStringLiteral("ОснНомерЗемУч")), QStringLiteral("7"));
}

TEST_F(ParcelImportTest, OffspringParcelIsReadThroughItsOwnPaths) {
    selectTab(QStringLiteral("Титульный"));
    document = std::make_unique<XmlDocument>();
    ASSERT_TRUE(document->loadBytes(FirstGenerationFile({}, {QStringLiteral("<OffspringParcel CadastralNumber=\"O1\">") +
                                                             kAddress + QStringLiteral("</OffspringParcel>")}))
                    .ok());
    // The flag has to agree with the kind of node passed to the reader: true for the offspring
    // parcel here, and false again before the ordinary parcel below.
    state.bOffspringParcel = true;
    const XmlNode offspring = document->rootElement().firstChild().nextSibling().firstChild();
    EXPECT_TRUE(ReadParcelTitleFields(host, state, document->rootElement(), offspring));
    EXPECT_EQ(field(QStringLiteral("ОснНомерЗемУч")), QStringLiteral("O1"));
    EXPECT_EQ(field(QStringLiteral("ТЛПосел")), QStringLiteral("Дема п"));

    // A part label replaces the number; the part's own area is used.
    XmlDocument partFile;
    ASSERT_TRUE(partFile.loadBytes(FirstGenerationFile({QStringLiteral(
                    "<Parcel CadastralNumber=\"P\"><SubParcels><SubParcel><Areas><Area><Area>5</Area><Unit>055</Unit>"
                    "</Area></Areas></SubParcel></SubParcels></Parcel>")}))
                    .ok());
    state.bOffspringParcel = false;
    const XmlNode parcel = partFile.rootElement().firstChild().nextSibling().firstChild();
    // The last two arguments are the part's label and its node, the first SubParcel. The number
    // field still holds O1 at this point, so the check below also shows that it is overwritten.
    ReadParcelTitleFields(host, state, partFile.rootElement(), parcel, QStringLiteral("P/чзу1"),
                          parcel.firstChild().firstChild());
    EXPECT_EQ(field(QStringLiteral("ОснНомерЗемУч")), QStringLiteral("P/чзу1"));
    EXPECT_EQ(field(QStringLiteral("ОснПлощадьЗемУч")), QStringLiteral("5 кв.м \u00B1 0 кв.м"));
}

}  // namespace
}  // namespace veredan::testing
