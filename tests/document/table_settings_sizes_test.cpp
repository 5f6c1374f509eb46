#include <gtest/gtest.h>

#include "document/document_definition.h"
#include "document/table_settings_sizes.h"
#include "platform/text_file.h"
#include "support/temp_home.h"
#include "support/builtin_numbers.h"

namespace veredan {
namespace {

using testing::kPoints;  // ЧТочки, built-in size 10
constexpr int kLines = 60;   // ЧЛинии, built-in size 5

DocumentDefinition buildWithSettings(const QStringList& lines) {
    testing::TempHome home;
    EXPECT_TRUE(writeTextFile(tableSettingsFilePath(home.path()), lines).ok);
    return BuildDocumentDefinition(home.path());
}

TEST(SizeSettings, RoundTheLeadingNumberHalfToEven) {
    struct Case { const char* text; std::optional<int> size; };
    const Case cases[] = {
        {"12.5", 12}, {"13.5", 14}, {"12.49", 12}, {"-2.5", -2}, {"7", 7},
        {"буквы", 0}, {"", 0}, {"12,7", 12},  // a comma ends the number
        {" 1 5 ", 15}, {"\t8\n", 8},          // blanks, tabs and line feeds are skipped
        {"20строк", 20}, {".5", 0}, {"1.5e1", 15}, {"2D1", 20}, {"+3", 3},
        {"1e300", std::nullopt}, {"99999999999", std::nullopt},
        {"1e99999", 0},  // beyond a double: the shared reader gives 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(sizeSettingValue(QString::fromUtf8(c.text)), c.size) << c.text;
}

TEST(SizeSettings, OverrideTheCurrentSizeOnly) {
    const DocumentDefinition d = buildWithSettings({
        R"("Размер","ЧТочки","12.5")",
        R"("Размер","члинии","13.5")",  // the key is found in any letter case
        R"("Ширина","ЧТочки","1","20")",  // column widths are left to their own reader
    });
    EXPECT_EQ(d.sFieldSizes[kPoints], "12");
    EXPECT_EQ(d.sFieldSizes[kLines], "14");
    EXPECT_EQ(d.sFieldDefaultSizes[kPoints], "10");
    EXPECT_EQ(d.sFieldLayoutSizes[kPoints], "10");
    EXPECT_EQ(d.sFieldDefaultSizes[kLines], "5");
    EXPECT_EQ(d.sColumnWidths, d.sColumnDefaultWidths);
}

TEST(SizeSettings, IgnoreLinesThatAreNotSizeSettings) {
    const DocumentDefinition d = buildWithSettings({
        R"("РАЗМЕР","ЧТочки","20")",        // the first field is compared exactly
        R"("Размер","НетТакогоПоля","20")",
        R"("Размер","ЧТочки")",             // fewer than three fields
        "Размер ЧТочки 20",                 // no quoted field: skipped, reading goes on
        R"("Размер","ЧЛинии","буквы")",     // no number: 0
        R"("Размер","ЧТочки","1e300")",     // out of range: left as it was
        R"("Размер","ЧТочки","-3")",        // beyond what a page lays out: left as it was
        R"("Размер","ЧТочки","10001")",
    });
    EXPECT_EQ(d.sFieldSizes[kPoints], "10");
    EXPECT_EQ(d.sFieldSizes[kLines], "0");
    QStringList expected = d.sFieldDefaultSizes;
    expected[kLines] = "0";
    EXPECT_EQ(d.sFieldSizes, expected);
}

TEST(SizeSettings, StopReadingAtTheFirstEmptyLine) {
    const DocumentDefinition d = buildWithSettings({
        R"("Размер","ЧЛинии","7")",
        "",
        R"("Размер","ЧТочки","20")",
    });
    EXPECT_EQ(d.sFieldSizes[kLines], "7");
    EXPECT_EQ(d.sFieldSizes[kPoints], "10");
}

TEST(SizeSettings, MissingFileLeavesTheBuiltInSizes) {
    testing::TempHome home;
    EXPECT_TRUE(readTableSettingsLines(tableSettingsFilePath(home.path())).lines.isEmpty());
    const DocumentDefinition d = BuildDocumentDefinition(home.path());
    EXPECT_EQ(d.sFieldSizes, d.sFieldDefaultSizes);
    EXPECT_EQ(d.fieldCount(), 122);
}

TEST(SizeSettings, ReadWindows1251WithCrLfOrLfLines) {
    testing::TempHome home;
    // "Размер","ЧТочки","15" in Windows-1251, LF only, then CR LF.
    const QByteArray razmer = "\xD0\xE0\xE7\xEC\xE5\xF0";
    const QByteArray points = "\xD7\xD2\xEE\xF7\xEA\xE8";
    testing::writeBytes(tableSettingsFilePath(home.path()),
                        "\"" + razmer + "\",\"" + points + "\",\"15\"\n\"x\"\r\n");
    EXPECT_EQ(readTableSettingsLines(tableSettingsFilePath(home.path())).lines.size(), 2);
    EXPECT_EQ(BuildDocumentDefinition(home.path()).sFieldSizes[kPoints], "15");
}

TEST(SizeSettings, QuotedFieldsFollowTheFileRules) {
    DocumentDefinition d = DocumentDefinition::buildBuiltin();
    applySizeOverrides(d, {
        R"(  "Размер" , "ЧТочки" ; "3)",   // text between fields is ignored; an open field ends the line
        R"("Размер","ЧЛинии","""4""")",    // doubled quotes inside a field are one quote
    });
    EXPECT_EQ(d.sFieldSizes[kPoints], "3");
    EXPECT_EQ(d.sFieldSizes[kLines], "0");  // the value text starts with a quote
}

}  // namespace
}  // namespace veredan
