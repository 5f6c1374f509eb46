// The value lists and the table settings whose rewrite in place was cut
// short: their own readers and writers finish the rewrite first, take the
// whole content and hand on what the user is to be told.
#include <gtest/gtest.h>

#include <QFileInfo>

#include <functional>

#include "document/document_definition.h"
#include "document/table_settings_sizes.h"
#include "document/value_list_files.h"
#include "support/program_file_bytes.h"
#include "support/temp_home.h"
#include "support/torn_rewrite.h"

namespace veredan {
namespace {

using testing::readBytes;
using testing::rewriteFilesBeside;

using testing::municipalityList;
using testing::windows1251Lines;

const QStringList kItemsBefore = {"Район прежний", "Округ прежний"};
const QStringList kItemsAfter = {"Район новый", "Округ новый", "Поселение новое", "Город новый"};

QStringList itemsOf(const ListFileRead& read) {
    QStringList items;
    for (const ListItemLine& line : read.items) items << line.item;
    return items;
}

// What a reader of the program's own files took from a torn file.
struct TakenFromTornFile {
    QStringList values;
    FileNotice notice;
};

// Each reader finishes the rewrite and takes the values of the whole new
// content, with the notice for the user, once: the next reading finds
// nothing to tell. The main window's lists come from the cache, which keeps
// the notice apart so that the reads it answers tell nothing again.
TEST(TornDocumentFiles, EachReaderTakesTheWholeNewContentAndTellsItOnce) {
    struct Case {
        const char* name;
        const char* file;
        QByteArray before;
        QByteArray after;
        QStringList values;  // taken from the whole new content
        std::function<TakenFromTornFile(const QString& path)> read;
    };
    const Case cases[] = {
        {"the field lists, read by the window's cache", "listvrd.txt", municipalityList(kItemsBefore),
         municipalityList(kItemsAfter), kItemsAfter,
         [](const QString& path) {
             ListFileCache cache;
             const QStringList items = itemsOf(cache.read(path, 2));
             EXPECT_EQ(itemsOf(cache.read(path, 2)), items);
             const QList<FileNotice> notices = cache.takeNotices();
             EXPECT_LE(notices.size(), 1);  // the second read came from the cache
             EXPECT_TRUE(cache.takeNotices().isEmpty());
             return TakenFromTornFile{items, notices.value(0)};
         }},
        {"the settings window's field lists", "listMvrd.txt", municipalityList(kItemsBefore),
         municipalityList(kItemsAfter), kItemsAfter,
         [](const QString& path) {
             const ListFileRead read = readListFile(path, 2);
             return TakenFromTornFile{itemsOf(read), read.notice};
         }},
        {"the table settings' sizes", "inivrd.txt", windows1251Lines({R"("Размер","ЧТочки","12")"}),
         windows1251Lines({R"("Размер","ЧТочки","15")", R"("Размер","ЧЛинии","7")"}), {"15", "7"},
         [](const QString& path) {
             FileNotice notice;
             const DocumentDefinition d = BuildDocumentDefinition(QFileInfo(path).path(), &notice);
             return TakenFromTornFile{{d.sFieldSizes[d.НомерЗакладки("ЧТочки")], d.sFieldSizes[d.НомерЗакладки("ЧЛинии")]},
                                      notice};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempHome home;
        const QString path = home.file(c.file);
        testing::tearRewrite(path, c.before, c.after);

        const TakenFromTornFile taken = c.read(path);

        EXPECT_EQ(taken.values, c.values);
        EXPECT_FALSE(taken.notice.isEmpty());
        EXPECT_FALSE(taken.notice.refused);
        EXPECT_EQ(readBytes(path), c.after);
        EXPECT_EQ(rewriteFilesBeside(path), QStringList());
        EXPECT_TRUE(c.read(path).notice.isEmpty());
    }
}

// A list whose rewrite left neither content whole is not read: it gives no
// items, and the notice says why, as a refusal.
TEST(TornDocumentFiles, AListTornBeyondRepairGivesNoItemsAndSaysWhy) {
    testing::TempHome home;
    const QString path = home.file("listvrd.txt");
    testing::tearRewriteBeyondRepair(path, municipalityList(kItemsBefore), municipalityList(kItemsAfter));
    const QByteArray torn = readBytes(path);

    ListFileCache cache;
    EXPECT_TRUE(cache.read(path, 2).items.isEmpty());
    const QList<FileNotice> notices = cache.takeNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].refused);
    EXPECT_FALSE(notices[0].text.isEmpty());
    EXPECT_EQ(readBytes(path), torn);
}

// The settings window adds to its list file: the torn file is finished as it
// is read, so the lines kept and the backup are those of the whole new
// content, never the torn bytes.
TEST(TornDocumentFiles, AddingToATornListKeepsTheWholeNewContentAndBacksItUp) {
    testing::TempHome home;
    const QString path = home.file("listMvrd.txt");
    const QByteArray after = municipalityList(kItemsAfter);
    testing::tearRewrite(path, municipalityList(kItemsBefore), after);
    const QString added = listItemLine({"Титульный", "ТЛМунРн"}, "Добавленное");

    const ListFileAppend written = appendListFileLines(path, {added});

    ASSERT_TRUE(written.ok) << written.error.toStdString();
    EXPECT_FALSE(written.restarted);
    EXPECT_FALSE(written.notice.isEmpty());
    EXPECT_EQ(readBytes(path), after + windows1251Lines({added}));
    EXPECT_EQ(readBytes(home.file("listMvrd_bak.txt")), after);
    EXPECT_EQ(rewriteFilesBeside(path), QStringList());
}

}  // namespace
}  // namespace veredan
