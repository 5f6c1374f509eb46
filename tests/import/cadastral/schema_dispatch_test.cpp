/*
 * Runs the import command on small XML files and checks which of four recording drivers it starts,
 * with what argument, messages and final status. The command reads the chosen file, picks a driver
 * by the root's local name and the version, and hands it an ImportSession with the document, the
 * state and the selections. A test looks into that session, or makes the driver refuse, by setting
 * the driver's action. File, answers and actions have to be in place before run(), because
 * everything happens inside that call.
 */
#include <gtest/gtest.h>

#include "command_fixture.h"
#include "common/cyrillic_codepages.h"
#include "import/cadastral/import_lookups.h"
#include "import/cadastral/schema_dispatch.h"
#include "import/cadastral/spatial_predicates.h"
#include "import/cadastral/xml_selections.h"

namespace veredan::testing {
namespace {

// Only the two ends of a parse error message are fixed; the fault and its place stand between
// them. The start also serves in the table as the mark for "expect a parse error".
const QString kParseErrorStart = QStringLiteral("Обнаружены ошибки в формате файла. ");
const QString kParseErrorEnd = QStringLiteral("Файл не был открыт.");

// One file and what the command must do with it. "%NS%" stands where the
// root element may declare a default namespace.
struct DispatchRow {
    const char* label;
    QByteArray xml;
    QString driver;  // "" when no driver may run
    // Rows without a driver carry -1, which is never compared.
    int argument;
    QString message;  // "" when no message; a parse error is matched by its start and end
    QString finalStatus;
};

// The status expected after the drivers "first" and "second" when they do not refuse. After
// "newest" and "exchange" the rows expect kImportDoneStatus instead.
QString running() { return kImportRunningStatus; }

// The argument tells the root kinds apart: 0 for Region_Cadastr, 1 for the _KV root, 2 for the _KP
// root, and 0 for the roots that need no version. A fitting version in an eDocument child leads to
// "first", a fitting one on the root to "second". So the _KP root with Version 04 on itself runs
// "second" with 2, but the same file with an eDocument of version 04 runs nothing and shows the
// version message.
std::vector<DispatchRow> dispatchRows() {
    const QString version = kVersionUnknownMessage;
    const QString parse = kParseErrorStart;
    return {
        {"cadastral plan 07", "<Region_Cadastr%NS%><eDocument Version=\"07\"/></Region_Cadastr>", "first", 0, "",
         running()},
        {"extract 04", "<Region_Cadastr_Vidimus_KV%NS%><eDocument Version=\"04\"/></Region_Cadastr_Vidimus_KV>",
         "first", 1, "", running()},
        {"passport 03", "<Region_Cadastr_Vidimus_KP%NS%><eDocument Version=\"03\"/></Region_Cadastr_Vidimus_KP>",
         "first", 2, "", running()},
        {"root version 08", "<Region_Cadastr%NS% Version=\"08\"><Package/></Region_Cadastr>", "second", 0, "",
         running()},
        {"root version 05", "<Region_Cadastr_Vidimus_KV%NS% Version=\"05\"/>", "second", 1, "", running()},
        {"root version 04", "<Region_Cadastr_Vidimus_KP%NS% Version=\"04\"/>", "second", 2, "", running()},
        // An eDocument child decides alone, even when the root's version would fit.
        {"eDocument 08", "<Region_Cadastr%NS% Version=\"08\"><eDocument Version=\"08\"/></Region_Cadastr>", "", -1,
         version, kImportNotDoneStatus},
        {"passport with eDocument 04",
         "<Region_Cadastr_Vidimus_KP%NS% Version=\"04\"><eDocument Version=\"04\"/></Region_Cadastr_Vidimus_KP>", "",
         -1, version, kImportNotDoneStatus},
        {"eDocument without version", "<Region_Cadastr%NS%><eDocument/></Region_Cadastr>", "", -1, version,
         kImportNotDoneStatus},
        {"no version at all", "<Region_Cadastr_Vidimus_KV%NS%><Package/></Region_Cadastr_Vidimus_KV>", "", -1,
         version, kImportNotDoneStatus},
        // The root's local name decides, whatever prefix it is written with.
        {"prefixed root", "<p:Region_Cadastr xmlns:p=\"urn:p\"%NS% Version=\"08\"/>", "second", 0, "", running()},
        {"prefixed root and eDocument",
         "<p:Region_Cadastr_Vidimus_KV xmlns:p=\"urn:p\"%NS%><p:eDocument Version=\"04\"/></p:Region_Cadastr_Vidimus_KV>",
         "first", 1, "", running()},
        {"prefixed exchange file", "<u:UkrainianCadastralExchangeFile xmlns:u=\"urn:u\"%NS%/>", "exchange", 0, "",
         kImportDoneStatus},
        {"KPT", "<KPT%NS%><CadastralBlocks/></KPT>", "newest", 0, "", kImportDoneStatus},
        {"KPZU", "<KPZU%NS%/>", "newest", 0, "", kImportDoneStatus},
        {"exchange file", "<UkrainianCadastralExchangeFile%NS%/>", "exchange", 0, "", kImportDoneStatus},
        {"ground rating", "<Ground_Rating%NS%><Parcel/></Ground_Rating>", "", -1, "", kImportFailedStatus},
        {"mismatched tag", "<Region_Cadastr%NS%><eDocument Version=\"07\"></Region_Cadastr>", "", -1, parse,
         kImportNotDoneStatus},
        {"empty file", "", "", -1, parse, kImportNotDoneStatus},
    };
}

// The parameter says whether the root declares a default namespace; the expected results are the
// same for both values.
class DispatchTable : public ::testing::TestWithParam<bool> {};

TEST_P(DispatchTable, EachRootAndVersionReachesItsDriverWithItsMessagesAndStatus) {
    const bool defaultNamespace = GetParam();
    for (const DispatchRow& row : dispatchRows()) {
        SCOPED_TRACE(std::string(row.label) + (defaultNamespace ? " (default namespace)" : ""));
        // A new fixture for each row, so that no driver call, message or status of an earlier row
        // can satisfy a later one.
        CommandFixture command;
        QByteArray xml = row.xml;
        // "<KPZU%NS%/>" becomes "<KPZU/>" or "<KPZU xmlns=\"urn:x-cadastre\"/>". The row with the
        // empty file has no mark and stays as it is.
        xml.replace("%NS%", defaultNamespace ? " xmlns=\"urn:x-cadastre\"" : "");
        command.chooseFileWith(xml);
        // An answer is queued only where a message is expected; allAnswered() at the end of the
        // round then shows that it was used.
        if (!row.message.isEmpty()) command.prompts.then(Answer::Ok);
        command.run();

        EXPECT_EQ(command.driverRun(), row.driver);
        if (!row.driver.isEmpty()) {
            EXPECT_EQ(command.argumentPassed(), row.argument);
        }
        if (row.message.isEmpty()) {
            // The ground rating row comes here too: its import ends with the failure status but
            // without a message.
            EXPECT_TRUE(command.prompts.messages().empty());
        } else {
            // This has to be an ASSERT, because front() on an empty list is undefined. A failure
            // here leaves the test, so the rows after it are not run.
            ASSERT_EQ(command.prompts.messages().size(), 1u);
            const MessageRequest& shown = command.prompts.messages().front();
            EXPECT_EQ(shown.icon, MessageIcon::Exclamation);
            if (row.message == kParseErrorStart) {
                EXPECT_TRUE(shown.text.startsWith(kParseErrorStart)) << shown.text.toStdString();
                EXPECT_TRUE(shown.text.endsWith(kParseErrorEnd)) << shown.text.toStdString();
                // The parser's fault in Russian, with its place.
                EXPECT_TRUE(shown.text.contains(QStringLiteral(" (строка 1, столбец "))) << shown.text.toStdString();
            } else {
                EXPECT_EQ(shown.text, row.message);
            }
        }
        EXPECT_EQ(command.host.lastStatus(), row.finalStatus);
        // This holds for the accepted rows as well: choosing and starting a driver writes nothing
        // to the document by itself.
        EXPECT_TRUE(command.host.writes.isEmpty()) << command.host.writes.join(", ").toStdString();
        EXPECT_TRUE(command.prompts.allAnswered());
    }
}

INSTANTIATE_TEST_SUITE_P(PlainAndDefaultNamespace, DispatchTable, ::testing::Values(false, true));

// The declared encoding has to be honoured when the bytes are read; otherwise the Cyrillic name
// would reach the driver garbled.
TEST(ImportCommand, Windows1251FileReachesTheDriverAsText) {
    CommandFixture command;
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>"
        "<Region_Cadastr><eDocument Version=\"07\"/><Name>Участок в г. Вологда</Name></Region_Cadastr>");
    // The bytes are encoded to match the declaration in the text. The eDocument element is empty,
    // so the document's text is the content of Name alone.
    command.chooseFileWith(encodeWindows1251(xml).bytes);
    command.run();
    EXPECT_EQ(command.driverRun(), QStringLiteral("first"));
    EXPECT_EQ(command.first.documentText, QStringLiteral("Участок в г. Вологда"));
}

// An entity that stands for a file is never read: the file is refused where
// it is used, naming it, and nothing of the file reaches a driver or the message.
TEST(ImportCommand, ExternalEntitiesAreNeverReadAndRefuseTheFile) {
    CommandFixture command;
    // The file really exists and has content, so if the entity were read, its text could turn up
    // in the message checked below.
    const QString secret = QDir(command.programFolder).filePath(QStringLiteral("secret.txt"));
    writeBytes(secret, "SECRET-TEXT");
    QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE KPT [\n"
                     "<!ENTITY xxe SYSTEM \"file://%SECRET%\">\n"
                     "<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n"
                     "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
                     "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
                     "]>\n<KPT><Note>&xxe;</Note><Nested>&c;</Nested></KPT>";
    // The path is filled in afterwards because it is known only at run time.
    xml.replace("%SECRET%", secret.toUtf8());
    command.chooseFileWith(xml);
    command.prompts.then(Answer::Ok);
    command.run();
    EXPECT_EQ(command.driverRun(), QString());
    ASSERT_EQ(command.prompts.messages().size(), 1u);
    const QString shown = command.prompts.messages().front().text;
    EXPECT_TRUE(shown.contains(QStringLiteral("сущность &xxe; ссылается на внешний файл или адрес, такие сущности "
                                              "не читаются (строка 8, столбец 12)")))
        << shown.toStdString();
    // The comparison is case-sensitive: it looks for the file's content in capitals and is not set
    // off by the name secret.txt.
    EXPECT_FALSE(shown.contains(QStringLiteral("SECRET")));
    EXPECT_TRUE(command.host.writes.isEmpty());
}

TEST(ImportCommand, DriverRefusalEndsWithTheFailureStatusOfItsGeneration) {
    // A driver reports its refusal through this flag in the shared state; the action itself
    // returns nothing.
    const auto refuse = [](ImportSession& session) { session.state.bImportFailed = true; };
    struct Case {
        QByteArray xml;
        QString status;
    };
    const std::vector<Case> cases = {
        {"<Region_Cadastr><eDocument Version=\"07\"/></Region_Cadastr>", kImportNotDoneStatus},
        {"<Region_Cadastr Version=\"08\"/>", kImportNotDoneStatus},
        {"<KPT/>", kImportFailedStatus},
        {"<UkrainianCadastralExchangeFile/>", kImportFailedStatus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml.toStdString());
        CommandFixture command;
        // All four drivers refuse, so a case need not say which one its file reaches. The first
        // two cases go to the older drivers and end as "not done", the last two end as "failed".
        for (RecordingDriver* driver : {&command.first, &command.second, &command.newest, &command.exchange}) {
            driver->action = refuse;
        }
        command.chooseFileWith(c.xml);
        command.run();
        EXPECT_EQ(command.host.lastStatus(), c.status);
    }
}

TEST(ImportCommand, EveryDriverGetsAFreshlyResetState) {
    CommandFixture command;
    // The checks run inside the driver's action, while the session exists. If the driver were
    // never started they would be skipped silently, which is why the test also checks driverRun()
    // at the end.
    command.newest.action = [](ImportSession& session) {
        EXPECT_FALSE(session.state.bImportFailed);
        EXPECT_FALSE(session.state.bXmlDefaultsAsked);
        EXPECT_EQ(session.state.lImportedPointCount, 0);
        EXPECT_EQ(session.state.lBorderCount, 0);
        EXPECT_FALSE(session.state.bPartNumberWritten);
        // The selections of one import are kept: the same list twice is the same list.
        EXPECT_EQ(&session.selections.select(QStringLiteral("//Parcel")),
                  &session.selections.select(QStringLiteral("//Parcel")));
        EXPECT_EQ(session.selections.count(QStringLiteral("//Parcel")), 2);
        // Indexes are zero-based. With two parcels 0 and 1 are valid, and both 2 and -1 give an
        // item without an element instead of an error.
        EXPECT_FALSE(session.selections.item(QStringLiteral("//Parcel"), 2).element);
        EXPECT_FALSE(session.selections.item(QStringLiteral("//Parcel"), -1).element);
    };
    command.chooseFileWith("<KPZU><Parcel/><Parcel/></KPZU>");
    command.run();
    EXPECT_EQ(command.driverRun(), QStringLiteral("newest"));
}

// Parcel and Contours alternate, which makes 200,000 nested elements. Code that recursed once per
// level could run out of stack here, so reading, selecting and searching must all do without such
// recursion.
TEST(ImportCommand, ParcelNestedOneHundredThousandLevelsDeep) {
    CommandFixture command;
    constexpr int kDepth = 100000;
    QByteArray xml = "<KPZU>";
    for (int i = 0; i < kDepth; ++i) xml += "<Parcel><Contours>";
    // The one geometry sits at the very bottom, under the innermost Contours.
    xml += "<Contour><EntitySpatial/></Contour>";
    for (int i = 0; i < kDepth; ++i) xml += "</Contours></Parcel>";
    xml += "</KPZU>";
    command.chooseFileWith(xml);
    long long parcels = 0;
    int withGeometry = 0;
    // The results are carried out through captured locals. They start at 0, so a driver that did
    // not run would fail the count of parcels below.
    command.newest.action = [&](ImportSession& session) {
        const auto& list = session.selections.select(QStringLiteral("//Parcel"));
        parcels = static_cast<long long>(list.size());
        // The predicate must look only along its fixed short path. If it searched all descendants,
        // each of the 100,000 parcels would count, and each call would walk the rest of the tree.
        for (const XmlSelectedItem& parcel : list) withGeometry += ParcelHasEntitySpatial(parcel.element) ? 1 : 0;
        // The search starts at the document node and still finds the path at the bottom, so the
        // path is matched at any depth and not only from the starting node.
        EXPECT_FALSE(FindImportElementByPath(session.document.documentNode(), QStringLiteral("Contour/EntitySpatial"),
                                             0)
                         .isNull());
    };
    command.run();
    EXPECT_EQ(command.driverRun(), QStringLiteral("newest"));
    EXPECT_EQ(parcels, kDepth);
    EXPECT_EQ(withGeometry, 1);  // only the innermost parcel's contour holds the geometry
}

// The root KPT is known, but its driver slot is empty: the import has to end with a status and not
// call through a null pointer.
TEST(ImportCommand, MissingDriverImportsNothing) {
    CommandFixture command;
    command.chooseFileWith("<KPT/>");
    // The environment is built by hand because the empty last member leaves out all the drivers.
    CadastralImportEnvironment environment{command.host,     command.dialogs,      command.prompts,
                                           command.settings, command.importFolder, command.programFolder,
                                           {}};
    ImportCadastralXml(environment);
    EXPECT_EQ(command.host.lastStatus(), kImportNotDoneStatus);
}

}  // namespace
}  // namespace veredan::testing
