/*
 * Drives the later-schema cadastral import over small XML documents built in memory and checks
 * what lands in the drawing table, the title fields, the status line and the session state.
 * Documents come from string helpers, are loaded by the fixture and passed with a fresh session to
 * a driver for either the newest or the second generation. Tests of written results use the real
 * readers, while tests of control flow use recording readers and a scripted plan import, which
 * note the calls they receive. A test selects a tab, scripts the dialogs and prompt answers, and
 * then runs, because the outcome depends on that tab and on those replies. Fixture state lasts
 * through a test, so loops over cases reset the document, dialogs or recorded calls before the
 * next run.
 */
#include <gtest/gtest.h>

#include "document/pages_fixture.h"
#include "drawing/document_point_numbers.h"
#include "driver_fakes.h"
#include "import_session_fixture.h"
#include "import/cadastral/cadastral_plan_import.h"
#include "import/cadastral/composite_parcel.h"
#include "import/cadastral/import_command.h"
#include "import/cadastral/import_driver.h"
#include "import/cadastral/later_schema_readers.h"
#include "import/cadastral/neighbour_tables.h"
#include "import/cadastral/pages_import_host.h"
#include "drawing/new_point_styles.h"
#include "import/cadastral/parcel_geometry.h"
#include "import/cadastral/selection_list.h"
#include "platform/grid_model.h"

namespace veredan::testing {
namespace {

// A ring of "number:x:y" items in the newest name form, with the given
// element prefix ("" or "Spa2:").
QString newestRing(const QStringList& points, const QString& prefix = QString()) {
    // With an empty prefix this yields a plain SpatialElement. With "Spa2:" the spatial element
    // and everything inside it carry the prefix, while the enclosing EntitySpatial stays
    // unprefixed.
    QString xml = QStringLiteral("<EntitySpatial><%1SpatialElement>").arg(prefix);
    for (const QString& p : points) {
        const QStringList f = p.split(u':');
        // The overload taking several strings fills the markers in one pass, so "3:100:0" gives
        // SuNmb 3, X 100 and Y 0, and the prefix goes into the opening, inner and closing tags
        // alike. An item with fewer than three parts yields empty attributes, because value()
        // returns an empty string past the end of the list.
        xml += QStringLiteral("<%4SpelementUnit SuNmb=\"%1\"><%4Ordinate X=\"%2\" Y=\"%3\"/></%4SpelementUnit>")
                   .arg(f.value(0), f.value(1), f.value(2), prefix);
    }
    return xml + QStringLiteral("</%1SpatialElement></EntitySpatial>").arg(prefix);
}

// A square listed counter-clockwise from its south-east corner, left open.
QStringList openSquare(double north, double east = 0) {
    // X grows to the north and Y to the east. openSquare(100) gives 1:90:10, 2:100:10, 3:100:0 and
    // 4:90:0, so point 3 is the north-west corner. Tests rely on this when they expect the
    // importer to start there, turn the ring clockwise and repeat the first point.
    const auto p = [](int n, double x, double y) { return QStringLiteral("%1:%2:%3").arg(n).arg(x).arg(y); };
    return {p(1, north - 10, east + 10), p(2, north, east + 10), p(3, north, east), p(4, north - 10, east)};
}

// Joins the gtest life cycle to the import session fixture. The document definition is a
// constructor argument because the base fixture is built from it, which lets a derived suite allow
// several copies of a section before any document exists.
struct LaterSchemaDriverTest : ::testing::Test, ImportSessionFixture {
    explicit LaterSchemaDriverTest(DocumentDefinition definition = DocumentDefinition::buildBuiltin())
        : ImportSessionFixture(std::move(definition)) {}
    // Starts with the modified flag down, so a test that finds it raised knows that the import
    // raised it and not the preparation of the document.
    void SetUp() override { fixture.state.flags.bModified = false; }

    // ASSERT_TRUE leaves this helper alone, not the calling test. After an unknown key the test
    // carries on with the earlier tab, and the failure message names the key.
    void selectTab(const QString& key) { ASSERT_TRUE(fixture.selectSection(key)) << key.toStdString(); }

    // Runs the driver of the generation with the real readers.
    void run(ImportGeneration generation, const QString& xml, int kindCode = 0) {
        // No plan import is handed over here, so the results checked after run() come from parcels
        // alone. The readers are a local that outlives the temporary driver, which uses them
        // during its run.
        load(xml);
        ImportSession s = session();
        LaterSchemaReaders readers(generation, links());
        LaterSchemaDriver(generation, {readers, styles, nullptr}).run(s, kindCode);
    }

    // Runs it with readers that only record what they are asked.
    void runRecorded(ImportGeneration generation, const QString& xml, int kindCode = 0) {
        // The recorder belongs to the fixture and is not emptied here. A test that runs several
        // cases has to clear recording.calls itself, or it would compare the calls of earlier
        // cases too.
        load(xml);
        ImportSession s = session();
        LaterSchemaDriver(generation, {recording, styles, nullptr}).run(s, kindCode);
    }

    // The designations of column 1, each run once, blank rows left out.
    QStringList designations() {
        // A value is compared with the last one kept, not with the row above, so a blank row
        // inside a run does not split it: "N", "N", "", "N" gives one "N". A designation that
        // returns after a different one is listed again.
        QStringList out;
        for (const QString& d : column(1)) {
            if (!d.isEmpty() && (out.isEmpty() || out.last() != d)) out << d;
        }
        return out;
    }
    QString field(const QString& key) {
        return fixture.pages->fieldText(fixture.field(key)).value_or(QStringLiteral("<none>"));
    }

