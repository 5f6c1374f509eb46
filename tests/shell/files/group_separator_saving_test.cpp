/*
 * Checks that grouped numbers survive a full round trip through a plan file. A small plan is
 * written to disk and opened into a fake document, two cells of its points table are overwritten,
 * and the document is saved to the same path. A second, empty fake then opens that file, and its
 * cells are parsed as numbers.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "common/number_cell.h"
#include "document/document_definition.h"
#include "fake_document.h"
#include "platform/status_sink.h"
#include "shell/files/document_file.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"
#include "support/builtin_numbers.h"

namespace veredan {
namespace {

using testing::kPoints;  // ЧТочки
// Zero-based places in a grid row, so a row needs at least five cells before kY may be read.
constexpr int kX = 3, kY = 4;  // its columns ППX and ППY

DocumentOpenResult openInto(const QString& path, const DocumentDefinition& definition, const QString& programFolder,
                            testing::FakeDocument& document) {
    RecordingStatusSink status;
    testing::ScriptedPrompts prompts;
    // Queues a single Ok for this open; the prompts and status sink end with the call, so callers
    // see only the returned result.
    prompts.then(Answer::Ok);
    DocumentOpenSettings settings;
    settings.programFolder = programFolder;
    return openDocumentFile(path, definition, settings, document, status, prompts);
}

// Numbers pasted with their digits grouped by no-break spaces (a narrow one
// included) are saved without a question and read back as the same numbers.
TEST(GroupSeparatorSaving, NumbersGroupedByNoBreakSpacesAreSavedAndReadBackAsTheSameNumbers) {
    testing::TempHome home;
    const DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    const QString path = home.file("Планы ВРД/План 1.vrd");
    QDir().mkpath(home.file("Планы ВРД"));
    ASSERT_TRUE(writeTextFile(path, {QStringLiteral(R"("Раздел","Чертеж","1","1")"),
                                     QStringLiteral(R"("Чертеж","1","ЧТочки","1","ППX","1")")})
                    .ok);
    testing::FakeDocument document(definition);
    // Must succeed before the cells are set: indexing row 1 below requires the open to have built
    // a grid with that row.
    ASSERT_TRUE(openInto(path, definition, home.path(), document).opened);
    document.state.grids[kPoints][1][kX] = QStringLiteral("654\u202F244,75");
    document.state.grids[kPoints][1][kY] = QStringLiteral("2\u00A0204\u202F567,5");

    const DocumentFileWrite written = saveDocumentFile(path, definition, document);
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    EXPECT_TRUE(written.unwritable.isEmpty());

    // A fresh fake, so the values checked below can come only from the saved file, not from the
    // cells set above.
    testing::FakeDocument reopened(definition);
    ASSERT_TRUE(openInto(path, definition, home.path(), reopened).opened);
    const QStringList row = reopened.state.grids.value(kPoints).value(1);
    // value() yields an empty row when the table or row is missing, so this stops the test before
    // row[kX] would index out of range.
    ASSERT_GT(row.size(), kY);
    EXPECT_FALSE(row[kX].contains(QLatin1Char('?'))) << row[kX].toStdString();
    // Exact comparison works because .75 and .5 have exact binary forms.
    EXPECT_EQ(ReadWholeNumber(row[kX]), 654244.75) << row[kX].toStdString();
    EXPECT_EQ(ReadWholeNumber(row[kY]), 2204567.5) << row[kY].toStdString();
}

}  // namespace
}  // namespace veredan
