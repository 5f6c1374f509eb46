/*
 * Checks how a frame's size is read from a Word, Writer or Excel template and what is reported
 * when that fails. Most tests build a small package in memory, and measureBytes writes it to a
 * temporary file and hands it to the measurer with a fake converter. The fake records its calls,
 * so a test can tell direct reading from the way through a converted copy. Two tests skip the
 * files and check the matching of frames and the conversion of lengths on their own.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "output/templates/office_fixtures.h"
#include "output/templates/template_frame_match.h"
#include "output/templates/template_frames.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::kEmuPerPoint;

// Pairs the section key with the text looked for in a frame; both happen to be the same word here.
const std::vector<FrameMatchEntry> kDrawingTable = {{QStringLiteral("Чертеж"), QStringLiteral("Чертеж")}};

// The folder lives until the function returns, which is long enough because the measurement is
// returned by value. The kind is passed apart from the name, so a test can combine them freely.
FrameMeasurement measureBytes(const QByteArray& bytes, const QString& name, TemplateKind kind,
                              OfficeConverter& converter, const QString& sectionKey = QStringLiteral("Чертеж")) {
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    testing::writeBytes(path, bytes);
    return OfficeTemplateFrameMeasurer(converter).measure(path, kind, sectionKey, kDrawingTable);
}

TEST(TemplateFrames, MatchingFramesGiveTheSmallestWidthAndHeightPerRoute) {
    // Width and height are in the units of the kind: points for Word and Excel, hundredths of a
    // millimetre for Writer.
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* name;
        TemplateKind kind;
        double width;
        double height;
    };
    // Frames that must not count are made smaller than the matching one, so that counting them by
    // mistake would change the result. In the first case 180 x 120 and 200 x 100 give 180 x 100, a
    // size that neither frame has.
    const std::vector<Case> cases = {
        {"word: two frames, each dimension on its own; the VML fallback not counted",
         testing::wordPackage(testing::wordTextBox({"ЧЕРТЕЖ"}, 180 * kEmuPerPoint, 120 * kEmuPerPoint) +
                              testing::wordTextBox({"Чертеж А3"}, 200 * kEmuPerPoint, 100 * kEmuPerPoint)),
         "Чертеж.dot", TemplateKind::Word, 180, 100},
        {"word: paragraph marks are removed, other texts do not match",
         testing::wordPackage(testing::wordTextBox({"Чер", "теж"}, 300 * kEmuPerPoint, 250 * kEmuPerPoint) +
                              testing::wordTextBox({"План"}, 10 * kEmuPerPoint, 10 * kEmuPerPoint) +
                              testing::wordTextBox({"  "}, 10 * kEmuPerPoint, 10 * kEmuPerPoint)),
         "a.dot", TemplateKind::Word, 300, 250},
        {"word: a VML text box of an older document",
         testing::wordPackage(testing::wordVmlTextBox("чертеж", "position:absolute;width:6.25in;height:100pt")),
         "a.dot", TemplateKind::Word, 450, 100},
        {"word: no frame", testing::wordPackage("<w:p><w:r><w:t>Чертеж</w:t></w:r></w:p>"), "a.dot",
         TemplateKind::Word, 0, 0},
        {"writer: a frame of several lines, sizes in hundredths of a millimetre",
         testing::odfPackage(testing::odfFrame({"Чертеж", "лист 1"}, "18cm", "250mm") +
                             testing::odfFrame({"Условные обозначения"}, "1cm", "1cm")),
         "Чертеж.ott", TemplateKind::Writer, 18000, 25000},
        {"writer: a text shape counts too",
         testing::odfPackage("<text:p><draw:custom-shape svg:width=\"100mm\" svg:height=\"5in\">"
                             "<text:p>Чертеж</text:p></draw:custom-shape></text:p>" +
                             testing::odfFrame({"Чертеж"}, "20cm", "20cm")),
         "a.ott", TemplateKind::Writer, 10000, 12700},
        {"excel: the active sheet's box by its alternative text; other sheets not looked at",
         testing::excelPackage({testing::excelTextBox("Чертеж", "", 10 * kEmuPerPoint, 10 * kEmuPerPoint),
                                testing::excelTextBox("", "Чертеж", 300 * kEmuPerPoint, 200 * kEmuPerPoint)},
                               1),
         "ЧертежА2.xlt", TemplateKind::Excel, 300, 200},
        {"excel: a box text wins over its alternative text",
         testing::excelPackage({testing::excelTextBox("Легенда", "Чертеж", 10 * kEmuPerPoint, 10 * kEmuPerPoint)},
                               0),
         "a.xlt", TemplateKind::Excel, 0, 0},
    };
    testing::FakeConverter converter;
    for (const Case& c : cases) {
        const FrameMeasurement m = measureBytes(c.bytes, QString::fromUtf8(c.name), c.kind, converter);
        // Finding no frame is no error: those cases expect 0 x 0 with an empty message.
        EXPECT_TRUE(m.error.isEmpty()) << c.what << ": " << m.error.toStdString();
        EXPECT_DOUBLE_EQ(m.size.width, c.width) << c.what;
        EXPECT_DOUBLE_EQ(m.size.height, c.height) << c.what;
    }
    // None of these packages is in the old binary format, so the converter must stay untouched.
    EXPECT_TRUE(converter.calls.empty());
}

TEST(TemplateFrames, OtherSectionKeyMatchesNothingAndWordSizesAreSinglePrecision) {
    // The size is in EMU, 360000 to the centimetre: 18 x 20 cm.
    const std::vector<TemplateFrame> frames = {{"Чертеж", 6480000, 7200000}};
    EXPECT_FALSE(matchTemplateFrame(frames, TemplateKind::Word, QStringLiteral("Участок"), kDrawingTable).found());
    const FrameSize word = matchTemplateFrame(frames, TemplateKind::Word, QStringLiteral("Чертеж"), kDrawingTable);
    EXPECT_EQ(word.width, double(float(6480000 / 12700.0)));
    // Shows that the check above means something: 6480000 / 12700 is 510.236..., which single
    // precision cannot hold exactly, so the two values do differ.
    EXPECT_NE(word.width, 6480000 / 12700.0);
    // The same frame in Writer's units: 6480000 / 360 is exactly 18000.
    EXPECT_EQ(matchTemplateFrame(frames, TemplateKind::Writer, QStringLiteral("Чертеж"), kDrawingTable).width, 18000);
}

// Three reasons in turn: no archive at all, an archive with broken XML, and an old binary file
// that the converter cannot take on.
TEST(TemplateFrames, UnreadableTemplatesReportTheirReason) {
    testing::FakeConverter converter;
    const FrameMeasurement notZip =
        measureBytes("PK this is no zip", QStringLiteral("Чертеж.ott"), TemplateKind::Writer, converter);
    // The bytes begin like an archive, so the first two letters must not be enough to accept the
    // file.
    EXPECT_FALSE(notZip.error.isEmpty());
    EXPECT_FALSE(notZip.size.found());

    const FrameMeasurement damaged = measureBytes(testing::zipParts({{"mimetype", "application/vnd.oasis.opendocument.text"},
                                                                     {"content.xml", "<office:document-content><unclosed>"}}),
                                                  QStringLiteral("a.ott"), TemplateKind::Writer, converter);
    // The message has to name the part that could not be read.
    EXPECT_TRUE(damaged.error.contains("content.xml")) << damaged.error.toStdString();

    // The fake's answer is set before the third measurement, the only one here that reaches the
    // converter.
    converter.answer.converterMissing = true;
    converter.answer.error = missingLibreOfficeMessage(OfficeSuiteProgram::Calc);
    const FrameMeasurement legacy =
        measureBytes(testing::legacyBinaryBytes(), QStringLiteral("ЧертежА2.xlt"), TemplateKind::Excel, converter);
    EXPECT_TRUE(legacy.errorIsWholeMessage);
    EXPECT_TRUE(legacy.error.endsWith("libreoffice-calc-nogui"));
    // One call in total also proves that the two damaged files before were not sent for
    // conversion. The test stops otherwise, since the entry is read next.
    ASSERT_EQ(converter.calls.size(), 1u);
    EXPECT_EQ(converter.calls[0].format, "xlsx");
    EXPECT_EQ(converter.calls[0].program, OfficeSuiteProgram::Calc);
}

TEST(TemplateFrames, ALegacyBinaryIsMeasuredOnItsConvertedCopy) {
    testing::FakeConverter converter;
    // The converter's answer is a complete modern package, so the size can come from nowhere but
    // the converted copy.
    converter.answer.bytes = testing::wordPackage(testing::wordTextBox({"Чертеж"}, 500 * kEmuPerPoint, 400 * kEmuPerPoint));
    const FrameMeasurement m =
        measureBytes(testing::legacyBinaryBytes(), QStringLiteral("Чертеж.DOT"), TemplateKind::Word, converter);
    EXPECT_TRUE(m.error.isEmpty()) << m.error.toStdString();
    // Compared exactly although Word sizes are single precision: 500 and 400 are whole numbers,
    // which it holds without loss.
    EXPECT_EQ(m.size.width, 500);
    EXPECT_EQ(m.size.height, 400);
    ASSERT_EQ(converter.calls.size(), 1u);
    EXPECT_EQ(converter.calls[0].format, "docx");
}

TEST(TemplateFrames, DamagedAndDeeplyNestedPackagesNeitherCrashNorPassAsValid) {
    // Shared by all rounds below; it has no prepared answer, and its calls are not checked.
    testing::FakeConverter converter;
    const std::vector<std::pair<QByteArray, TemplateKind>> packages = {
        {testing::wordPackage(testing::wordTextBox({"Чертеж"}, 100, 100)), TemplateKind::Word},
        {testing::odfPackage(testing::odfFrame({"Чертеж"}, "1cm", "1cm")), TemplateKind::Writer},
        {testing::excelPackage({testing::excelTextBox("Чертеж", "", 100, 100)}, 0), TemplateKind::Excel},
    };
    for (const auto& [bytes, kind] : packages) {
        // Every cut of the file, and a flipped byte every 7 bytes.
        for (qsizetype length = 0; length < bytes.size(); length += 13) {
            const FrameMeasurement m = measureBytes(bytes.left(length), "cut", kind, converter);
            // A cut file may give an error or no frame, but not a size without an error. Length 0,
            // the empty file, is among the cuts.
            EXPECT_FALSE(m.error.isEmpty() && m.size.found()) << length;
        }
        for (qsizetype at = 0; at < bytes.size(); at += 7) {
            QByteArray flipped = bytes;
            // The mask is not zero, so the byte does change.
            flipped[at] = char(flipped[at] ^ 0x5A);
            // The result is ignored on purpose: the changed byte may lie where it does no harm, so
            // either outcome is allowed. The check is that the call returns.
            measureBytes(flipped, "flipped", kind, converter);
        }
    }
    // 200 000 nested elements inside a frame: walked without recursion.
    const QString deep = QString("<text:span>").repeated(200000) + QString("</text:span>").repeated(200000);
    // A walk that called itself for each level could run out of stack at this depth. The frame's
    // text is still found, as its size comes back.
    const FrameMeasurement m = measureBytes(testing::odfPackage(testing::odfFrame({"Чертеж" + deep}, "2cm", "3cm")),
                                            "deep.ott", TemplateKind::Writer, converter);
    EXPECT_TRUE(m.error.isEmpty()) << m.error.toStdString();
    EXPECT_EQ(m.size.width, 2000);
}

// The good values lead to known sums: an inch is 914400 EMU and equals 72 pt, 6 pc or 96 px, and
// 2.5 cm is 2.5 * 360000. The unit may be in capitals. Empty, negative, unitless and absurdly
// large lengths give 0, so a caller can treat 0 as no usable length.
TEST(TemplateFrames, OdfLengthsConvertExactly) {
    struct Case {
        const char* text;
        double emu;
    };
    for (const Case& c : std::vector<Case>{{"18cm", 6480000}, {"180mm", 6480000}, {"1in", 914400}, {"72pt", 914400},
                                          {"6pc", 914400}, {"96px", 914400}, {"2.5CM", 900000}, {"", 0}, {"-1cm", 0},
                                          {"12", 0}, {"1e9cm", 0}}) {
        EXPECT_DOUBLE_EQ(odfLengthToEmu(c.text), c.emu) << c.text;
    }
}

}  // namespace
}  // namespace veredan