    // Collects the reader calls as strings and also notes session flags as they stood while the
    // readers were running, which cannot be seen from the state once the run has ended.
    RecordingReaders recording;
};

// Indexed by the kind code: 0 is the plan of a territory, 1 the extract and 2 the passport. The
// order has to match the version list in secondGenerationFile and the kind codes the tests pass to
// the driver.
const QString kSecondGenerationRoots[] = {QStringLiteral("Region_Cadastr"), QStringLiteral("Region_Cadastr_Vidimus_KV"),
                                          QStringLiteral("Region_Cadastr_Vidimus_KP")};

// Wraps parcel markup in the nesting of a second-generation document. The kind code picks both
// root and version, so 1 gives Region_Cadastr_Vidimus_KV with version 05. It must be 0, 1 or 2,
// since it indexes both arrays directly.
QString secondGenerationFile(int kindCode, const QString& parcels) {
    static const char* kVersions[] = {"08", "05", "04"};
    return QStringLiteral("<%1 Version=\"%2\"><Package><Cadastral_Blocks><Cadastral_Block><Parcels>%3</Parcels>"
                          "</Cadastral_Block></Cadastral_Blocks></Package></%1>")
        .arg(kSecondGenerationRoots[kindCode], QLatin1String(kVersions[kindCode]), parcels);
}

// The settings tab is neither a drawing nor a text target, so each run must stop with a message
// before any dialog opens. The same KPZU document serves every case, so the differing wording can
// come only from the generation and the kind code.
TEST_F(LaterSchemaDriverTest, RefusalsNameTheTabByGenerationAndKind) {
    struct Case {
        ImportGeneration generation;
        int kindCode;
        const char* ending;
        const char* status;
    };
    // The newest generation uses one general wording even with kind code 2, while the second has a
    // wording for each kind. The two failure statuses also differ in spelling, "невыполнен"
    // against "не выполнен", and are compared exactly.
    const std::vector<Case> cases{
        {ImportGeneration::Newest, 2, "импорт сведений из XML.", "Импорт невыполнен."},
        {ImportGeneration::Second, 0, "импорт сведений кадастрового плана территории.", "Импорт не выполнен."},
        {ImportGeneration::Second, 1, "импорт сведений государственного кадастра недвижимости.", "Импорт не выполнен."},
        {ImportGeneration::Second, 2, "импорт сведений кадастрового паспорта.", "Импорт не выполнен."},
    };
    selectTab(QStringLiteral("Настройки"));
    // The message quotes the caption as the host shows it, so the expected text is built from the
    // host and not from the key used to select the tab.
    const QString caption = host.selectedTabCaption();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        // The reply is queued before the run, because the refusal is a prompt raised inside it.
        // The list of shown dialogs is emptied for each case, so the emptiness check below speaks
        // of this run alone.
        answer(fixture.prompts, Answer::Ok);
        dialogs.shown.clear();
        runRecorded(c.generation, QStringLiteral("<KPZU><Parcel CadastralNumber=\"1\"/></KPZU>"), c.kindCode);
        EXPECT_EQ(fixture.prompts.messages().back().text,
                  QStringLiteral("В данный раздел \"") + caption + QStringLiteral("\" не предусмотрен ") +
                      QString::fromUtf8(c.ending) + QStringLiteral(" Выберите графический раздел и повторите операцию."));
        EXPECT_TRUE(state.bImportFailed);
        EXPECT_FALSE(state.bLateSchemaImport);
        EXPECT_TRUE(dialogs.shown.isEmpty());
        EXPECT_EQ(fixture.status.last(), QString::fromUtf8(c.status));
    }
}

// Into the drawing the chosen parcels are read under the run's progress
// ("Импорт участков...") and show no status each; into a text section each
// shows its index by generation.
TEST_F(LaterSchemaDriverTest, SeveralParcelsShowTheirIndexByGenerationWhileTheNewestFlagIsRaisedOnlyInside) {
    // The three squares lie at different norths and the parcels have different numbers, so the
    // recorded geometry calls tell which parcels were read and in what order.
    const QString parcels = QStringLiteral("<Parcel CadastralNumber=\"a\">%1</Parcel><Parcel CadastralNumber=\"b\">%2"
                                           "</Parcel><Parcel CadastralNumber=\"c\">%3</Parcel>")
                                .arg(newestRing(openSquare(100)), newestRing(openSquare(200)), newestRing(openSquare(300)));
    struct Case {
        ImportGeneration generation;
        QString file;
        QStringList statuses;
    };
    // The number shown is the place in the full list, not among the ticked parcels. With the
    // second of three unticked, the newest generation counts from one and shows 1 and 3, while the
    // second counts from zero and shows 0 and 2.
    const std::vector<Case> cases{
        {ImportGeneration::Newest, QStringLiteral("<KPT>") + parcels + QStringLiteral("</KPT>"),
         {"Импорт участка 1", "Импорт участка 3"}},
        {ImportGeneration::Second, secondGenerationFile(0, parcels), {"Импорт участка 0", "Импорт участка 2"}},
    };
    // Items are counted from zero. Returning true confirms the dialog, and returning false cancels
    // it.
    dialogs.editChoice = [](ParcelChoiceModel& model) {
        model.clickItem(1);  // the second parcel unticked
        return true;
    };
    for (const QString& tab : {QStringLiteral("Чертеж"), QStringLiteral("Участок")}) {
    selectTab(tab);
    const bool drawing = tab == QStringLiteral("Чертеж");
    for (const Case& c : cases) {
        SCOPED_TRACE(tab.toStdString());
        recording.calls.clear();
        recording.lateSchemaSeen = false;
        // The blank status keeps the final success check from being met by the text left over from
        // the previous case. The log itself keeps growing, so its length is remembered and only
        // later entries are searched.
        fixture.status.showStatus(QString());
        const int before = int(fixture.status.texts().size());
        runRecorded(c.generation, c.file);
        QStringList statuses;
        for (int i = before; i < fixture.status.texts().size(); ++i) {
            if (fixture.status.texts()[i].startsWith(QStringLiteral("Импорт участка "))) statuses << fixture.status.texts()[i];
        }
        EXPECT_EQ(statuses, drawing ? QStringList() : c.statuses);
        QStringList geometry;
        // The recorder notes other reader calls as well, so the comparison is narrowed to
        // geometry. Both remaining parcels must go to copy 1, in document order, whichever tab is
        // the target.
        for (const QString& call : recording.calls) {
            if (call.startsWith(QStringLiteral("geometry"))) geometry << call;
        }
        EXPECT_EQ(geometry, (QStringList{"geometry a copy 1 several own", "geometry c copy 1 several own"}));
        EXPECT_FALSE(state.bLateSchemaImport);
        // The flag is checked from two sides: it is down after the run for both generations, while
        // the recorder saw it raised during the run for the newest one alone.
        EXPECT_EQ(recording.lateSchemaSeen, c.generation == ImportGeneration::Newest);
        EXPECT_EQ(fixture.status.last(), QStringLiteral("Импорт успешно завершен."));
    }
    }
}

// Four ways of backing out are tried for both generations, and each must leave the readers
// uncalled, the document unmodified and the failed flag raised. A cancel that came after the first
// reader call would show up in the recorded list.
TEST_F(LaterSchemaDriverTest, CancelsAndEmptyChoicesEndWithTheFailureStatusOfTheGeneration) {
    struct Case {
        const char* what;
        const char* tab;
        std::function<void(LaterSchemaDriverTest&)> script;
    };
    // The scripts receive the fixture as an argument because the table is shared by both
    // generations and a script has to act on the freshly reset document and dialogs of its own
    // case.
    const std::vector<Case> cases{
        {"insertion options cancelled", "Чертеж", [](LaterSchemaDriverTest& t) { t.dialogs.insertionOptionsOk = false; }},
        {"nothing ticked for a text target", "Титульный",
         [](LaterSchemaDriverTest& t) {
             t.dialogs.editChoice = [](ParcelChoiceModel& model) {
                 model.uncheckAll();
                 return true;
             };
         }},
        {"parcel choice cancelled, no plan import", "Чертеж",
         [](LaterSchemaDriverTest& t) { t.dialogs.editChoice = [](ParcelChoiceModel&) { return false; }; }},
        {"filled title: cancel the import", "Титульный",
         [](LaterSchemaDriverTest& t) {
             t.host.setFieldText(t.fixture.field(QStringLiteral("ОснНомерЗемУч")), QStringLiteral("typed"));
             answer(t.fixture.prompts, Answer::Cancel);
         }},
    };
    for (const ImportGeneration generation : {ImportGeneration::Newest, ImportGeneration::Second}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            fixture.newDocument();
            fixture.state.flags.bModified = false;
            selectTab(QString::fromUtf8(c.tab));
            // Replacing the whole object drops the choice script and the refused options of the
            // previous case. The symbol must be set again after this, and the case's script must
            // come last, or the reset would wipe out what it sets.
            dialogs = DriverDialogs{};
            dialogs.stylesSymbol = QStringLiteral("квадрат");
            c.script(*this);
            recording.calls.clear();
            const QString parcel = QStringLiteral("<Parcel CadastralNumber=\"a\">") + newestRing(openSquare(100)) +
                                   QStringLiteral("</Parcel>");
            // The second generation is run as an extract, kind code 1, and the file must be built
            // with the same code as the one given to the driver so that root and kind agree.
            runRecorded(generation, generation == ImportGeneration::Newest
                                        ? QStringLiteral("<KPZU>") + parcel + QStringLiteral("</KPZU>")
                                        : secondGenerationFile(1, parcel),
                        generation == ImportGeneration::Newest ? 0 : 1);
            EXPECT_TRUE(state.bImportFailed);
            EXPECT_FALSE(state.bLateSchemaImport);
            EXPECT_TRUE(recording.calls.isEmpty());
            // This also covers the case that types into a title field first: neither that typing
            // nor the cancelled import may leave the modified flag raised.
            EXPECT_FALSE(fixture.state.flags.bModified);
            EXPECT_EQ(fixture.status.last(), generation == ImportGeneration::Newest
                                                 ? QStringLiteral("Импорт невыполнен.")
                                                 : QStringLiteral("Импорт не выполнен."));
        }
    }
}

