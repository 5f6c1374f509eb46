/*
 * Checks the option that keeps a plan's files in one folder: which folder fields it locks, and how
 * the plan's folder moves between the plan name and the plan folder field. One call does both; its
 * bool argument decides whether anything is filled in, and the plan name is passed in and changed
 * in place. The tests set the box first and then make the call, which reads the box from the
 * pages.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "document/pages_fixture.h"
#include "shell/page_settings/single_folder_option.h"

namespace veredan::testing {
namespace {

const PlanFolders kFolders{"/home/u/.veredan/Планы ВРД"};
const QString kStandardPlans = "/home/u/.veredan/Планы ВРД";

struct FolderOptionFixture : PagesFixture {
    int element(const char* key) const { return field(QString::fromUtf8(key)); }
    // A folder field is a text box with a button, and the two must be locked or open together. The
    // checks are EXPECTs because an ASSERT cannot be used in a function that returns a value; a
    // missing control counts as not editable.
    bool editable(const char* key) const {
        const auto* edit = qobject_cast<QLineEdit*>(pages->control(element(key), kElementMain));
        const QWidget* button = pages->control(element(key), kElementButton);
        EXPECT_NE(edit, nullptr) << key;
        EXPECT_NE(button, nullptr) << key;
        if (!edit || !button)
            return false;
        EXPECT_EQ(edit->isReadOnly(), !button->isEnabled()) << key << ": box and button disagree";
        return !edit->isReadOnly();
    }
    void setOption(bool ticked) { ASSERT_TRUE(pages->setFieldChecked(element("МПВсеФайлыОдинПуть"), ticked)); }
    QString planFolder() const { return pages->fieldText(element("МППутьПлана")).value_or("<none>"); }
};

TEST(SingleFolderOption, LocksThePlanFoldersOrTheTypeFoldersByTheBox) {
    FolderOptionFixture f;
    QString planName = "План 1";
    ApplySingleFolderOption(*f.pages, false, planName, kFolders);  // a new document: not ticked
    EXPECT_FALSE(f.editable("МППутьПлана"));
    EXPECT_FALSE(f.editable("МППутьНовыхПланов"));
    EXPECT_TRUE(f.editable("МППутьФайлМП"));
    EXPECT_TRUE(f.editable("МППутьДокументы"));

    // Ticking swaps the two groups: the plan folders open for editing and the folders by file type
    // are locked.
    f.setOption(true);
    ApplySingleFolderOption(*f.pages, false, planName, kFolders);
    EXPECT_TRUE(f.editable("МППутьПлана"));
    EXPECT_TRUE(f.editable("МППутьНовыхПланов"));
    EXPECT_FALSE(f.editable("МППутьФайлМП"));
    EXPECT_FALSE(f.editable("МППутьДокументы"));
    // Without fill nothing is filled in.
    EXPECT_EQ(planName, "План 1");
    EXPECT_EQ(f.planFolder(), "");
}

TEST(SingleFolderOption, TickingMovesThePlanFolderIntoThePlanFolderField) {
    struct Case {
        QString planName;
        QString folder;
        QString name;
    };
    const Case cases[] = {
        {"План 1", kStandardPlans, "План 1"},                      // no folder: the plans folder
        {"/data/объекты/План 2", "/data/объекты", "План 2"},       // a folder of its own
        {"/data/План 3.vrd", "/data", "План 3"},                   // extension dropped
        {"/План 4", "/", "План 4"},                                // root folder
    };
    // A new fixture for each case, as the call writes into the plan folder field. For "/data/План
    // 3.vrd" the field must get "/data" and the name must become "План 3".
    for (const Case& c : cases) {
        FolderOptionFixture f;
        f.setOption(true);
        QString planName = c.planName;
        ApplySingleFolderOption(*f.pages, true, planName, kFolders);
        EXPECT_EQ(f.planFolder(), c.folder) << c.planName.toStdString();
        EXPECT_EQ(planName, c.name) << c.planName.toStdString();
    }
}

// The plans folder is the default and is left out of the name. Any other folder is put before it:
// "/data/объекты" with "/old/План 2.vrd" gives "/data/объекты/План 2", so the old folder and the
// extension are dropped.
TEST(SingleFolderOption, ClearingPutsAFolderOtherThanThePlansFolderBeforeThePlanName) {
    struct Case {
        QString planFolder;
        QString planName;
        QString result;
    };
    const Case cases[] = {
        {kStandardPlans, "План 1", "План 1"},
        {"/data/объекты", "План 1", "/data/объекты/План 1"},
        {"", "План 1", "План 1"},
        {"/data/объекты", "/old/План 2.vrd", "/data/объекты/План 2"},  // only the name's last part is kept
        {kStandardPlans + "/", "План 1", "План 1"},  // the plans folder with a closing separator
    };
    for (const Case& c : cases) {
        FolderOptionFixture f;
        f.setOption(false);
        ASSERT_TRUE(f.pages->setFieldText(f.element("МППутьПлана"), c.planFolder));
        QString planName = c.planName;
        ApplySingleFolderOption(*f.pages, true, planName, kFolders);
        EXPECT_EQ(planName, c.result) << c.planFolder.toStdString();
        // Clearing copies the folder into the name but leaves the field's text in place, though
        // the field is now locked.
        EXPECT_EQ(f.planFolder(), c.planFolder);
        EXPECT_FALSE(f.editable("МППутьПлана"));
    }
}

// The round trip works because the folder field holds the folder while the name is bare: ticking
// stores "/data/объекты" there, and clearing joins it to "План 5" again.
TEST(SingleFolderOption, TickingThenClearingGivesThePlanItsFolderBack) {
    FolderOptionFixture f;
    QString planName = "/data/объекты/План 5";
    f.setOption(true);
    ApplySingleFolderOption(*f.pages, true, planName, kFolders);
    EXPECT_EQ(planName, "План 5");
    f.setOption(false);
    ApplySingleFolderOption(*f.pages, true, planName, kFolders);
    EXPECT_EQ(planName, "/data/объекты/План 5");
}

TEST(SingleFolderOption, WithoutTheOptionFieldNothingChanges) {
    DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    // With its key replaced, the option can no longer be found by name, while the field itself
    // remains in the layout.
    definition.sFieldKeys[definition.НомерЗакладки("МПВсеФайлыОдинПуть")] = "ДругоеПоле";
    FolderOptionFixture f;
    f.definition = definition;  // same layout, the option's key gone
    QString planName = "/data/План 1";
    // Filling is asked for, yet both the name and the folder field must stay untouched.
    ApplySingleFolderOption(*f.pages, true, planName, kFolders);
    EXPECT_EQ(planName, "/data/План 1");
    EXPECT_EQ(f.planFolder(), "");
}

// A name without a separator has no folder, which is different from a name directly under the
// root: "/План" gives "/".
TEST(SingleFolderOption, FolderPartOfAPath) {
    EXPECT_EQ(folderPartOf("План 1"), "");
    EXPECT_EQ(folderPartOf("/a/b/План 1"), "/a/b");
    EXPECT_EQ(folderPartOf("/План"), "/");
    EXPECT_EQ(folderPartOf(""), "");
}

}  // namespace
}  // namespace veredan::testing
