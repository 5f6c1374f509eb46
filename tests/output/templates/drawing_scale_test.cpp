/*
 * Checks the path from a template name and a set of points to a rounded drawing scale, and the
 * messages shown when that path breaks off. The fixture puts templates into a temporary home, and
 * run() passes field, points and raster to calculateDrawingScale with scripted answers, a recorded
 * status line and a measurer over a fake converter. Answers must be queued before the call that
 * asks for them. A result is the scale as text, while an empty optional stands for a failure that
 * was already told to the user.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "output/templates/drawing_scale.h"
#include "output/templates/office_fixtures.h"
#include "output/templates/template_frame_match.h"
#include "platform/program_folder.h"
#include "platform/status_sink.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::kEmuPerPoint;

// Calls the rounding alone, without template or points. Whole two-digit steps stay as they are,
// anything above goes to the next step: 1001 becomes 1100, since 1000 and 1100 are neighbours at
// two digits. A scale below 1 ends at 1.
TEST(DrawingScale, RoundsUpToTwoSignificantDigits) {
    const std::vector<std::pair<double, double>> cases = {
        {0.4, 1},       {57.3, 58},       {99.5, 100},      {100, 100},     {155, 160},
        {999, 1000},    {1000, 1000},     {1001, 1100},     {1234.5, 1300}, {2000, 2000},
        {12345, 13000}, {1700.79, 1800},  {1680, 1700},
        // Noise of the division below twelve significant digits does not round up.
        {1700.0000000002, 1700}, {2999.99999999999, 3000}, {1700.000001, 1800},
    };
    for (const auto& [scale, rounded] : cases) EXPECT_EQ(roundScaleUp(scale), rounded) << scale;
}

// Three corners of a box whose lower corner is at north 1000, east 2000; x takes the north-south
// extent and y the east-west one. With an extent of 0 the last two points coincide, yet two
// distinct points remain as long as the other extent is not 0.
std::vector<PointRecord> pointsSpanning(double northSouth, double eastWest) {
    return {testing::pointAt(1000, 2000), testing::pointAt(1000 + northSouth, 2000 + eastWest), testing::pointAt(1000, 2000 + eastWest)};
}

// Members are built in the order of declaration, so converter has to stand before measurer, which
// is constructed from it. Tests change converter.answer later and expect the measurer to see it.
class DrawingScaleTest : public ::testing::Test {
protected:
    testing::TempHome home;
    testing::ScriptedPrompts prompts;
    RecordingStatusSink status;
    testing::FakeConverter converter;
    OfficeTemplateFrameMeasurer measurer{converter};

    // Must name the same folder that the code under test derives from programFolder(), since the
    // expected paths are built from here.
    QString templates() const { return home.file(QStringLiteral("Шаблоны ВРД")); }
    void addTemplate(const QString& name, const QByteArray& bytes) { testing::writeBytes(templates() + "/" + name, bytes); }

    // Leaves the drawing kind fixed, so a frame counts when its text is that word. The raster is
    // passed as a plain pointer and has to outlive the call; null means the points alone give the
    // extent.
    std::optional<QString> run(const QString& field, std::vector<PointRecord> points, const RasterRecord* raster = nullptr) {
        DrawingScaleInput input{field, QStringLiteral("Чертеж"), programFolder(), std::move(points), raster};
        return calculateDrawingScale(input, prompts, status, measurer);
    }
};

TEST_F(DrawingScaleTest, FitsTheDrawingIntoTheFrameOfEachKind) {
    // The frame is 500 by 400 points, about 0.176 by 0.141 m on paper. An empty field with the
    // answer Yes leads to this file.
    addTemplate(QStringLiteral("Чертеж.dot"),
                testing::wordPackage(testing::wordTextBox({"Чертеж"}, 500 * kEmuPerPoint, 400 * kEmuPerPoint)));
    addTemplate(QStringLiteral("Чертеж.ott"), testing::odfPackage(testing::odfFrame({"Чертеж"}, "18cm", "25cm")));

    // 0.8 > 200 / 300: the width limits, 300 / (500 / 2834.6456...) = 1700.79.
    prompts.then(Answer::Yes);
    EXPECT_EQ(run("", pointsSpanning(200, 300)), "1800");
    EXPECT_EQ(status.texts().first(), QStringLiteral("Идет расчет масштаба..."));
    EXPECT_EQ(status.last(), QStringLiteral("Масштаб рассчитан: 1800"));
    // 25000 / 18000 < 420 / 250: the height limits, 420 / 0.25 = 1680.
    EXPECT_EQ(run(QStringLiteral("Чертеж.ott"), pointsSpanning(420, 250)), "1700");
    // All points on one north coordinate: dx counts as 1 m.
    EXPECT_EQ(run(QStringLiteral("Чертеж.ott"), pointsSpanning(0, 1800)), "10000");
    // Together these two checks show that the queued answer was used up and that the later runs
    // asked nothing.
    EXPECT_TRUE(prompts.allAnswered());
    EXPECT_EQ(prompts.messages().size(), 1u);  // only the application question
}

TEST_F(DrawingScaleTest, ARasterOrASymbolRadiusGivesTheDrawingItsExtent) {
    // The frame is 0.1 m in both directions, so each expected scale is ten times the larger extent
    // in metres: 150 m gives 1500.
    addTemplate(QStringLiteral("Чертеж.ott"), testing::odfPackage(testing::odfFrame({"Чертеж"}, "10cm", "10cm")));
    RasterRecord raster;
    raster.registered = true;
    raster.minX = 0, raster.maxX = 150, raster.minY = 0, raster.maxY = 100;
    // Without a single point the raster's box is enough, so the error about missing points must
    // not appear.
    EXPECT_EQ(run(QStringLiteral("Чертеж.ott"), {}, &raster), "1500");
    // The raster and the points make one box: a point north of the raster widens it.
    EXPECT_EQ(run(QStringLiteral("Чертеж.ott"), {testing::pointAt(10, 10), testing::pointAt(250, 20)}, &raster), "2500");
    // One point whose symbol carries a 25 m radius is 50 m wide.
    EXPECT_EQ(run(QStringLiteral("Чертеж.ott"), {testing::pointAt(10, 10, QStringLiteral("25"))}), "500");
    EXPECT_TRUE(prompts.messages().empty());
}

// Covers the name lookup alone: which file is meant, of which kind, and whether it is there. A
// missing file still yields a path and a kind, which the caller needs for its message.
TEST_F(DrawingScaleTest, FindsTheTemplateByTrimmedNameInAnyLetterCase) {
    // One letter is enough as content, because the kind is expected to follow from the extension
    // and no frame is measured here.
    addTemplate(QStringLiteral("Чертеж.dot"), "w");
    addTemplate(QStringLiteral("ЧертежА2.xlt"), "e");
    addTemplate(QStringLiteral("x.ott"), "o");
    addTemplate(QStringLiteral("a.docx"), "d");
    // A folder with a template's name must not pass for a template, hence exists is false for
    // d.ott below.
    QDir().mkpath(templates() + "/d.ott");
    QTemporaryDir elsewhere;
    testing::writeBytes(elsewhere.filePath("own.ott"), "o");

    struct Case {
        QString field;
        // No value means that the case must settle without a question.
        std::optional<Answer> answer;
        QString expectedFile;  // file name in the templates folder, or an absolute path
        std::optional<TemplateKind> kind;
        bool exists;
    };
    // An empty field or a name without extension asks for the program, and the answer supplies the
    // extension. An existing file is returned as spelled on disk (x.OTT finds x.ott), a missing
    // one as it was composed (Чертеж.OTT). A Windows path is cut down to its file name, while an
    // absolute path to an existing file outside the templates folder is kept.
    const std::vector<Case> cases = {
        {"", Answer::Yes, QStringLiteral("Чертеж.dot"), TemplateKind::Word, true},
        {"", Answer::No, QStringLiteral("Чертеж.OTT"), TemplateKind::Writer, false},
        {"", Answer::Cancel, QStringLiteral("ЧертежА2.xlt"), TemplateKind::Excel, true},
        {"x", Answer::No, "x.ott", TemplateKind::Writer, true},
        {"  x.OTT  ", std::nullopt, "x.ott", TemplateKind::Writer, true},
        {QStringLiteral("C:\\Шаблоны\\x.ott"), std::nullopt, "x.ott", TemplateKind::Writer, true},
        {"a.docx", std::nullopt, "a.docx", std::nullopt, true},
        {"b.docx", std::nullopt, "b.docx", std::nullopt, false},
        {"d.ott", std::nullopt, "d.ott", TemplateKind::Writer, false},
        {elsewhere.filePath("own.ott"), std::nullopt, elsewhere.filePath("own.ott"), TemplateKind::Writer, true},
    };
    for (const Case& c : cases) {
        // Queued just before its own case, so a question asked by the wrong case cannot take an
        // answer meant for a later one unnoticed.
        if (c.answer) prompts.then(*c.answer);
        const ScaleTemplate found = resolveScaleTemplate(c.field, QStringLiteral("Чертеж"), programFolder(), prompts);
        const QString expected = QDir::isAbsolutePath(c.expectedFile) ? c.expectedFile : templates() + "/" + c.expectedFile;
        EXPECT_EQ(found.path, expected) << c.field.toStdString();
        EXPECT_EQ(found.kind, c.kind) << c.field.toStdString();
        EXPECT_EQ(found.exists, c.exists) << c.field.toStdString();
    }
    EXPECT_TRUE(prompts.allAnswered());
    // Four cases carry an answer, so exactly four questions are expected. Message 0 comes from the
    // empty field and names the default template; message 3 comes from the field "x", where the
    // typed name is used and no default is mentioned.
    ASSERT_EQ(prompts.messages().size(), 4u);
    EXPECT_TRUE(prompts.messages()[0].text.endsWith(QStringLiteral("\"Отмена\" - Microsoft Excel (по умолчанию шаблон ЧертежА2.xlt).")));
    EXPECT_EQ(prompts.messages()[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_TRUE(prompts.messages()[3].text.endsWith(QStringLiteral("\"Отмена\" - Microsoft Excel.")));
}

TEST_F(DrawingScaleTest, EachFailureIsReportedAndLeavesTheField) {
    addTemplate(QStringLiteral("a.docx"), "d");
    // A readable package whose only text box says something other than the drawing kind, so the
    // search for the frame ends without a match.
    addTemplate(QStringLiteral("Чертеж.dot"), testing::wordPackage(testing::wordTextBox({"План"}, 100, 100)));
    // Begins like a zip file but holds no archive. The space after \x04 matters: without it the
    // letters "da" would be read as part of the hex escape.
    addTemplate(QStringLiteral("damaged.ott"), "PK\x03\x04 damaged");
    addTemplate(QStringLiteral("ok.ott"), testing::odfPackage(testing::odfFrame({"Чертеж"}, "10cm", "10cm")));
    struct Case {
        QString field;
        std::vector<PointRecord> points;
        QString message;  // the start of the one message shown
    };
    // Two equal points count as one, as the fourth case shows. The last text stops after the
    // colon, because the detail that follows comes from the package reader and is not pinned.
    const std::vector<Case> cases = {
        {"nothing.ott", pointsSpanning(1, 1),
         QStringLiteral("Невозможно рассчитать масштаб, так как не найден файл шаблона: ") + templates() +
             QStringLiteral("/nothing.ott. Проверьте имя файла шаблона")},
        {"a.docx", pointsSpanning(1, 1),
         QStringLiteral("Невозможно рассчитать масштаб, так как тип указанного файла шаблона не подходит для печати: DOCX")},
        {"ok.ott", {}, QStringLiteral("В таблицах нет ни одной точки, расчет масштаба невозможен.")},
        {"ok.ott", {testing::pointAt(5, 5), testing::pointAt(5, 5)},
         QStringLiteral("В таблице найдена только одна точка, расчет масштаба невозможен.")},
        {QStringLiteral("Чертеж.dot"), pointsSpanning(1, 1),
         QStringLiteral("В шаблоне не была найдена текстовая рамка, показывающая расположение и размеры чертежа")},
        {"damaged.ott", pointsSpanning(1, 1), QStringLiteral("Не удается прочитать файл шаблона ") + templates() + "/damaged.ott: "},
    };
    for (const Case& c : cases) {
        // Prompts and status start afresh for each case, otherwise the message count and the last
        // status would include earlier cases.
        prompts = testing::ScriptedPrompts();
        prompts.then(Answer::Ok);
        status = RecordingStatusSink();
        EXPECT_FALSE(run(c.field, c.points)) << c.field.toStdString();
        ASSERT_EQ(prompts.messages().size(), 1u) << c.field.toStdString();
        EXPECT_TRUE(prompts.messages()[0].text.startsWith(c.message)) << prompts.messages()[0].text.toStdString();
        EXPECT_EQ(prompts.messages()[0].icon, MessageIcon::Exclamation);
        EXPECT_EQ(status.last(), QStringLiteral("Масштаб не был рассчитан."));
    }
}

// Cancel chooses Excel and with it ЧертежА2.xlt, whose binary content has to be converted before
// it can be measured. The second answer closes the error message, which must show the converter's
// text about the package unchanged.
TEST_F(DrawingScaleTest, ALegacyTemplateWithoutLibreOfficeNamesThePackage) {
    addTemplate(QStringLiteral("ЧертежА2.xlt"), testing::legacyBinaryBytes());
    converter.answer.converterMissing = true;
    converter.answer.error = missingLibreOfficeMessage(OfficeSuiteProgram::Calc);
    prompts.then(Answer::Cancel).then(Answer::Ok);
    EXPECT_FALSE(run("", pointsSpanning(10, 10)));
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_EQ(prompts.messages()[1].text,
              QStringLiteral("Для этой операции нужен LibreOffice. Установите пакет libreoffice-calc-nogui"));
    EXPECT_EQ(status.last(), QStringLiteral("Масштаб не был рассчитан."));
}

TEST_F(DrawingScaleTest, ALegacyTemplateLibreOfficeCannotLoadIsToldInRussian) {
    addTemplate(QStringLiteral("ЧертежА2.xlt"), testing::legacyBinaryBytes());
    // converterMissing is left alone, so this is a program that ran and failed. Its English text
    // must give way to a Russian message naming the file.
    converter.answer.error = QStringLiteral("Error: source file could not be loaded");
    prompts.then(Answer::Cancel).then(Answer::Ok);
    EXPECT_FALSE(run("", pointsSpanning(10, 10)));
    ASSERT_EQ(prompts.messages().size(), 2u);
    const QString shown = prompts.messages()[1].text;
    EXPECT_TRUE(shown.startsWith(QStringLiteral("LibreOffice не смог открыть файл "))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("ЧертежА2.xlt"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("could not be loaded"))) << shown.toStdString();
    EXPECT_EQ(status.last(), QStringLiteral("Масштаб не был рассчитан."));
}

}  // namespace
}  // namespace veredan