// A newest-generation parcel under a default namespace with prefixed spatial
// and address elements.
QString newestParcelFile() {
    // The parcel spells its accuracy element Inaccuracy and the first contour Innccuracy, and the
    // title test expects a value from both. The second contour has none. Address parts carry their
    // own prefix under a default namespace, so a lookup by bare, unprefixed names has to cope with
    // both.
    return QStringLiteral(
               "<KPZU xmlns=\"urn://x-artefacts-rosreestr-ru/outgoing/kpzu/6.0.1\" xmlns:Spa2=\"urn://spatial/2\" "
               "xmlns:adrs=\"urn://address/1\"><Parcels><Parcel CadastralNumber=\"02:55:010101:7\">"
               "<Area><Area>1200</Area><Unit>055</Unit><Inaccuracy>12</Inaccuracy></Area>"
               "<Location><Address><adrs:OKATO>80401</adrs:OKATO><adrs:PostalCode>450000</adrs:PostalCode>"
               "<adrs:Region>02</adrs:Region><adrs:City Name=\"Уфа\" Type=\"г\"/>"
               "<adrs:UrbanDistrict Name=\"Кировский\" Type=\"р-н\"/><adrs:Locality Name=\"Дема\" Type=\"п\"/>"
               "<adrs:Street Name=\"Ленина\" Type=\"ул\"/></Address></Location>"
               "<Utilization ByDoc=\"для ИЖС и огорода\"/><Utilization ByDoc=\"для ИЖС\"/>"
               "<Utilization ByDoc=\"под гараж\"/>"
               "<Contours><Contour NumberRecord=\"1\"><Area><Area>700</Area><Unit>055</Unit>"
               "<Innccuracy>9</Innccuracy></Area>%1</Contour>"
               "<Contour NumberRecord=\"2\"><Area><Area>500</Area><Unit>055</Unit></Area>%2</Contour></Contours>"
               "</Parcel></Parcels></KPZU>")
        .arg(newestRing(openSquare(100), QStringLiteral("Spa2:")), newestRing(openSquare(300), QStringLiteral("Spa2:")));
}

