/*
 * Runs the import command from start to finish against scripted prompts and checks its file
 * dialog: what the dialog asks for and what is remembered from the answer. In each test a fresh
 * CommandFixture gets its settings and its queue of answers first, because run() takes the answers
 * as the command asks for them. The test then reads the recorded requests, messages and statuses
 * and the name of the driver that ran. Two values carry over between runs: the filter index in the
 * settings and the fixture's import folder.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "command_fixture.h"

namespace veredan::testing {
namespace {

TEST(ImportFileDialog, AsksWithTitleFilterAndRememberedFolder) {
    CommandFixture command;
    command.prompts.then(ScriptedPrompts::Cancelled{});
    command.run();
    // The size check has to stop the test, because front() on an empty list is undefined.
    ASSERT_EQ(command.prompts.fileRequests().size(), 1u);
    const FileDialogRequest& request = command.prompts.fileRequests().front();
    EXPECT_EQ(request.title, QStringLiteral("Импорт"));
    EXPECT_EQ(request.filter, QStringLiteral("Файлы XML (*.XML)|*.xml;*.XML|Все файлы (*.*)|*.*"));
    EXPECT_EQ(request.filterIndex, 1);
    EXPECT_EQ(request.fileName, QString());
    EXPECT_FALSE(request.save);
    EXPECT_FALSE(request.multiSelect);
    // No remembered folder yet: the program's import folder.
    EXPECT_EQ(request.initialFolder, QDir(command.programFolder).filePath(QStringLiteral("Импорт")));
}

TEST(ImportFileDialog, CancelEndsQuietlyAndKeepsTheRememberedFilter) {
    CommandFixture command;
    command.settings.setValue(kUserSection, kImportFilterIndexKey, QStringLiteral("2"));
    // Index 1 in the cancelled result differs from the stored 2, so the last check shows that a
    // cancelled dialog does not overwrite the setting.
    command.prompts.then(FileDialogResult{false, {}, 1});
    command.run();
    EXPECT_EQ(command.host.statuses,
              QStringList({QStringLiteral("Выберите файл для импорта."), kImportNotDoneStatus}));
    EXPECT_FALSE(command.host.gridUpdating);
    EXPECT_TRUE(command.prompts.messages().empty());
    EXPECT_EQ(command.driverRun(), QString());
    EXPECT_EQ(command.settings.value(kUserSection, kImportFilterIndexKey), QStringLiteral("2"));
}

TEST(ImportFileDialog, StoredIndexTwoOpensOnAllFilesAndTheChosenIndexIsStored) {
    CommandFixture command;
    command.settings.setValue(kUserSection, kImportFilterIndexKey, QStringLiteral("2"));
    // The name fits only the second filter. The file has to exist, or the run would end with the
    // missing-file message and no driver would be picked.
    const QString path = QDir(command.programFolder).filePath(QStringLiteral("Импорт/plan.dat"));
    writeBytes(path, "<KPT/>");
    command.prompts.thenFiles({path}, 1);
    command.run();
    EXPECT_EQ(command.prompts.fileRequests().front().filterIndex, 2);
    EXPECT_EQ(command.settings.value(kUserSection, kImportFilterIndexKey), QStringLiteral("1"));
    EXPECT_EQ(command.driverRun(), QStringLiteral("newest"));
}

TEST(ImportFileDialog, StoredIndexThatIsNoFilterOpensOnTheFirst) {
    // With two filters only 1 and 2 are valid; the list covers empty, zero, too large, not a
    // number and negative. A new fixture per value keeps the settings apart.
    for (const char* stored : {"", "0", "7", "x", "-1"}) {
        SCOPED_TRACE(stored);
        CommandFixture command;
        command.settings.setValue(kUserSection, kImportFilterIndexKey, QString::fromUtf8(stored));
        command.prompts.then(ScriptedPrompts::Cancelled{});
        command.run();
        EXPECT_EQ(command.prompts.fileRequests().front().filterIndex, 1);
    }
}

TEST(ImportFileDialog, MissingFileIsReportedAfterTheStatus) {
    CommandFixture command;
    const QString path = QDir(command.programFolder).filePath(QStringLiteral("Импорт/gone.xml"));
    // Answers are used in order: the dialog first, then the message about the file.
    command.prompts.thenFiles({path}, 2).then(Answer::Ok);
    command.run();
    ASSERT_EQ(command.prompts.messages().size(), 1u);
    EXPECT_EQ(command.prompts.messages().front().text, QStringLiteral("Файл не был найден."));
    EXPECT_EQ(command.prompts.messages().front().icon, MessageIcon::Exclamation);
    EXPECT_EQ(command.host.lastStatus(), kImportNotDoneStatus);
    EXPECT_EQ(command.driverRun(), QString());
    // A file name came back, so its filter index is remembered.
    EXPECT_EQ(command.settings.value(kUserSection, kImportFilterIndexKey), QStringLiteral("2"));
}

TEST(ImportFileDialog, FolderIsNoFile) {
    CommandFixture command;
    // This path exists, but as a folder, so a plain existence check would let it through.
    command.prompts.thenFiles({QDir(command.programFolder).filePath(QStringLiteral("Импорт"))}).then(Answer::Ok);
    command.run();
    EXPECT_EQ(command.prompts.messages().front().text, QStringLiteral("Файл не был найден."));
}

TEST(ImportFileDialog, FolderChosenElsewhereBecomesTheNextStart) {
    CommandFixture command;
    const QString elsewhere = QDir(command.programFolder).filePath(QStringLiteral("Загрузки"));
    writeBytes(elsewhere + QStringLiteral("/kpt.xml"), "<KPT/>");
    command.prompts.thenFiles({elsewhere + QStringLiteral("/kpt.xml")});
    command.run();
    EXPECT_EQ(command.importFolder, elsewhere);

    // The same fixture runs again, so its second request, back(), shows the folder kept from the
    // first run.
    command.prompts.then(ScriptedPrompts::Cancelled{});
    command.run();
    EXPECT_EQ(command.prompts.fileRequests().back().initialFolder, elsewhere);
}

TEST(ImportFileDialog, StartFolderFallsBackToTheImportFolderThenTheProgramFolder) {
    CommandFixture command;
    command.importFolder = QDir(command.programFolder).filePath(QStringLiteral("removed"));
    command.prompts.then(ScriptedPrompts::Cancelled{});
    command.run();
    const QString importFolder = QDir(command.programFolder).filePath(QStringLiteral("Импорт"));
    EXPECT_EQ(command.prompts.fileRequests().back().initialFolder, importFolder);

    ASSERT_TRUE(QDir(importFolder).removeRecursively());
    // Set again so that the second run starts from a missing folder, whatever the first run left
    // here.
    command.importFolder = QDir(command.programFolder).filePath(QStringLiteral("removed"));
    command.prompts.then(ScriptedPrompts::Cancelled{});
    command.run();
    EXPECT_EQ(command.prompts.fileRequests().back().initialFolder, command.programFolder);
}

}  // namespace
}  // namespace veredan::testing
