/*
 * Drives template loading, section filling and office conversion as one chain: the bytes the
 * filler returns are written to a temporary folder, and the converter gets only that path. Each
 * stage is asserted before its result is used, so a failure stops at the stage that caused it and
 * prints that stage's own error text.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "output/printing/section_document_filler.h"
#include "output/templates/print_templates.h"
#include "platform/office/office_converter.h"
#include "platform/office/office_package.h"
#include "support/office_programs.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

// The one printing test that runs the real LibreOffice: a title sheet filled
// from the shipped Writer template becomes a PDF.
TEST(PrintedPdfIntegration, RealLibreOfficeTurnsAPrintedOdtIntoPdf) {
    VEREDAN_NEEDS_OFFICE_PROGRAMS(testing::OfficeProgram::LibreOffice);
    OfficePackage templatePackage;
    QString error;
    ASSERT_TRUE(templatePackage.openFile(
        QStringLiteral(VEREDAN_SHIPPED_DIR) + "/" + templatesFolderName() + "/Титульный.ott", &error))
        << error.toStdString();
    SectionContent content;
    content.values.insert(QStringLiteral("ТЛНомер"), QStringLiteral("RU 123"));
    const FilledDocument filled = fillSectionDocument(templatePackage, content, std::nullopt);
    ASSERT_TRUE(filled.error.isEmpty()) << filled.error.toStdString();

    QTemporaryDir dir;
    // The file name holds spaces and Cyrillic letters, so the conversion also has to carry such a
    // path through to the external program.
    const QString path = dir.filePath(QStringLiteral("План 1 Титульный.odt"));
    testing::writeBytes(path, filled.bytes);
    LibreOfficeConverter converter;
    const OfficeConversion pdf = converter.convert(path, QStringLiteral("pdf"), OfficeSuiteProgram::Writer);
    ASSERT_TRUE(pdf.bytes) << pdf.error.toStdString();
    // Only the PDF signature and a size above 1000 bytes are checked; the page content is not
    // compared.
    EXPECT_TRUE(pdf.bytes->startsWith("%PDF-"));
    EXPECT_GT(pdf.bytes->size(), 1000);
}

}  // namespace
}  // namespace veredan