// One document is imported into three tabs, with a new document before each later one, because the
// target tab decides which results are written: table rows for the drawing, and different sets of
// fields for the title and the parcel section.
TEST_F(LaterSchemaDriverTest, NewestParcelUnderADefaultNamespaceFillsTheDrawingAndTheTitle) {
    selectTab(QStringLiteral("Чертеж"));
    dialogs.stylesSymbol = QStringLiteral("квадрат");
    run(ImportGeneration::Newest, newestParcelFile());
    // The contour's record number goes into brackets after the parcel number. Two contours
    // therefore give two designations even though they belong to a single parcel.
    EXPECT_EQ(designations(), (QStringList{"02:55:010101:7(1)", "02:55:010101:7(2)"}));
    EXPECT_EQ(column(2).mid(0, 5), (QStringList{"3", "2", "1", "4", "3"}));  // north-west, clockwise, closed
    // These are the norths of points 3, 2, 1, 4 and again 3, so the coordinates have to travel
    // with their point numbers when the ring is turned round.
    EXPECT_EQ(column(3).mid(0, 5), (QStringList{"100", "100", "90", "90", "100"}));
    EXPECT_EQ(column(5).mid(0, 5), QStringList(5, QStringLiteral("квадрат")));
    EXPECT_TRUE(fixture.state.flags.bModified);
    EXPECT_FALSE(state.bLateSchemaImport);

    fixture.newDocument();
    selectTab(QStringLiteral("Титульный"));
    run(ImportGeneration::Newest, newestParcelFile());
    EXPECT_EQ(field(QStringLiteral("ОснНомерЗемУч")), QStringLiteral("02:55:010101:7"));
    EXPECT_EQ(field(QStringLiteral("ТЛСубРФ")), QStringLiteral("Республика Башкортостан"));
    // City and urban district are joined here, each as name followed by type, while the locality
    // goes to a field of its own. The region code 02 is turned into the name of the region.
    EXPECT_EQ(field(QStringLiteral("ТЛМунРн")), QStringLiteral("Уфа г, Кировский р-н"));
    EXPECT_EQ(field(QStringLiteral("ТЛПосел")), QStringLiteral("Дема п"));
    // The address opens with the postal code, and the OKATO value 80401 does not appear in it. In
    // the second generation the OKATO value does open the address.
    EXPECT_EQ(field(QStringLiteral("ОснОписМестоположГраницЗемУч")),
              QStringLiteral("450000,Республика Башкортостан,Уфа г,Кировский р-н,Дема п,Ленина ул"));
    // The total comes first and the contours follow on lines of their own, ending in CRLF plus one
    // empty line. The second contour has no accuracy, so its line stops after the unit instead of
    // showing a zero.
    EXPECT_EQ(field(QStringLiteral("ОснПлощадьЗемУч")),
              QStringLiteral("1200 кв.м \u00B1 12 кв.м в т.ч.:\r\n(1) 700 кв.м \u00B1 9 кв.м\r\n(2) 500 кв.м\r\n\r\n"));
    EXPECT_EQ(field(QStringLiteral("ИНФОснВидыРазрИспЗУ")), QString());  // a field of "Участок"

    fixture.newDocument();
    selectTab(QStringLiteral("Участок"));
    run(ImportGeneration::Newest, newestParcelFile());
    // Of the three uses, the second, "для ИЖС", is contained in the first, so it must not be
    // repeated. The third is new and is added after a comma.
    EXPECT_EQ(field(QStringLiteral("ИНФОснВидыРазрИспЗУ")), QStringLiteral("для ИЖС и огорода, под гараж"));
}

TEST_F(LaterSchemaDriverTest, NewestValuesTheFileLacksKeepWhatWasTyped) {
    selectTab(QStringLiteral("Участок"));
    // Four fields are filled by hand, and the document below has nothing usable for any of them.
    // The address field is left empty, to show that a value the file does supply is still written
    // in the same run.
    for (const char* key : {"ТЛСубРФ", "ТЛМунРн", "ОснПлощадьЗемУч", "ИНФОснВидыРазрИспЗУ"}) {
        host.setFieldText(fixture.field(QString::fromUtf8(key)), QStringLiteral("typed"));
    }
    answer(fixture.prompts, Answer::No);  // keep the fields, overwrite what the file supplies
    // The region code XX has no name, there is no city or area, and the Utilization element has no
    // ByDoc. The street alone can be used, so the address becomes "Ленина ул" without a leading
    // comma or region.
    run(ImportGeneration::Newest,
        QStringLiteral("<KVZU><Parcels><Parcel CadastralNumber=\"1\"><Location><Address><Region>XX</Region>"
                       "<Street Name=\"Ленина\" Type=\"ул\"/></Address></Location><Utilization/></Parcel></Parcels></KVZU>"));
    EXPECT_EQ(field(QStringLiteral("ТЛСубРФ")), QStringLiteral("typed"));
    EXPECT_EQ(field(QStringLiteral("ТЛМунРн")), QStringLiteral("typed"));
    EXPECT_EQ(field(QStringLiteral("ОснПлощадьЗемУч")), QStringLiteral("typed"));
    EXPECT_EQ(field(QStringLiteral("ИНФОснВидыРазрИспЗУ")), QStringLiteral("typed"));
    EXPECT_EQ(field(QStringLiteral("ОснОписМестоположГраницЗемУч")), QStringLiteral("Ленина ул"));
}

TEST_F(LaterSchemaDriverTest, NewestUnnumberedAndOffspringParcels) {
    selectTab(QStringLiteral("Чертеж"));
    dialogs.stylesSymbol = QStringLiteral("квадрат");
    // Both parcels are offered ticked, so clicking the first leaves the offspring parcel. It
    // shares one list with ordinary parcels and follows them.
    dialogs.editChoice = [](ParcelChoiceModel& model) {
        model.clickItem(0);  // only the offspring parcel stays ticked
        return true;
    };
    run(ImportGeneration::Newest, QStringLiteral("<KVZU><Parcels><Parcel>%1</Parcel>"
                                                 "<OffspringParcel CadastralNumber=\"O:1\">%2</OffspringParcel>"
                                                 "</Parcels></KVZU>")
                                      .arg(newestRing(openSquare(100)), newestRing(openSquare(500))));
    // A parcel without a number is offered under a made-up name built from its place in the list,
    // so that the user has something to tick.
    EXPECT_EQ(SelectionItems(dialogs.candidatesShown).value(0), QStringLiteral("ЗУ1--0"));
    EXPECT_EQ(designations(), QStringList{QStringLiteral("O:1")});
    EXPECT_TRUE(state.bOffspringParcel);

    fixture.newDocument();
    selectTab(QStringLiteral("Чертеж"));
    // Clearing the script matters: the old one would untick entry 0, which is now the sole parcel
    // in the document.
    dialogs.editChoice = nullptr;
    run(ImportGeneration::Newest, QStringLiteral("<KVZU><Parcels><Parcel>%1</Parcel></Parcels></KVZU>")
                                      .arg(newestRing(openSquare(100))));
    // The made-up name serves the choice list and does not reach the table. The five rows of the
    // closed ring are written with a blank designation, and the coordinates below show that the
    // geometry arrived all the same.
    EXPECT_EQ(column(1), QStringList(5, QString()));
    EXPECT_EQ(column(3), (QStringList{"100", "100", "90", "90", "100"}));
}

