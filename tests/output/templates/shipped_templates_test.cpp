#include <gtest/gtest.h>

#include <QDir>
#include <set>

#include "document/document_definition.h"
#include "output/templates/drawing_scale.h"
#include "output/templates/office_fixtures.h"
#include "output/templates/print_templates.h"
#include "output/templates/template_frame_match.h"
#include "platform/office/office_package.h"
#include "platform/program_folder.h"
#include "platform/status_sink.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

QString shippedTemplates() { return QStringLiteral(VEREDAN_SHIPPED_DIR) + "/" + templatesFolderName(); }

std::set<QString> namesAt(const OfficePackage& package, const QString& part, const char* xpath) {
    XmlDocument document;
    QString error;
    EXPECT_TRUE(package.readXml(part, document, &error)) << error.toStdString();
    std::set<QString> names;
    for (const pugi::xpath_node& node : document.documentNode().raw().select_nodes(xpath)) {
        names.insert(QString::fromUtf8(node.attribute().value()));
    }
    return names;
}

TEST(ShippedTemplates, EveryPrintedKindHasItsWordAndWriterTemplateWithAllMarks) {
    const DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    int kinds = 0;
    for (int kind = 0; kind < definition.sectionKindCount(); ++kind) {
        const QString key = definition.sSectionKindKeys[kind];
        if (key == QStringLiteral("Настройки")) continue;
        ++kinds;
        std::set<QString> expected;
        for (int f = definition.lSectionKindFirstFields[kind]; f < definition.lSectionKindFirstFields[kind + 1]; ++f) {
            if (isPrintedValueField(definition, f) || isPrintedTableField(definition, f)) {
                expected.insert(definition.sFieldKeys[f]);
            }
        }
        ASSERT_FALSE(expected.empty()) << key.toStdString();

        OfficePackage word, writer;
        QString error;
        ASSERT_TRUE(word.openFile(shippedTemplates() + "/" + key + ".dot", &error)) << error.toStdString();
        ASSERT_TRUE(writer.openFile(shippedTemplates() + "/" + key + ".ott", &error)) << error.toStdString();
        EXPECT_EQ(word.format(), OfficeFormat::Ooxml);
        EXPECT_EQ(writer.format(), OfficeFormat::Odf);
        EXPECT_EQ(namesAt(word, "word/document.xml", "//w:bookmarkStart/@w:name"), expected) << key.toStdString();
        EXPECT_EQ(namesAt(writer, "content.xml", "//text:bookmark/@text:name"), expected) << key.toStdString();
        // A table's mark stands in its first data row, after the header row.
        for (const QString& table : expected) {
            if (definition.НомерНачальныйТаблицы(table, true)) {
                const QString xpath = "//w:tbl/w:tr[2]/w:tc[1]//w:bookmarkStart[@w:name='" + table + "']";
                XmlDocument document;
                ASSERT_TRUE(word.readXml("word/document.xml", document, &error));
                EXPECT_FALSE(document.documentNode().raw().select_nodes(xpath.toUtf8().constData()).empty())
                    << table.toStdString();
            }
        }
    }
    EXPECT_EQ(kinds, 5);

    // The Excel drawing templates name their value cells and tables by key.
    const int drawing = definition.НомерРаздела(QStringLiteral("Чертеж"));
    std::set<QString> drawingKeys;
    for (int f = definition.lSectionKindFirstFields[drawing]; f < definition.lSectionKindFirstFields[drawing + 1]; ++f) {
        if (isPrintedValueField(definition, f) || isPrintedTableField(definition, f)) drawingKeys.insert(definition.sFieldKeys[f]);
    }
    for (const QString& file : {QStringLiteral("ЧертежА1.xlt"), QStringLiteral("ЧертежА2.xlt")}) {
        OfficePackage excel;
        QString error;
        ASSERT_TRUE(excel.openFile(shippedTemplates() + "/" + file, &error)) << error.toStdString();
        EXPECT_EQ(namesAt(excel, "xl/workbook.xml", "//definedName/@name"), drawingKeys) << file.toStdString();
    }
}

TEST(ShippedTemplates, DrawingTemplatesHaveTheirFrameAndNeedNoConverter) {
    testing::FakeConverter converter;
    OfficeTemplateFrameMeasurer measurer(converter);
    const std::vector<FrameMatchEntry> table = {{QStringLiteral("Чертеж"), QStringLiteral("Чертеж")}};
    struct Case {
        QString file;
        TemplateKind kind;
        double width;
        double height;
    };
    const double pointsPerMm = 72 / 25.4;
    for (const Case& c : std::vector<Case>{
             {QStringLiteral("Чертеж.dot"), TemplateKind::Word, 180 * pointsPerMm, 200 * pointsPerMm},
             {QStringLiteral("Чертеж.ott"), TemplateKind::Writer, 18000, 20000},
             {QStringLiteral("ЧертежА1.xlt"), TemplateKind::Excel, 760 * pointsPerMm, 540 * pointsPerMm},
             {QStringLiteral("ЧертежА2.xlt"), TemplateKind::Excel, 520 * pointsPerMm, 380 * pointsPerMm}}) {
        const FrameMeasurement m = measurer.measure(shippedTemplates() + "/" + c.file, c.kind, "Чертеж", table);
        EXPECT_TRUE(m.error.isEmpty()) << c.file.toStdString() << ": " << m.error.toStdString();
        EXPECT_NEAR(m.size.width, c.width, 0.01) << c.file.toStdString();
        EXPECT_NEAR(m.size.height, c.height, 0.01) << c.file.toStdString();
    }
    for (const QString& kind : {QStringLiteral("Титульный"), QStringLiteral("Участок")}) {
        const FrameMeasurement m = measurer.measure(shippedTemplates() + "/" + kind + ".dot", TemplateKind::Word,
                                                    QStringLiteral("Чертеж"), table);
        EXPECT_FALSE(m.size.found()) << kind.toStdString();
    }
    EXPECT_TRUE(converter.calls.empty());
}

TEST(ShippedTemplates, SeededProgramFolderServesTheDefaultExcelTemplate) {
    testing::TempHome home;
    EXPECT_GE(seedProgramFolder(home.path(), QStringLiteral(VEREDAN_SHIPPED_DIR)), 12);
    testing::ScriptedPrompts prompts;
    prompts.then(Answer::Cancel);
    RecordingStatusSink status;
    testing::FakeConverter converter;
    OfficeTemplateFrameMeasurer measurer(converter);
    // 400 m east-west across a 520 mm wide frame: 1:769.2, written 770.
    DrawingScaleInput input{QString(), QStringLiteral("Чертеж"), programFolder(),
                            {testing::pointAt(0, 0), testing::pointAt(100, 400)}, nullptr};
    EXPECT_EQ(calculateDrawingScale(input, prompts, status, measurer), "770");
    EXPECT_TRUE(converter.calls.empty());
}

}  // namespace
}  // namespace veredan
