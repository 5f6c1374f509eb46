// A plan in a folder its user may enter and write but not list (mode 0300
// for its owner, 0730 for a member of its group) opens and is saved as the
// window opens and saves it, and the user is told only that it was. One in a
// folder the user may not enter is neither, and the user is told which folder.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "document/document_definition.h"
#include "fake_document.h"
#include "platform/status_sink.h"
#include "shell/files/document_file.h"
#include "support/as_nobody.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::kNobody;

// The plan opened and then saved under each name given, as the window does, by the user nobody in a child process
// that answers the boxes it expects with Ok: "<opened>|<statuses>|<asked>" and "|<saved>|<error>|<warning>" for each
// save, or "skip <why>".
QByteArray openedAndSavedAsNobody(const QString& programFolder, const QString& plan, const QStringList& savedAs,
                                  int boxesExpected = 0) {
    return testing::RunAsNobody({}, [&] {
        const DocumentDefinition definition = DocumentDefinition::buildBuiltin();
        testing::FakeDocument document{definition};
        RecordingStatusSink status;
        testing::ScriptedPrompts prompts;
        for (int box = 0; box < boxesExpected; ++box) prompts.then(Answer::Ok);
        DocumentOpenSettings settings;
        settings.programFolder = programFolder;
        const bool opened = openDocumentFile(plan, definition, settings, document, status, prompts).opened;
        QByteArray seen = QByteArray::number(opened) + '|' + status.texts().join('/').toUtf8() + '|' +
                          prompts.asked().join('/').toUtf8();
        for (const QString& path : savedAs) {
            const DocumentFileWrite saved = saveDocumentFile(path, definition, document);
            seen += '|' + QByteArray::number(saved.ok) + '|' + saved.error.toUtf8() + '|' + saved.warning.toUtf8();
        }
        return seen;
    });
}

// A folder beside the tests' own, with the plan of the tests' fixtures.
struct PlanFolder {
    QTemporaryDir root;
    const QString folder = root.filePath("Планы");
    const QString plan = folder + "/План 1.vrd";

    PlanFolder() {
        ::chmod(QFile::encodeName(root.path()).constData(), 0755);
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
        QFile::copy(QStringLiteral(VEREDAN_FIXTURES_DIR "/document_all_records.vrd"), plan);
    }
    static bool setOwnerAndMode(const QString& path, uid_t owner, mode_t mode) {
        const QByteArray name = QFile::encodeName(path);
        return ::chown(name.constData(), owner, kNobody) == 0 && ::chmod(name.constData(), mode) == 0;
    }
};

TEST(UnlistedPlanFolder, APlanOpensAndIsSavedWithNothingButSuccessTold) {
    const struct {
        const char* what;
        uid_t folderOwner;
        mode_t folderMode;
    } cases[] = {
        {"the user's own folder of mode 0300", kNobody, 0300},
        {"the group's folder of mode 0730", 0, 0730},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlanFolder plans;
        ASSERT_TRUE(PlanFolder::setOwnerAndMode(plans.plan, kNobody, 0660));
        ASSERT_TRUE(PlanFolder::setOwnerAndMode(plans.folder, c.folderOwner, c.folderMode));

        const QByteArray seen = openedAndSavedAsNobody(plans.root.path(), plans.plan, {plans.plan});
        ::chmod(QFile::encodeName(plans.folder).constData(), 0700);
        if (seen.startsWith("skip ")) GTEST_SKIP() << seen.mid(5).toStdString();
        EXPECT_TRUE(seen.startsWith("1|")) << seen.toStdString();
        EXPECT_TRUE(seen.contains("Файл успешно открыт.|")) << seen.toStdString();
        EXPECT_TRUE(seen.endsWith("||1||")) << "nothing asked, saved, no warning: " << seen.toStdString();
        EXPECT_TRUE(QFile::exists(plans.folder + "/План 1_bak.vrd"));
    }
}

// A plan the user may read and write (as a named entry of its access list
// lets one user) in a folder the user may not enter, or under one: the open
// and the saves, the plan's and one under a new name, tell which folder
// cannot be opened, not that the file is missing nor that it may not be
// written, and write nothing.
TEST(UnlistedPlanFolder, AFolderTheUserMayNotEnterIsNamedAtTheOpenAndTheSave) {
    for (const bool above : {false, true}) {
        SCOPED_TRACE(above ? "a folder above the plan's" : "the plan's folder");
        PlanFolder plans;
        const QString closed = above ? plans.root.path() : plans.folder;
        ASSERT_TRUE(PlanFolder::setOwnerAndMode(plans.plan, 0, 0666));
        ASSERT_TRUE(PlanFolder::setOwnerAndMode(plans.folder, 0, above ? 0777 : 0700));
        ASSERT_TRUE(PlanFolder::setOwnerAndMode(plans.root.path(), 0, above ? 0700 : 0755));
        const QByteArray before = testing::readBytes(plans.plan);

        const QString newName = plans.folder + "/План 2.vrd";
        const QByteArray seen = openedAndSavedAsNobody(plans.root.path(), plans.plan, {plans.plan, newName}, 1);
        ::chmod(QFile::encodeName(plans.root.path()).constData(), 0755);
        if (seen.startsWith("skip ")) GTEST_SKIP() << seen.mid(5).toStdString();
        const QByteArray reason = "Нет доступа к папке \"" + closed.toUtf8() + "\": ее нельзя открыть. ";
        const QByteArray ask = "попросите владельца папки или администратора открыть вам доступ к ней.";
        const QByteArray saveRefused = "|0|" + reason + "Сохраните план в другую папку или " + ask + '|';
        EXPECT_EQ(seen.toStdString(),
                  ("0|Открытие файла: " + plans.plan.toUtf8() + "/Файл не открыт.|" + reason + "Чтобы открыть план, " +
                   ask + saveRefused + saveRefused)
                      .toStdString());
        EXPECT_EQ(testing::readBytes(plans.plan), before);
        EXPECT_FALSE(QFile::exists(newName));
    }
}

}  // namespace
}  // namespace veredan
