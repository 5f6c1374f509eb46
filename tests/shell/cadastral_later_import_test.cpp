// Cadastral files of the second generation and of the newest schemas
// imported through the real window: the menu item, the file dialog, every
// form confirmed with OK, the parcel's ring in the drawing table (kept by
// saving and opening again) and its data in the title fields.

#include <gtest/gtest.h>

#include <QStatusBar>

#include "cadastral_window_fixture.h"

namespace veredan::testing {
namespace {

// A newest-schema extract under a default namespace with prefixed spatial
// and address elements; its ring is listed counter-clockwise from the
// south-east corner and left open.
QByteArray newestFile() {
    // X grows northwards and Y eastwards, so from (410323.47, 1300010) the ring goes 10 north, 10
    // west and 10 south: a 10 by 10 square that agrees with the stated area of 100. The region is
    // given only as code 02 and the unit only as 055, while importTitle expects both as words, so
    // a value changed here must be changed there too.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
               "<KPZU xmlns=\"urn://x-artefacts-rosreestr-ru/outgoing/kpzu/6.0.1\" xmlns:Spa2=\"urn://spatial/2\" "
               "xmlns:adrs=\"urn://address/1\"><Parcels><Parcel CadastralNumber=\"02:55:010101:7\">"
               "<Area><Area>100</Area><Unit>055</Unit><Inaccuracy>3,5</Inaccuracy></Area>"
               "<Location><Address><adrs:PostalCode>450000</adrs:PostalCode><adrs:Region>02</adrs:Region>"
               "<adrs:City Name=\"Уфа\" Type=\"г\"/><adrs:UrbanDistrict Name=\"Кировский\" Type=\"р-н\"/>"
               "<adrs:Street Name=\"Ленина\" Type=\"ул\"/></Address></Location>"
               "<Utilization ByDoc=\"для ИЖС\"/>"
               "<EntitySpatial><Spa2:SpatialElement>"
               "<Spa2:SpelementUnit SuNmb=\"1\"><Spa2:Ordinate X=\"410323.47\" Y=\"1300010\"/></Spa2:SpelementUnit>"
               "<Spa2:SpelementUnit SuNmb=\"2\"><Spa2:Ordinate X=\"410333.47\" Y=\"1300010\"/></Spa2:SpelementUnit>"
               "<Spa2:SpelementUnit SuNmb=\"3\"><Spa2:Ordinate X=\"410333.47\" Y=\"1300000\"/></Spa2:SpelementUnit>"
               "<Spa2:SpelementUnit SuNmb=\"4\"><Spa2:Ordinate X=\"410323.47\" Y=\"1300000\"/></Spa2:SpelementUnit>"
               "</Spa2:SpatialElement></EntitySpatial></Parcel></Parcels></KPZU>")
        .toUtf8();
}

// The same parcel in a second-generation extract, coordinates with decimal commas.
QByteArray secondGenerationFile() {
    // The number, address, area and corners must stay equal to those of newestFile, because one
    // set of expectations serves both files. Only the markup differs: underscored names without a
    // namespace, a deeper nesting under Package, Innccuracy in place of Inaccuracy, and 410323,47
    // in place of 410323.47. Code_OKATO occurs only here and has no part in the expected address.
    return QStringLiteral(
               "<Region_Cadastr_Vidimus_KV Version=\"05\"><Package><Cadastral_Blocks><Cadastral_Block><Parcels>"
               "<Parcel CadastralNumber=\"02:55:010101:7\">"
               "<Area><Area>100</Area><Unit>055</Unit><Innccuracy>3,5</Innccuracy></Area>"
               "<Location><Address><Code_OKATO>80401</Code_OKATO><Postal_Code>450000</Postal_Code><Region>02</Region>"
               "<City Name=\"Уфа\" Type=\"г\"/><Urban_District Name=\"Кировский\" Type=\"р-н\"/>"
               "<Street Name=\"Ленина\" Type=\"ул\"/></Address></Location>"
               "<Entity_Spatial><Spatial_Element>"
               "<Spelement_Unit Su_Nmb=\"1\"><Ordinate X=\"410323,47\" Y=\"1300010\"/></Spelement_Unit>"
               "<Spelement_Unit Su_Nmb=\"2\"><Ordinate X=\"410333,47\" Y=\"1300010\"/></Spelement_Unit>"
               "<Spelement_Unit Su_Nmb=\"3\"><Ordinate X=\"410333,47\" Y=\"1300000\"/></Spelement_Unit>"
               "<Spelement_Unit Su_Nmb=\"4\"><Ordinate X=\"410323,47\" Y=\"1300000\"/></Spelement_Unit>"
               "</Spatial_Element></Entity_Spatial></Parcel></Parcels></Cadastral_Block></Cadastral_Blocks></Package>"
               "</Region_Cadastr_Vidimus_KV>")
        .toUtf8();
}

// The name is read as Latin-1 and ends up in file and picture names, so keep it plain ASCII. The
// file is held as a function, so its XML is built when an import needs it and not during static
// initialisation.
struct Generation {
    const char* name;
    QByteArray (*file)();
};
// The tests pick entries by index, 0 for the newest and 1 for the second generation; reordering
// them would leave the test names describing the wrong file.
const Generation kGenerations[] = {{"newest", newestFile}, {"second", secondGenerationFile}};

class CadastralLaterImport : public CadastralWindowImport {
protected:
    // The generation's name becomes the file name, so "newest" is imported from newest.xml; the
    // callers compare the returned form titles, order included.
    QStringList import(Editor& editor, const Generation& generation, const QString& sectionKey, const QString& shot) {
        return importFile(editor, QString::fromLatin1(generation.name) + QStringLiteral(".xml"), generation.file(),
                          sectionKey, shot);
    }