TEST_F(LaterSchemaDriverTest, CompositeEntriesOfASingleLandUseEachGoToTheirCopy) {
    selectTab(QStringLiteral("Чертеж"));
    // The entries cover four forms: a number with a ring, no number with an empty Entity_Spatial,
    // no number with a ring, and an empty number with a ring. The rings lie at 100, 300 and 500,
    // so the norths in the table tell which entries were read.
    load(QStringLiteral("<KPZU><Parcel CadastralNumber=\"E\"><Name>02</Name><CompositionEZ>"
                        "<EntryParcel CadastralNumber=\"E:1\">%1</EntryParcel>"
                        "<EntryParcel><Entity_Spatial/></EntryParcel>"
                        "<EntryParcel>%2</EntryParcel><EntryParcel CadastralNumber=\"\">%3</EntryParcel>"
                        "</CompositionEZ></Parcel></KPZU>")
             .arg(newestRing(openSquare(100)), newestRing(openSquare(300)), newestRing(openSquare(500))));
    // ImportCompositeParcel is called directly here, so the state that a driver run would have
    // settled beforehand is set by hand: a drawing target, a single land use and separate tabs.
    state.bImportToGraphic = true;
    state.bSingleLandUseParcel = true;
    state.bParcelsOnSeparateTabs = true;
    dialogs.editChoice = [](ParcelChoiceModel& model) {
        model.clickItem(2);  // the third listed entry unticked
        return true;
    };
    // Both queued replies have to be used up, as the last check of this test demands. One prompt
    // fewer fails the test just as a different table would.
    for (int i = 0; i < 2; ++i) answer(fixture.prompts, Answer::Ok);  // the single-copy refusals
    ImportSession s = session();
    const ImportTargets targets;
    ImportTarget target{targets, 2, 1};
    PointInsertionOptions runOptions;
    ParcelWriteLinks writeLinks{runOptions, styles, pointNumbers, fixture.pages->styleImages(),
                                fixture.state.bGridUpdating};
    EXPECT_TRUE(ImportCompositeParcel(s, document->rootElement().firstChild(), target, writeLinks));
    // The number of the enclosing parcel is kept in the state, while the table rows carry the
    // designations of the entries.
    EXPECT_EQ(state.sPartsParcelNumber, QStringLiteral("E"));
    // Ticked: E:1, the second (no newer spatial element: no copy, no points,
    // but it counts) and the fourth, the third ticked entry.
    EXPECT_EQ(designations(), (QStringList{"E:1", "ЗУ3"}));
    // The first five rows belong to E:1. What remains is exactly the closed square at 500, so
    // nothing came from the unticked entry at 300 and no blank row parts the two entries.
    EXPECT_EQ(column(3).mid(5), (QStringList{"500", "500", "490", "490", "500"}));
    EXPECT_FALSE(state.bChoosingCompositeEntries);
    EXPECT_TRUE(fixture.prompts.allAnswered());
}

// The entry-field and neighbour-table lists are empty in the built-in
// definition; rows of our own naming fields and tables of "Чертеж" show what
// they do.
TEST_F(LaterSchemaDriverTest, EntryFieldAndNeighbourTableRowsOfOurOwn) {
    selectTab(QStringLiteral("Чертеж"));
    GridModel& borders = points();
    // Row 0 is the heading, so three rows hold two borders: 1-2 with neighbours N and M, and 2-3
    // with N.
    borders.setRows(3);
    borders.setTextMatrix(1, 1, QStringLiteral("1"));
    borders.setTextMatrix(1, 2, QStringLiteral("2"));
    borders.setTextMatrix(1, 5, QStringLiteral("N, M"));
    borders.setTextMatrix(2, 1, QStringLiteral("2"));
    borders.setTextMatrix(2, 2, QStringLiteral("3"));
    borders.setTextMatrix(2, 5, QStringLiteral("N"));
    // Both entries name the same two tables, but the first is for another section. It must be
    // passed over when the section given is "Чертеж", which leaves one heading and one result row.
    const std::vector<NeighbourTableEntry> entries{{QStringLiteral("Участок"), QStringLiteral("ЧЛинии"), QStringLiteral("ЧТочки")},
                                                   {QStringLiteral("Чертеж"), QStringLiteral("ЧЛинии"), QStringLiteral("ЧТочки")}};
    UpdateParcelNeighbourTables(host, entries, QStringLiteral("Чертеж"), 1);
    GridModel& lines = *fixture.pages->grid(fixture.field(QStringLiteral("ЧЛинии")));
    ASSERT_EQ(lines.rows(), 2);
    // The two borders share neighbour N, so they come together in one row: the point pairs are
    // joined as "1-2,2-3" and the neighbours are listed once each.
    EXPECT_EQ(lines.textMatrix(1, 1), QStringLiteral("1-2,2-3"));
    EXPECT_EQ(lines.textMatrix(1, 2), QStringLiteral("N, M"));
    // An empty list must leave the table as it stands, neither cleared nor filled a second time.
    UpdateParcelNeighbourTables(host, BuiltInNeighbourTables(), QStringLiteral("Чертеж"), 1);
    EXPECT_EQ(lines.rows(), 2);

    load(QStringLiteral("<Entry CadastralNumber=\"77:01:0001:15\"><Area><Area>5</Area><Unit>055</Unit></Area>"
                        "<EntitySpatial><Borders><Border Point1=\"4\" Point2=\"5\"><Edge><Neighbours><N>K</N>"
                        "</Neighbours></Edge></Border></Borders></EntitySpatial></Entry>"));
    using Source = EntryFieldRow::Source;
    // Each row ties a section and a kind of value to a target field, and the last one names a
    // different section. One call can thus show four kinds of value being written and one row
    // being ignored.
    const std::vector<EntryFieldRow> rows{{QStringLiteral("Чертеж"), Source::BlockNumber, QStringLiteral("ПКВЧертеж")},
                                          {QStringLiteral("Чертеж"), Source::Designation, QStringLiteral("ЧНаимОрг")},
                                          {QStringLiteral("Чертеж"), Source::Area, QStringLiteral("ОснПлощадьЗемУчВГа")},
                                          {QStringLiteral("Чертеж"), Source::Neighbours, QStringLiteral("ЧЛинии")},
                                          {QStringLiteral("Титульный"), Source::Designation, QStringLiteral("ОснНомерЗемУч")}};
    WriteEntryTitleFields(host, rows, 1, QStringLiteral("77:01:0001:15"), document->rootElement());
    // The block number is the parcel number without its last part: "77:01:0001:15" gives
    // "77:01:0001".
    EXPECT_EQ(field(QStringLiteral("ПКВЧертеж")), QStringLiteral("77:01:0001"));
    EXPECT_EQ(field(QStringLiteral("ЧНаимОрг")), QStringLiteral("77:01:0001:15"));
    EXPECT_EQ(field(QStringLiteral("ОснПлощадьЗемУчВГа")), QStringLiteral("5 кв.м"));
    EXPECT_EQ(field(QStringLiteral("ОснНомерЗемУч")), QString());
    // The neighbours of the entry are added below the row merged earlier, not written over it. The
    // heading, the row "1-2,2-3" and the new "4-5" make three rows, and column 0 numbers the new
    // one 2.
    ASSERT_EQ(lines.rows(), 3);
    EXPECT_EQ(lines.textMatrix(2, 1), QStringLiteral("4-5"));
    EXPECT_EQ(lines.textMatrix(2, 2), QStringLiteral("K"));
    EXPECT_EQ(lines.textMatrix(2, 0), QStringLiteral("2"));
}

