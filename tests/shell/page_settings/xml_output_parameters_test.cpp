/*
 * Checks how the XML output parameters are collected from a document's settings fields, with the
 * recipient's region name turned into its code. Most tests run on a definition altered to have
 * those fields, while one uses the built-in definition as it is. No result at all, which is what a
 * document still loading gives, is kept apart from a result whose texts are empty.
 */
#include <gtest/gtest.h>

#include "document/pages_fixture.h"
#include "shell/page_settings/xml_output_parameters.h"

namespace veredan::testing {
namespace {

// The built-in definition has no XML output fields; this one gives six of its
// settings text fields their keys and names the regions list "dRegions".
DocumentDefinition definitionWithXmlFields() {
    DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    const QStringList from{"МППутьПлана", "МППутьНовыхПланов", "МППутьФайлМП", "МППутьДокументы", "МПРазмерТочек", "МПРазмерУч"};
    const QStringList to{"МПГУИД", "МПXMLПрефикс", "МПXMLДата", "МПXMLПолучатель", "МПXMLОтправитель", "МПXMLДатаУказ"};
    // The lists are paired by position: each field is looked up by its old key, then given the new
    // one. "МПРазмерТочек", for example, becomes "МПXMLОтправитель".
    for (int i = 0; i < from.size(); ++i) definition.sFieldKeys[definition.НомерЗакладки(from[i])] = to[i];
    for (QString& name : definition.sDictionaryNames)
        if (name == "dRegionsRF") name = "dRegions";
    return definition;
}

TEST(XmlOutputParameters, BuiltinDocumentGivesEmptyParameters) {
    PagesFixture f;
    // Comparing with a value also demands that there is a result: absent fields give empty texts,
    // not nullopt.
    EXPECT_EQ(запомнитьПараметрыXML(*f.pages, f.state), XmlOutputParameters{});
}

TEST(XmlOutputParameters, ReadFromTheSettingsFieldsWithTheRecipientAsItsRegionCode) {
    PagesFixture f(definitionWithXmlFields());
    const QStringList keys{"МПГУИД", "МПXMLПрефикс", "МПXMLДата", "МПXMLПолучатель", "МПXMLОтправитель", "МПXMLДатаУказ"};
    const QStringList texts{"7d0e", "GP", "01.02.2026", "Республика Башкортостан", "Отдел", "03.04.2026"};
    for (int i = 0; i < keys.size(); ++i) ASSERT_TRUE(f.pages->setFieldText(f.field(keys[i]), texts[i]));

    const std::optional<XmlOutputParameters> parameters = запомнитьПараметрыXML(*f.pages, f.state);
    ASSERT_TRUE(parameters);
    // Five texts come back as typed; the fourth, "Республика Башкортостан", must come back as
    // "02".
    EXPECT_EQ(*parameters, (XmlOutputParameters{"7d0e", "GP", "01.02.2026", "02", "Отдел", "03.04.2026"}));

    // An unknown region gives no code.
    ASSERT_TRUE(f.pages->setFieldText(f.field("МПXMLПолучатель"), "Атлантида"));
    // The parameters are still returned for an unknown region, with the code left empty.
    EXPECT_EQ(запомнитьПараметрыXML(*f.pages, f.state)->recipientCode, "");
}

TEST(XmlOutputParameters, NothingWhileADocumentIsBeingLoaded) {
    PagesFixture f(definitionWithXmlFields());
    // The fields exist here, so it is the loading flag alone that withholds the result.
    f.state.flags.bDocumentLoading = true;
    EXPECT_FALSE(запомнитьПараметрыXML(*f.pages, f.state));
}

// The region is recognised by its bare name and by "01 - " with the name after it; empty text
// gives an empty code.
TEST(XmlOutputParameters, RegionCodeOfItsTextOrCodeAndText) {
    PagesFixture f(definitionWithXmlFields());
    EXPECT_EQ(regionCodeOf(*f.pages, "Республика Адыгея (Адыгея)"), "01");
    EXPECT_EQ(regionCodeOf(*f.pages, "01 - Республика Адыгея (Адыгея)"), "01");
    EXPECT_EQ(regionCodeOf(*f.pages, ""), "");
}

}  // namespace
}  // namespace veredan::testing
