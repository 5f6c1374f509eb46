/*
 * Pins down the naming rules of plans: how a name or path becomes a window caption, a display
 * name, a plan file and back, which numbered name is free, and which folder new plans go to. The
 * first three tests only compare strings for made-up paths. The last two depend on what exists on
 * disk, so they create files and folders in a TempHome first.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "shell/app_context.h"
#include "shell/plan_names.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::TempHome;
using testing::writeBytes;

const QString kTail = QStringLiteral("Вередан: Градостроительный план 4.12.8");

TEST(WindowCaption, NamesThePlanAndMarksUnsavedChanges) {
    EXPECT_EQ(windowCaption("План 1", true), "План 1* - " + kTail);
    EXPECT_EQ(windowCaption("План 1", false), "План 1 - " + kTail);
    // Blanks around the path are trimmed and its folders dropped before the mark is added, so only
    // "Дом 5" reaches the caption.
    EXPECT_EQ(windowCaption("  /home/u/Планы/Дом 5  ", true), "Дом 5* - " + kTail);
    // A blank name gives the title alone, without a modified mark.
    EXPECT_EQ(windowCaption("   ", true), kTail);
    EXPECT_EQ(windowCaption("", false), kTail);
}

TEST(DocumentDisplayName, DropsOnlyTheDocumentExtension) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"", ""},
        {"/a/b/План 2.vrd", "План 2"},
        {"/a/b/План 2.VRD", "План 2"},
        {"/a/b.c/Дом.2", "Дом.2"},  // a dot of another kind is kept
        {"/a/b/x.txt", "x.txt"},
        {"План 3", "План 3"},
    };
    for (const auto& c : cases) EXPECT_EQ(documentDisplayName(QString::fromUtf8(c.path)), QString::fromUtf8(c.name)) << c.path;
}

TEST(PlanFiles, EntriesResolveToFilesAndFilesToPlanNames) {
    const QString plans = "/p/Планы ВРД";
    EXPECT_EQ(planFileOf("План 3", plans), "/p/Планы ВРД/План 3.vrd");
    EXPECT_EQ(planFileOf("/x/Дом.VRD", plans), "/x/Дом.VRD");  // used unchanged
    EXPECT_EQ(planFileOf("/x/Мой План", plans), "/x/Мой План.vrd");
    // Letter case of the path is kept as written.
    EXPECT_EQ(planFileOf("/X/ДоМ", plans), "/X/ДоМ.vrd");

    EXPECT_EQ(planNameOfFile("/p/Планы ВРД/План 4.vrd", plans, false), "План 4");
    // A plan outside the plans folder keeps its full path, less the extension, unless the last
    // argument asks for the bare name as in the next case.
    EXPECT_EQ(planNameOfFile("/q/План 4.VRD", plans, false), "/q/План 4");
    EXPECT_EQ(planNameOfFile("/q/План 4.VRD", plans, true), "План 4");
}

TEST(FirstFreePlanName, TakesTheFirstGap) {
    // A number is taken only by a file whose stem matches in letter case and whose extension is
    // vrd, small or capital. So "План 1.txt" and "план 1.vrd" leave "План 1" free, and "План
    // 2.vrd" alone gives "План 1", not "План 3".
    const struct {
        QStringList existing;
        const char* expected;
    } cases[] = {
        {{}, "План 1"},
        {{"План 1.vrd", "План 2.vrd"}, "План 3"},
        {{"План 2.vrd"}, "План 1"},
        {{"План 1.VRD"}, "План 2"},  // a file with the extension in capitals takes the name too
        {{"План 1.txt", "план 1.vrd"}, "План 1"},
    };
    for (const auto& c : cases) {
        TempHome home;
        for (const QString& file : c.existing) writeBytes(home.file(file), "x");
        EXPECT_EQ(firstFreePlanName(home.path(), kNewPlanName), QString::fromUtf8(c.expected)) << c.existing.join(',').toStdString();
    }
}

TEST(NewPlanFolder, FallsBackToThePlansFolderThenTheProgramFolder) {
    TempHome home;
    const QString plans = home.file(kPlansFolder);
    const QString own = home.file("Свои");
    QDir().mkpath(own);
    EXPECT_EQ(newPlanFolder(own, plans, home.path()), own);
    // The plans folder is named but not yet created here, so the fallback goes on to the program
    // folder. This check must stay above the second mkpath, or it would stop at plans.
    EXPECT_EQ(newPlanFolder(home.file("нет"), plans, home.path()), home.path());
    QDir().mkpath(plans);
    EXPECT_EQ(newPlanFolder(home.file("нет"), plans, home.path()), plans);
    EXPECT_EQ(newPlanFolder("", plans, home.path()), plans);
}

}  // namespace
}  // namespace veredan
