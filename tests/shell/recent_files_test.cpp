/*
 * Checks the recent-plans list in three stages: reordering when a plan is opened, the round trip
 * through the settings store, and the items shown in the toolbar's Open menu. The list is a
 * QStringList, newest first, handed from one free function to the next.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "platform/settings_store.h"
#include "shell/main_toolbar.h"
#include "shell/recent_files.h"

namespace veredan {
namespace {

// Unused slots are padded with empty strings: numbered(2) gives two paths and eight blanks, so it
// can equal a full list read back from the settings.
QStringList numbered(int count) {
    QStringList list;
    for (int i = 0; i < count; ++i) list.append(QStringLiteral("/п/План %1").arg(i));
    while (list.size() < kRecentFileCount) list.append(QString());
    return list;
}

TEST(RecentFiles, AnOpenedPlanMovesToTheTopAndTheListHoldsTen) {
    const QStringList ten = numbered(10);
    // Entry 5 moves up; 0 to 4 shift down, 6 to 9 stay.
    EXPECT_EQ(withRecentEntryFirst(ten, ten.at(5)),
              QStringList({ten[5], ten[0], ten[1], ten[2], ten[3], ten[4], ten[6], ten[7], ten[8], ten[9]}));
    // A new plan drops the oldest entry.
    const QStringList added = withRecentEntryFirst(ten, "/п/Новый");
    EXPECT_EQ(added.size(), kRecentFileCount);
    EXPECT_EQ(added.first(), "/п/Новый");
    EXPECT_EQ(added.last(), ten[8]);
    // Letter case matters: both entries stay.
    const QStringList cased = withRecentEntryFirst(ten, "/П/план 3");
    // The new path differs from ten[3] only in case; ten[3] still at index 4 shows that it was not
    // taken for a duplicate.
    EXPECT_EQ(cased.mid(0, 5), QStringList({"/П/план 3", ten[0], ten[1], ten[2], ten[3]}));
    // Opening the newest again changes nothing.
    EXPECT_EQ(withRecentEntryFirst(ten, ten[0]), ten);
}

TEST(RecentFiles, StoredUnderLastFilesKeysExactlyAsWritten) {
    MemorySettingsStore settings;
    QStringList entries = numbered(2);
    entries[1] = "/Дом/Мой ПЛАН.Vrd";
    storeRecentEntries(settings, entries);
    EXPECT_EQ(settings.value(kUserSection, "LastFiles0"), "/п/План 0");
    EXPECT_EQ(settings.value(kUserSection, "LastFiles1"), "/Дом/Мой ПЛАН.Vrd");
    // Entry 9 is blank here, yet its key must be written.
    EXPECT_TRUE(settings.contains(kUserSection, "LastFiles9"));
    EXPECT_EQ(readRecentEntries(settings), entries);
}

// Separators become "-", so one list comparison covers both the order of the items and where the
// separator stands.
QStringList menuTexts(const MainToolbar& toolbar) {
    QStringList texts;
    for (const QAction* action : toolbar.menu("Open")->actions()) texts.append(action->isSeparator() ? "-" : action->text());
    return texts;
}

TEST(RecentFiles, TheOpenMenuShowsOneItemPerEntryAfterItsOwnItems) {
    MainToolbar toolbar;
    MemorySettingsStore empty;
    toolbar.prepareAtLoad(empty);
    const int fixed = toolbar.openMenuFixed();
    ASSERT_GT(fixed, 0);
    // Taken before any entry is shown, as the baseline for the later comparisons.
    const QStringList own = menuTexts(toolbar);

    QStringList entries = withRecentEntryFirst(QStringList(), "План 1");
    showRecentEntries(toolbar, entries);
    EXPECT_EQ(menuTexts(toolbar), own + QStringList({"-", "План 1"}));
    // Again with the same plan: still one item.
    entries = withRecentEntryFirst(entries, "План 1");
    showRecentEntries(toolbar, entries);
    EXPECT_EQ(menuTexts(toolbar), own + QStringList({"-", "План 1"}));

    entries = numbered(10);
    showRecentEntries(toolbar, entries);
    const QStringList texts = menuTexts(toolbar);
    // The 1 is the separator; the exact size also proves that the earlier "План 1" item was
    // replaced, not kept.
    ASSERT_EQ(texts.size(), fixed + 1 + 10);
    EXPECT_EQ(texts.mid(0, fixed), own);
    EXPECT_EQ(texts.at(fixed), "-");
    for (int i = 0; i < 10; ++i) EXPECT_EQ(texts.at(fixed + 1 + i), entries.at(i));  // position = list order
}

}  // namespace
}  // namespace veredan
