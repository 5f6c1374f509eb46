// Extracts whose type declaration declares entities, imported whole through
// the import command as the main window runs it.

#include <gtest/gtest.h>

#include "whole_import_fixture.h"

namespace veredan::testing {
namespace {

struct TypeDeclarationImport : ::testing::Test, WholeImportFixture {};

// An apostrophe in a comment of the subset is text of the comment: the subset
// still ends at its "]>", so the entity in the first point's X is expanded
// and no point of the parcel is lost.
TEST_F(TypeDeclarationImport, EntityInAPointOfAFirstGenerationExtractWithACommentedSubsetIsExpanded) {
    selectTab(QStringLiteral("Чертеж"));
    importFile(readBytes(QStringLiteral(VEREDAN_FIXTURES_DIR "/cadastral/first_generation_subset_comment.xml")));
    EXPECT_EQ(status(), kImportDoneStatus);
    // The ring of four points, closed by its first; н1 takes its X from the entity.
    EXPECT_EQ(pointRows().join(QLatin1Char('\n')).toStdString(),
              "35:24:0305012:17|н1|410300|2205100\n"
              "35:24:0305012:17|н2|410300|2205150\n"
              "35:24:0305012:17|н3|410275|2205150\n"
              "35:24:0305012:17|н4|410275|2205100\n"
              "35:24:0305012:17|н1|410300|2205100");
    EXPECT_TRUE(fixture.prompts.allAnswered());
}

}  // namespace
}  // namespace veredan::testing