TEST_F(LaterSchemaDriverTest, SecondGenerationContoursPartsAndRingsWithItsOwnNames) {
    selectTab(QStringLiteral("Чертеж"));
    dialogs.stylesSymbol = QStringLiteral("квадрат");
    // Mode 0 brings in the parts without asking for a second choice, so this script is enough for
    // both the parcel and its parts.
    dialogs.editChoice = [](ParcelChoiceModel& model) {
        model.setPartsImportMode(0);
        return true;
    };
    const QString oldRing = QStringLiteral("<Entity_Spatial>%1</Entity_Spatial>");
    // The coordinates use a decimal comma: square(100) writes 90,5 and 100,5. The table must show
    // 90.5 and 100.5, so the comma is read as a decimal sign and not as the end of the number.
    const auto square = [&oldRing](double north) {
        return oldRing.arg(OldFormRing(
            {QStringLiteral("1:%1,5:10").arg(north - 10), QStringLiteral("2:%1,5:10").arg(north),
             QStringLiteral("3:%1,5:0").arg(north), QStringLiteral("4:%1,5:0").arg(north - 10)}));
    };
    // The last point repeats the coordinates of point 1 under number 9, so the ring is closed by
    // position and not by number. Adding a closing row would wrongly give five rows instead of
    // four.
    const QString closedUnderAnotherNumber = oldRing.arg(OldFormRing({"1:10:10", "2:10:20", "3:0:20", "9:10:10"}));
    // A spatial element with a single point stands for a circle given by its centre. A ring
    // follows it in the same contour, to check that the two are not run together.
    const QString circle = oldRing.arg(OldFormRing({"7:50:50"}) + OldFormRing({"8:60:60", "9:60:70", "10:70:70"}));
    // The numbering differs by contour: record 1, an empty record number, Number_PP alone, and
    // none. The last lies under EntitySpatial, the newest name, and must add no rows. Of the
    // parts, one has no number and the other has 4.
    run(ImportGeneration::Second,
        secondGenerationFile(1, QStringLiteral("<Parcel CadastralNumber=\"N\"><Contours>"
                                               "<Contour Number_Record=\"1\">%1</Contour><Contour Number_Record=\"\">%2"
                                               "</Contour><Contour Number_PP=\"5\">%3</Contour>"
                                               "<Contour><EntitySpatial>%4</EntitySpatial></Contour></Contours>"
                                               "<SubParcels><SubParcel>%5</SubParcel><SubParcel Number_Record=\"4\">%6"
                                               "</SubParcel></SubParcels></Parcel>")
                                    .arg(square(100), closedUnderAnotherNumber, circle, OldFormRing({"1:1:1"}),
                                         square(300), square(400))),
        1);
    // An empty record number still gives brackets, "N()", while a contour with Number_PP alone is
    // plain "N". An unnumbered part is named by its place, "N/чзу1", and a numbered one by its
    // number, "N/4".
    EXPECT_EQ(designations(), (QStringList{"N(1)", "N()", "N", "N/чзу1", "N/4"}));
    EXPECT_EQ(column(3).mid(0, 5), (QStringList{"100.5", "100.5", "90.5", "90.5", "100.5"}));
    // The ring closed under another number keeps 4 rows; the circle's centre
    // gets its closing row and the ring after it stays a contour of its own.
    EXPECT_EQ(column(1).count(QStringLiteral("N()")), 4);
    // The first two contours take 5 and 4 rows, so row 9 opens the third. It holds the centre
    // twice, a blank row, and then the triangle turned clockwise from point 10 and closed.
    EXPECT_EQ(column(2).mid(9, 7), (QStringList{"7", "7", "", "10", "9", "8", "10"}));
    // Two rows of the circle and four of the triangle account for the whole count, so the fourth
    // contour, which would also be named "N", added nothing.
    EXPECT_EQ(column(1).count(QStringLiteral("N")), 2 + 4);
    EXPECT_EQ(fixture.status.last(), QStringLiteral("Импорт успешно завершен."));
}

