// A plan in a folder its user may enter and write but not list (mode 0300
// for its owner, 0730 for a member of its group) opens and is saved as the
// window opens and saves it, and the user is told only that it was.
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

namespace veredan {
namespace {

using testing::kNobody;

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
        QTemporaryDir root;
        ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
        const QString folder = root.filePath("Планы");
        const QString plan = folder + "/План 1.vrd";
        ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
        ASSERT_TRUE(QFile::copy(QStringLiteral(VEREDAN_FIXTURES_DIR "/document_all_records.vrd"), plan));
        ASSERT_EQ(::chown(QFile::encodeName(plan).constData(), kNobody, kNobody), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(plan).constData(), 0660), 0);
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), c.folderOwner, kNobody), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);

        const QByteArray seen = testing::RunAsNobody({}, [&] {
            const DocumentDefinition definition = DocumentDefinition::buildBuiltin();
            testing::FakeDocument document{definition};
            RecordingStatusSink status;
            testing::ScriptedPrompts prompts;
            DocumentOpenSettings settings;
            settings.programFolder = root.path();
            const bool opened = openDocumentFile(plan, definition, settings, document, status, prompts).opened;
            const DocumentFileWrite saved = saveDocumentFile(plan, definition, document);
            return QByteArray::number(opened) + '|' + status.texts().join('/').toUtf8() + '|' +
                   prompts.asked().join('/').toUtf8() + '|' + QByteArray::number(saved.ok) + '|' +
                   saved.error.toUtf8() + '|' + saved.warning.toUtf8();
        });
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        if (seen.startsWith("skip ")) GTEST_SKIP() << seen.mid(5).toStdString();
        EXPECT_TRUE(seen.startsWith("1|")) << seen.toStdString();
        EXPECT_TRUE(seen.contains("Файл успешно открыт.|")) << seen.toStdString();
        EXPECT_TRUE(seen.endsWith("||1||")) << "nothing asked, saved, no warning: " << seen.toStdString();
        EXPECT_TRUE(QFile::exists(folder + "/План 1_bak.vrd"));
    }
}

}  // namespace
}  // namespace veredan
