// The text window's file torn by a rewrite in place cut short: the window
// never shows, packs or backs up the torn bytes. Each of its readings and
// writings finishes the rewrite first and tells the user once; a file torn
// beyond repair is left alone, and the window says why.
#include <gtest/gtest.h>

#include <QFile>

#include <functional>

#include "output/text_window/text_editor_window.h"
#include "output/text_window/text_window_fixture.h"
#include "support/torn_rewrite.h"

namespace veredan {
namespace {

using testing::readBytes;
using testing::rewriteFilesBeside;
using testing::TextWindowFixture;
using testing::zipEntries;

const QString kOlderText = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<План>Участок №1</План>\r\n");
const QString kNewerText = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<План>Участок №1, уточненный</План>\r\n<План>Участок №2</План>\r\n");

TEST(TornTextWindowFile, EachUseFinishesTheRewriteFirstOrLeavesTheFileAlone) {
    struct Case {
        const char* name;
        bool openedBeforeTheTear;  // else the window opens the torn file
        bool beyondRepair;
        std::function<void(TextWindowFixture&, const QString& path)> use;
        std::function<void(TextWindowFixture&, const QString& path)> check;
    };
    const Case cases[] = {
        {"the torn file is opened", false, false,
         [](TextWindowFixture& f, const QString& path) { f.window->ОткрытьФайл(path); },
         [](TextWindowFixture& f, const QString&) {
             EXPECT_EQ(f.window->currentText(), kNewerText);
             EXPECT_EQ(f.window->statusText(), QStringLiteral("Файл успешно открыт."));
         }},
        {"the file torn since it was opened is packed", true, false,
         [](TextWindowFixture& f, const QString&) { f.click("keyZip"); },
         [](TextWindowFixture& f, const QString& path) {
             QByteArray packed;
             EXPECT_EQ(zipEntries(f.home.file(QStringLiteral("План 1.zip")), &packed), QStringList({"План 1.xml"}));
             EXPECT_EQ(packed, kNewerText.toUtf8());
             EXPECT_EQ(readBytes(path), kNewerText.toUtf8());
         }},
        {"the file torn since it was opened is saved over", true, false,
         [](TextWindowFixture& f, const QString&) {
             f.window->Text1()->moveCursor(QTextCursor::Start);
             f.window->Text1()->insertPlainText(QStringLiteral(" "));
             f.press(Qt::Key_S, Qt::ControlModifier);
         },
         [](TextWindowFixture& f, const QString& path) {
             EXPECT_FALSE(f.window->isMarkedModified());
             EXPECT_EQ(readBytes(path), (QStringLiteral(" ") + kOlderText).toUtf8());
             // The rewrite was finished before the save. A rewrite's look places no backup (only a backup's
             // record does, which a save of the text window's file, keeping none, never writes): none is made.
             EXPECT_FALSE(QFile::exists(f.home.file(QStringLiteral("План 1_bak.xml"))));
         }},
        {"the file torn beyond repair is opened", false, true,
         [](TextWindowFixture& f, const QString& path) { f.window->ОткрытьФайл(path); },
         [](TextWindowFixture& f, const QString&) {
             EXPECT_EQ(f.window->currentText(), QStringLiteral("Текст на экране"));
             EXPECT_EQ(f.window->statusText(), QStringLiteral("Файл не открыт."));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextWindowFixture f;
        f.open(QStringLiteral("Текст на экране"), false);
        const QString path = f.home.file(QStringLiteral("План 1.xml"));
        if (c.openedBeforeTheTear) {
            testing::writeBytes(path, kOlderText.toUtf8());
            f.window->ОткрытьФайл(path);
        }
        if (c.beyondRepair) {
            testing::tearRewriteBeyondRepair(path, kOlderText.toUtf8(), kNewerText.toUtf8());
        } else {
            testing::tearRewrite(path, kOlderText.toUtf8(), kNewerText.toUtf8());
        }
        const QByteArray torn = readBytes(path);
        f.prompts.then(Answer::Ok);

        c.use(f, path);

        ASSERT_EQ(f.prompts.messages().size(), 1u) << f.prompts.asked().join(" | ").toStdString();
        EXPECT_EQ(f.prompts.messages().front().icon, c.beyondRepair ? MessageIcon::Exclamation : MessageIcon::Information);
        c.check(f, path);
        if (c.beyondRepair) {
            EXPECT_EQ(readBytes(path), torn);
        } else {
            EXPECT_EQ(rewriteFilesBeside(path), QStringList());
        }
    }
}

}  // namespace
}  // namespace veredan