TEST_F(LaterSchemaDriverTest, SecondGenerationTitleFieldsAndACancelledPartsChoice) {
    selectTab(QStringLiteral("Титульный"));
    run(ImportGeneration::Second,
        secondGenerationFile(2, QStringLiteral(
                                    "<Parcel CadastralNumber=\"N\"><Location><Address><Code_OKATO>1</Code_OKATO>"
                                    "<OKATO>80401</OKATO><Region>02</Region><City Name=\"Уфа\" Type=\"г\"/>"
                                    "<UrbanDistrict Name=\"К\" Type=\"р-н\"/></Address></Location>"
                                    "<Area><Area>1200,5</Area><Unit>055</Unit><Innccuracy>12</Innccuracy></Area>"
                                    "<Contours><Contour Number_PP=\"1\"><Areas><Area>700</Area><Unit>055</Unit></Areas>"
                                    "</Contour></Contours></Parcel>")),
        2);
    EXPECT_EQ(field(QStringLiteral("ОснНомерЗемУч")), QStringLiteral("N"));
    EXPECT_EQ(field(QStringLiteral("ТЛСубРФ")), QStringLiteral("Республика Башкортостан"));
    // Unlike the newest generation, this field takes the city alone. The urban district still
    // appears in the full address below.
    EXPECT_EQ(field(QStringLiteral("ТЛМунРн")), QStringLiteral("Уфа г"));
    EXPECT_EQ(field(QStringLiteral("ОснОписМестоположГраницЗемУч")),
              QStringLiteral("80401,Республика Башкортостан,Уфа г,К р-н"));
    // The area keeps its decimal comma, because it is copied as text. The contour has no accuracy
    // element, and this generation then writes a zero where the newest leaves the part out.
    EXPECT_EQ(field(QStringLiteral("ОснПлощадьЗемУч")),
              QStringLiteral("1200,5 кв.м \u00B1 12 кв.м в т.ч.:\r\n(1) 700 кв.м \u00B1 0 кв.м\r\n\r\n"));
    EXPECT_EQ(fixture.status.last(), QStringLiteral("Импорт успешно завершен."));

    // Several parcels into one copy, an offspring parcel chosen as the main
    // one: its own fields, read by its own paths.
    fixture.newDocument();
    selectTab(QStringLiteral("Титульный"));
    // Entries are counted from zero across ordinary and offspring parcels together, so 2 is the
    // offspring parcel O after A and B.
    dialogs.editChoice = [](ParcelChoiceModel& model) {
        model.setMainParcelEntry(2);
        return true;
    };
    run(ImportGeneration::Second,
        secondGenerationFile(0, QStringLiteral("<Parcel CadastralNumber=\"A\"/><Parcel CadastralNumber=\"B\"/>"
                                               "<OffspringParcel CadastralNumber=\"O\"><Area><Area>5</Area></Area>"
                                               "</OffspringParcel>")));
    EXPECT_EQ(state.lMainParcelIndex, 2);
    EXPECT_EQ(field(QStringLiteral("ОснНомерЗемУч")), QStringLiteral("O"));
    // With no unit in the file the text around it stays: 5, a space, an empty unit, a space, the
    // sign, the zero accuracy, and a last space before another empty unit. Hence the double space
    // and the trailing one.
    EXPECT_EQ(field(QStringLiteral("ОснПлощадьЗемУч")), QStringLiteral("5  \u00B1 0 "));

    // Choose mode, cancelled: nothing of the parcel reaches the table.
    fixture.newDocument();
    selectTab(QStringLiteral("Чертеж"));
    dialogs.stylesSymbol = QStringLiteral("квадрат");
    int choices = 0;
    // The same script answers both dialogs. The first call confirms the parcel and asks for a
    // choice of parts; the second is that choice and is refused, which the counter lets it tell
    // apart.
    dialogs.editChoice = [&choices](ParcelChoiceModel& model) {
        model.setPartsImportMode(1);
        return ++choices == 1;
    };
    run(ImportGeneration::Second,
        secondGenerationFile(0, QStringLiteral("<Parcel CadastralNumber=\"N\"><Entity_Spatial>%1</Entity_Spatial>"
                                               "<SubParcels><SubParcel><Entity_Spatial>%2</Entity_Spatial></SubParcel>"
                                               "</SubParcels></Parcel>")
                                    .arg(OldFormRing({"1:1:1", "2:1:2", "3:2:2"}), OldFormRing({"1:5:5", "2:5:6", "3:6:6"}))));
    EXPECT_EQ(choices, 2);
    // The parcel has a ring of its own as well, but a refused choice of parts holds that back too,
    // and the table keeps its single blank row.
    EXPECT_EQ(column(3), QStringList{QString()});
}

// The plan's own objects answered from a script; records "after" or "alone".
class ScriptedPlanImport final : public CadastralPlanImport {
public:
    PlanImportOutcome importPlanObjects(ImportSession& session, ImportTarget&, bool afterParcels,
                                        const std::function<bool()>& settleTarget) override {
        // The call is noted before the outcome is looked at, so a cancelled or empty plan import
        // still counts as having been asked.
        calls << (afterParcels ? QStringLiteral("after") : QStringLiteral("alone"));
        // Cancelling raises the failed flag here. That makes the cases with parcels meaningful:
        // the driver has to finish with the flag down again, since the parcels already imported
        // stay.
        if (outcome == PlanImportOutcome::Cancelled) session.state.bImportFailed = true;
        if (outcome != PlanImportOutcome::Imported) return outcome;
        // settleTarget is called for the Imported outcome alone, as it is the step that may clear
        // a filled table. If it returns false the target was not settled, and the result is turned
        // into NothingFound.
        return settleTarget() ? outcome : PlanImportOutcome::NothingFound;
    }
    PlanImportOutcome outcome = PlanImportOutcome::Imported;
    QStringList calls;
};

