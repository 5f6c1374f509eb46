#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "output/templates/print_templates.h"
#include "output/templates/template_frame_match.h"
#include "platform/office/office_converter.h"
#include "platform/office/office_package.h"
#include "support/office_programs.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

// The one test that runs the real LibreOffice: it saves our Word template as
// a legacy Word 97 binary under a .dot name and measures that file, which goes
// through the conversion back to an open format. (The worker saves by the
// extensions LibreOffice knows for documents; "doc" is the Word 97 binary a
// .dot also holds.)
TEST(OfficeConversionIntegration, MeasuresALegacyDotMadeByLibreOfficeFromTheShippedTemplate) {
    VEREDAN_NEEDS_OFFICE_PROGRAMS(testing::OfficeProgram::LibreOffice);
    LibreOfficeConverter converter;
    const QString shipped = QStringLiteral(VEREDAN_SHIPPED_DIR) + "/" + templatesFolderName() + "/Чертеж.dot";
    const OfficeConversion legacy = converter.convert(shipped, "doc", OfficeSuiteProgram::Writer);
    ASSERT_TRUE(legacy.bytes) << legacy.error.toStdString();
    ASSERT_EQ(detectOfficeFormat(*legacy.bytes), OfficeFormat::LegacyBinary);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Чертеж.dot"));
    testing::writeBytes(path, *legacy.bytes);
    const FrameMeasurement m = OfficeTemplateFrameMeasurer(converter).measure(
        path, TemplateKind::Word, QStringLiteral("Чертеж"), {{QStringLiteral("Чертеж"), QStringLiteral("Чертеж")}});
    ASSERT_TRUE(m.error.isEmpty()) << m.error.toStdString();
    EXPECT_NEAR(m.size.width, 180 * 72 / 25.4, 1.0);
    EXPECT_NEAR(m.size.height, 200 * 72 / 25.4, 1.0);
    EXPECT_EQ(testing::readBytes(path), *legacy.bytes);  // the template itself is only read
}

}  // namespace
}  // namespace veredan
