// A first-generation cadastral file imported through the real window: the
// menu item, the file dialog, every form confirmed with OK, the parcel's ring
// in the drawing table and its data in the title fields, kept by saving.

#include <gtest/gtest.h>

#include "cadastral_window_fixture.h"

namespace veredan::testing {
namespace {

// A parcel whose square ring is listed counter-clockwise from its south-east
// corner, with an address, an area and a permitted use.
QByteArray parcelFile(bool defaultNamespace) {
    // The coordinates use a decimal comma but the inaccuracy a point, so both notations pass
    // through one import. The %1 in the root element is the only placeholder, and any other %n
    // added to this text would disturb the substitution below.
    QString xml = QStringLiteral(
        "<Region_Cadastr%1><eDocument Version=\"07\"/><Parcels><Parcel CadastralNumber=\"02:55:010101:7\">"
        "<Location><Address><Postal_Code>450000</Postal_Code><Region>02</Region><City Name=\"Уфа\" Type=\"г\"/>"
        "<Street Name=\"Ленина\" Type=\"ул\"/></Address></Location>"
        "<Areas><Area><AreaCode>009</AreaCode><Area>100</Area><Unit>055</Unit><Innccuracy>3.5</Innccuracy></Area></Areas>"
        "<Utilization>Для ИЖС</Utilization>"
        "<Entity_Spatial><Spatial_Element>"
        "<Spelement_Unit Su_Nmb=\"1\"><Ordinate X=\"410323,47\" Y=\"1300010\"/></Spelement_Unit>"
        "<Spelement_Unit Su_Nmb=\"2\"><Ordinate X=\"410333,47\" Y=\"1300010\"/></Spelement_Unit>"
        "<Spelement_Unit Su_Nmb=\"3\"><Ordinate X=\"410333,47\" Y=\"1300000\"/></Spelement_Unit>"
        "<Spelement_Unit Su_Nmb=\"4\"><Ordinate X=\"410323,47\" Y=\"1300000\"/></Spelement_Unit>"
        "</Spatial_Element></Entity_Spatial></Parcel></Parcels></Region_Cadastr>");
    // The leading space separates the attribute from the element name. An empty argument simply
    // removes the placeholder, leaving <Region_Cadastr>, so the two variants differ in nothing but
    // the default namespace.
    return xml.arg(defaultNamespace ? QStringLiteral(" xmlns=\"urn://x-artefacts-rosreestr-ru/outgoing/kpt/7\"")
                                    : QString())
        .toUtf8();
}

class CadastralParcelImport : public CadastralWindowImport {
protected:
    QStringList import(Editor& editor, const QString& sectionKey, bool defaultNamespace, const QString& shot) {
        // Each variant gets its own file name, ns.xml or plain.xml, matching the content built by
        // parcelFile.
        return importFile(editor, defaultNamespace ? QStringLiteral("ns.xml") : QStringLiteral("plain.xml"),
                          parcelFile(defaultNamespace), sectionKey, shot);
    }

    // The ring with the styles of a first-generation import.
    static void expectRing(const GridModel& points) {
        // This function hides the base one of the same name, so the tests here check the styles as
        // well; the qualified call keeps the base checks and avoids calling itself.
        CadastralWindowImport::expectRing(points);
        // Five values for a ring of four corners: the file leaves the ring open, and the import
        // adds a row repeating the first point to close it. The closing row must carry the same
        // styles as the others.
        EXPECT_EQ(column(points, 6), QStringList(5, QStringLiteral("черный")));
        EXPECT_EQ(column(points, 7), QStringList(5, QStringLiteral("сплошная")));
        EXPECT_EQ(column(points, 8), QStringList(5, QStringLiteral("черный")));
    }
};

TEST_F(CadastralParcelImport, RingLandsInTheDrawingTableAndSurvivesSaving) {
    {
        // The editor lives only inside this block, so it is gone before the plan is opened again
        // for the final check.
        Editor editor(context());
        editor.activate();
        const QStringList forms = import(editor, QStringLiteral("Чертеж"), false, QStringLiteral("cadastral_parcel_drawing.png"));
        EXPECT_EQ(forms, (QStringList{QStringLiteral("Параметры вставки"), QStringLiteral("Импорт сведений"),
                                      QStringLiteral("Параметры импорта")}));
        const GridModel* points = editor.grid(QStringLiteral("ЧТочки"));
        ASSERT_NE(points, nullptr);
        expectRing(*points);
        EXPECT_TRUE(editor.title().contains(QStringLiteral("* - ")));
        EXPECT_TRUE(prompts.allAnswered());
        EXPECT_TRUE(editor.saveAndClose());
    }
    // Colours and line style are compared again too, so they have to survive saving along with the
    // coordinates.
    expectRing(reopenedPoints());
}

// Holding the result to the same expectRing as the plain file shows that a default namespace on
// the root changes neither the points nor their styles.
TEST_F(CadastralParcelImport, DefaultNamespaceTwinImportsTheSameRing) {
    Editor editor(context());
    editor.activate();
    import(editor, QStringLiteral("Чертеж"), true, QStringLiteral("cadastral_parcel_namespace.png"));
    const GridModel* points = editor.grid(QStringLiteral("ЧТочки"));
    ASSERT_NE(points, nullptr);
    expectRing(*points);
}

TEST_F(CadastralParcelImport, TitleFieldsAreFilled) {
    Editor editor(context());
    editor.activate();
    const QStringList forms = import(editor, QStringLiteral("Титульный"), false, QStringLiteral("cadastral_parcel_title.png"));
    EXPECT_EQ(forms, (QStringList{QStringLiteral("Параметры вставки"), QStringLiteral("Параметры импорта")}));
    const auto text = [&editor](const char* key) {
        return editor.document->pages().fieldText(editor.element(QString::fromUtf8(key))).value_or(QString());
    };
    EXPECT_EQ(text("ОснНомерЗемУч"), QStringLiteral("02:55:010101:7"));
    EXPECT_EQ(text("ТЛСубРФ"), QStringLiteral("Республика Башкортостан"));
    // This file names no urban district, so the city stands alone, without a trailing separator.
    EXPECT_EQ(text("ТЛМунРн"), QStringLiteral("Уфа г"));
    EXPECT_EQ(text("ОснОписМестоположГраницЗемУч"), QStringLiteral("450000,Республика Башкортостан,Уфа г,Ленина ул"));
    // The file's 3.5 is expected with a decimal comma, and the unit code 055 as "кв.м" after both
    // numbers.
    EXPECT_EQ(text("ОснПлощадьЗемУч"), QStringLiteral("100 кв.м \u00B1 3,5 кв.м"));
    EXPECT_TRUE(editor.title().contains(QStringLiteral("* - ")));
}

}  // namespace
}  // namespace veredan::testing