    void importSaveAndReopen(const Generation& generation);
    void importTitle(const Generation& generation);
};

// Imports into the drawing, saves, opens the plan again.
void CadastralLaterImport::importSaveAndReopen(const Generation& generation) {
    {
        // The inner block destroys this editor before the plan is opened again, so the last check
        // cannot lean on the table of the window that did the import.
        Editor editor(context());
        editor.activate();
        const QStringList forms = import(editor, generation, QStringLiteral("Чертеж"),
                                         QStringLiteral("cadastral_%1_drawing.png").arg(QLatin1String(generation.name)));
        EXPECT_EQ(forms, (QStringList{QStringLiteral("Параметры вставки"), QStringLiteral("Импорт сведений"),
                                      QStringLiteral("Параметры импорта")}));
        const GridModel* points = editor.grid(QStringLiteral("ЧТочки"));
        // A failed ASSERT returns from this helper, which therefore has to be void; without a
        // table the dereference, the saving and the reopening are all skipped.
        ASSERT_NE(points, nullptr);
        expectRing(*points);
        EXPECT_TRUE(editor.title().contains(QStringLiteral("* - ")));
        EXPECT_EQ(editor.window->statusBar()->currentMessage(), QStringLiteral("Импорт успешно завершен."));
        EXPECT_TRUE(prompts.allAnswered());
        EXPECT_TRUE(editor.saveAndClose());
    }
    // The same check as before saving, so a corner lost or altered on the way to disk and back
    // fails here even though the import itself was right.
    expectRing(reopenedPoints());
}

// The title fields of "Титульный" from the generation's file.
void CadastralLaterImport::importTitle(const Generation& generation) {
    Editor editor(context());
    editor.activate();
    const QStringList forms = import(editor, generation, QStringLiteral("Титульный"),
                                     QStringLiteral("cadastral_%1_title.png").arg(QLatin1String(generation.name)));
    // One form fewer than for the drawing: "Импорт сведений" is not expected when the target is
    // the title section.
    EXPECT_EQ(forms, (QStringList{QStringLiteral("Параметры вставки"), QStringLiteral("Параметры импорта")}));
    // The keys are Cyrillic literals, hence fromUtf8. A field without a value reads as an empty
    // string, so the comparison below fails with a readable message.
    const auto text = [&editor](const char* key) {
        return editor.document->pages().fieldText(editor.element(QString::fromUtf8(key))).value_or(QString());
    };
    EXPECT_EQ(text("ОснНомерЗемУч"), QStringLiteral("02:55:010101:7"));
    EXPECT_EQ(text("ТЛСубРФ"), QStringLiteral("Республика Башкортостан"));
    // Each address part is its Name followed by its Type, "Уфа" and "г" giving "Уфа г". This field
    // joins city and district with a comma and a space, the full address below with a bare comma.
    EXPECT_EQ(text("ТЛМунРн"), QStringLiteral("Уфа г, Кировский р-н"));
    EXPECT_EQ(text("ОснОписМестоположГраницЗемУч"),
              QStringLiteral("450000,Республика Башкортостан,Уфа г,Кировский р-н,Ленина ул"));
    EXPECT_EQ(text("ОснПлощадьЗемУч"), QStringLiteral("100 кв.м \u00B1 3,5 кв.м"));
    EXPECT_TRUE(editor.title().contains(QStringLiteral("* - ")));
    EXPECT_EQ(editor.window->statusBar()->currentMessage(), QStringLiteral("Импорт успешно завершен."));
}

TEST_F(CadastralLaterImport, NewestRingLandsInTheDrawingTableAndSurvivesSaving) { importSaveAndReopen(kGenerations[0]); }
TEST_F(CadastralLaterImport, SecondGenerationRingLandsInTheDrawingTableAndSurvivesSaving) {
    importSaveAndReopen(kGenerations[1]);
}
TEST_F(CadastralLaterImport, NewestTitleFieldsAreFilled) { importTitle(kGenerations[0]); }
TEST_F(CadastralLaterImport, SecondGenerationTitleFieldsAreFilled) { importTitle(kGenerations[1]); }

}  // namespace
}  // namespace veredan::testing