// The plan's own objects after the parcels or instead of them, by generation,
// file kind and target.
TEST_F(LaterSchemaDriverTest, PlanObjectsComeAfterTheParcelsOrInsteadOfThem) {
    struct Case {
        const char* what;
        ImportGeneration generation;
        int kindCode;
        const char* tab;
        bool chooseParcel;
        PlanImportOutcome outcome;
        QStringList planCalls;
        bool failed;
        const char* status;
    };
    using O = PlanImportOutcome;
    // The plan is asked when the target is the drawing and the file is of the newest generation or
    // a second-generation plan of a territory. A text target or an extract gets no call, so
    // without a parcel the run fails even though the script would have answered Imported.
    const std::vector<Case> cases{
        {"newest, no parcel: the plan alone", ImportGeneration::Newest, 0, "Чертеж", false, O::Imported, {"alone"}, false,
         "Импорт успешно завершен."},
        {"newest, no parcel, no plan objects", ImportGeneration::Newest, 0, "Чертеж", false, O::NothingFound, {"alone"},
         true, "Импорт невыполнен."},
        {"newest, no parcel, plan cancelled", ImportGeneration::Newest, 0, "Чертеж", false, O::Cancelled, {"alone"}, true,
         "Импорт невыполнен."},
        {"newest, parcels, plan cancelled: the parcels stay", ImportGeneration::Newest, 0, "Чертеж", true, O::Cancelled,
         {"after"}, false, "Импорт успешно завершен."},
        {"newest, text target: no plan", ImportGeneration::Newest, 0, "Титульный", false, O::Imported, {}, true,
         "Импорт невыполнен."},
        {"second, plan of a territory, no parcel", ImportGeneration::Second, 0, "Чертеж", false, O::Imported, {"alone"},
         false, "Импорт успешно завершен."},
        {"second, plan cancelled after parcels: the parcels stay", ImportGeneration::Second, 0, "Чертеж", true,
         O::Cancelled, {"after"}, false, "Импорт успешно завершен."},
        {"second, extract: no plan", ImportGeneration::Second, 1, "Чертеж", false, O::Imported, {}, true,
         "Импорт не выполнен."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture.newDocument();
        fixture.state.flags.bModified = false;
        selectTab(QString::fromUtf8(c.tab));
        // A filled drawing table, answered "Да": cleared only once the plan's
        // options are confirmed.
        if (QString::fromUtf8(c.tab) == QStringLiteral("Чертеж")) {
            points().setTextMatrix(1, 2, QStringLiteral("old"));
            answer(fixture.prompts, Answer::Yes);
        }
        dialogs = DriverDialogs{};
        dialogs.stylesSymbol = QStringLiteral("квадрат");
        // Refusing the choice dialog is how a case comes to have no parcels. Otherwise no script
        // is set and the parcel stays as offered.
        if (!c.chooseParcel) dialogs.editChoice = [](ParcelChoiceModel&) { return false; };
        recording.calls.clear();
        ScriptedPlanImport plan;
        plan.outcome = c.outcome;
        const QString parcel = QStringLiteral("<Parcel CadastralNumber=\"a\">") + newestRing(openSquare(100)) +
                               QStringLiteral("</Parcel>");
        load(c.generation == ImportGeneration::Newest ? QStringLiteral("<KPT>") + parcel + QStringLiteral("</KPT>")
                                                      : secondGenerationFile(c.kindCode, parcel));
        ImportSession s = session();
        LaterSchemaDriver(c.generation, {recording, styles, &plan}).run(s, c.kindCode);
        EXPECT_EQ(plan.calls, c.planCalls);
        // A parcel going into the drawing causes one reader call, and a run without parcels causes
        // none, whatever the plan import answers.
        EXPECT_EQ(recording.calls.size(), c.chooseParcel ? 1 : 0);
        EXPECT_EQ(state.bImportFailed, c.failed);
        EXPECT_FALSE(state.bLateSchemaImport);
        EXPECT_EQ(fixture.status.last(), QString::fromUtf8(c.status));
        if (QString::fromUtf8(c.tab) == QStringLiteral("Чертеж")) {
            // The old text goes when parcels were imported or when the plan was asked and imported
            // something. The extract case has the outcome Imported but no call, so the condition
            // also looks at the expected calls and "old" must survive.
            const bool cleared = c.chooseParcel || (c.outcome == PlanImportOutcome::Imported && !c.planCalls.isEmpty());
            EXPECT_EQ(points().textMatrix(1, 2), cleared ? QString() : QStringLiteral("old"));
        }
    }
}

// Takes the built-in definition and lets the parcel section have several copies. The kind number
// is looked up by section name, so the setting does not depend on where that section stands in the
// definition.
DocumentDefinition withSeveralParcelCopies() {
    DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    definition.bMultiCopySectionKinds[definition.НомерРаздела(QStringLiteral("Участок"))] = true;
    return definition;
}

// Runs the same helpers over a document whose parcel section may be copied. The changed definition
// goes through the base constructor, because the fixture creates its document from it and a later
// change to a local definition would have no effect.
struct SeveralCopiesLaterDriverTest : LaterSchemaDriverTest {
    SeveralCopiesLaterDriverTest() : LaterSchemaDriverTest(withSeveralParcelCopies()) {}
};

// One chosen single land use on separate tabs: after its own geometry the
// newest generation reads its composite entries, the second its parts; the
// newest reads the geometry as that of an ordinary parcel. Without separate
// tabs the newest still reads its entries (into the one copy), the second
// follows with nothing.
TEST_F(SeveralCopiesLaterDriverTest, ASingleLandUseOnSeparateTabsBringsItsEntriesOrParts) {
    struct Case {
        ImportGeneration generation;
        QString file;
        bool separateTabs;
        QStringList calls;
        bool singleLandUseInGeometry;
    };
    // The newest form states the single land use in a child element Name, the second in an
    // attribute Name. Both use the value 02, and each document has to keep to its own form to be
    // recognised by its generation.
    const QString newest = QStringLiteral("<KPZU><Parcel CadastralNumber=\"E\"><Name>02</Name>%1</Parcel></KPZU>")
                               .arg(newestRing(openSquare(100)));
    const QString second = secondGenerationFile(
        1, QStringLiteral("<Parcel CadastralNumber=\"E\" Name=\"02\">%1</Parcel>").arg(newestRing(openSquare(100))));
    // The two generations differ in one row: without separate tabs the second stops after the
    // geometry, while the newest still asks for "parts E". The last value is what the recorder
    // must see in the single-land-use flag during the geometry call.
    const std::vector<Case> cases{
        {ImportGeneration::Newest, newest, true, {"title E -", "geometry E copy 1 single own", "parts E"}, false},
        {ImportGeneration::Newest, newest, false, {"title E -", "geometry E copy 1 single own", "parts E"}, false},
        {ImportGeneration::Second, second, true, {"title E -", "geometry E copy 1 single own", "parts E"}, true},
        {ImportGeneration::Second, second, false, {"title E -", "geometry E copy 1 single own"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calls.join(u',').toStdString() + (c.generation == ImportGeneration::Newest ? " newest" : " second"));
        fixture.newDocument();
        selectTab(QStringLiteral("Участок"));
        recording.calls.clear();
        dialogs.editChoice = [&c](ParcelChoiceModel& model) {
            model.clickItem(0);  // a single land use is offered unticked
            model.setSeparateTabs(c.separateTabs);
            return true;
        };
        runRecorded(c.generation, c.file, c.generation == ImportGeneration::Newest ? 0 : 1);
        EXPECT_EQ(recording.calls, c.calls);
        EXPECT_EQ(recording.singleLandUseInGeometry, c.singleLandUseInGeometry);
        // The flag is up after the run for both generations, although the newest showed it lowered
        // to the geometry reader. It therefore has to be raised again once that reader is done.
        EXPECT_TRUE(state.bSingleLandUseParcel);
        EXPECT_FALSE(state.bLateSchemaImport);
    }
}

}  // namespace
}  // namespace veredan::testing
