// A list file or the table settings that exist but could not be read are
// remembered as unread, so that the next save does not write back lists that
// lack what the file holds; a file not made yet is no such file.
#include <gtest/gtest.h>

#include <QDir>

#include "document/document_definition.h"
#include "document/table_settings_file.h"
#include "document/value_list_files.h"
#include "support/program_file_bytes.h"
#include "support/temp_home.h"
#include "support/torn_rewrite.h"

namespace veredan {
namespace {

using testing::windows1251Lines;

TEST(UnreadListFiles, OnlyAFileThatExistsButCouldNotBeReadCountsAsUnreadUntilThePagesAreBuiltAnew) {
    struct Case {
        const char* name;
        TextFileRead answer;
        ListFileState state;
        bool unread;
    };
    TextFileRead missing;
    missing.missing = true;
    TextFileRead busy;
    busy.error = QStringLiteral("занят");
    TextFileRead read;
    read.ok = true;
    const Case cases[] = {
        {"not made yet", missing, ListFileState::Missing, false},
        {"refused", busy, ListFileState::Unread, true},
        {"read", read, ListFileState::Read, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int reads = 0;
        ListFileCache cache([&](const QString&, qint64) {
            ++reads;
            return c.answer;
        });
        const QString path = QStringLiteral("/lists/listvrd.txt");
        EXPECT_EQ(cache.read(path, 2).state, c.state);
        EXPECT_EQ(cache.readFailed(path), c.unread);
        EXPECT_FALSE(cache.readFailed(QStringLiteral("/lists/listtvrd.txt")));
        // The lists saved: read again, the pages' lists still lacking what the file held.
        cache.forget();
        EXPECT_EQ(cache.readFailed(path), c.unread);
        cache.startAnew();
        EXPECT_FALSE(cache.readFailed(path));
        cache.read(path, 2);
        EXPECT_EQ(cache.readFailed(path), c.unread);
        EXPECT_EQ(reads, 2);
    }
}

// The table settings: a file whose torn rewrite cannot be finished is not
// read, and the definition says so, at its build and at a read of the widths.
TEST(UnreadListFiles, TableSettingsThatCouldNotBeReadMarkTheDefinition) {
    testing::TempHome home;
    const QString path = QDir(home.path()).filePath(QString::fromLatin1(kTableSettingsFileName));
    EXPECT_FALSE(BuildDocumentDefinition(home.path()).tableSettingsUnread) << "no file yet";
    testing::writeBytes(path, windows1251Lines({R"("Размер","ЧТочки","12")"}));
    DocumentDefinition read = BuildDocumentDefinition(home.path());
    EXPECT_FALSE(read.tableSettingsUnread);

    testing::tearRewriteBeyondRepair(path, windows1251Lines({R"("Размер","ЧТочки","12")"}),
                                     windows1251Lines({R"("Размер","ЧТочки","15")", R"("Размер","ЧЛинии","7")"}));
    EXPECT_TRUE(BuildDocumentDefinition(home.path()).tableSettingsUnread);
    loadColumnWidths(read, home.path());
    EXPECT_TRUE(read.tableSettingsUnread);
}

}  // namespace
}  // namespace veredan
