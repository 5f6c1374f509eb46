#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "settings_window/owner_window.h"
#include "shell_fixture.h"

namespace veredan {
namespace {

// A settings window in document mode finds the main window by its caption
// (blanks normalised) and reads the open document's fields and grids.
TEST(MainWindowOwner, FoundByCaptionWithTheDocumentsFieldsAndGrids) {
    testing::ShellFixture fixture;
    auto editor = std::make_unique<testing::Editor>(fixture.context());
    editor->window->setWindowTitle(QStringLiteral("Вередан  План 1"));

    OwnerWindow* owner = findOwnerWindow(QStringLiteral(" Вередан План 1 "));
    ASSERT_NE(owner, nullptr);
    EXPECT_FALSE(owner->isSettingsWindow());
    EXPECT_EQ(&owner->definition(), &editor->document->definition());
    const DocumentDefinition& d = owner->definition();
    int table = -1;
    for (int f = 0; f < d.fieldCount() && table < 0; ++f)
        if (editor->document->pages().grid(elementNumber(1, f))) table = f;
    ASSERT_GE(table, 0);
    EXPECT_EQ(owner->grid(elementNumber(1, table)), editor->document->pages().grid(elementNumber(1, table)));
    EXPECT_EQ(findOwnerWindow(QStringLiteral("Другое окно")), nullptr);
}

}  // namespace
}  // namespace veredan
