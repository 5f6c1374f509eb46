// A value list that the window could not read as it built its pages (another
// editor held it that long) is not written back by the plan's save: its
// items are not in the window's lists, and the file keeps them.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>

#include <fcntl.h>
#include <sys/file.h>

#include "document/value_list_files.h"
#include "editor_fixture.h"
#include "platform/files/unique_descriptor.h"
#include "platform/settings_store.h"
#include "support/program_file_bytes.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// The window's calls, with a short wait for a lock another holds.
class ShortLockWait final : public FileCalls {
public:
    qint64 lockWaitMilliseconds() const override { return 10; }
};

TEST(UnreadListsWindow, AListHeldByAnotherWhileThePagesWereBuiltIsNotWrittenBackBySave) {
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held while the pages were built" : "read");
        TempHome home;
        MemorySettingsStore settings;
        ScriptedPrompts prompts;
        ShortLockWait files;
        AppContext context{home.path(), &settings, &prompts};
        context.fileCalls = &files;
        const QString list = fieldListFilePath(home.path());
        const QByteArray items = municipalityList({"Первый район", "Второй район"});
        writeBytes(list, items);
        UniqueDescriptor other(::open(QFile::encodeName(list).constData(), O_RDONLY | O_CLOEXEC));
        if (held) {
            ASSERT_EQ(::flock(other.get(), LOCK_EX), 0);
            // The list that could not be read is told once, as the pages are built.
            answerOk(prompts);
        }
        Editor editor(context);
        editor.activate();
        other.reset();

        auto* number = qobject_cast<QLineEdit*>(editor.control(QStringLiteral("ТЛНомер")));
        ASSERT_NE(number, nullptr);
        Editor::type(number, QStringLiteral("12"));
        Editor::press(editor.document->pages().tabStrip(), Qt::Key_S, Qt::ControlModifier);

        ASSERT_TRUE(QFile::exists(home.file(kPlansFolder) + "/План 1.vrd")) << "the plan was saved";
        EXPECT_EQ(readBytes(list), items);
        // A list read is written back with the bytes it holds, which a save leaves as they are: no backup either way.
        EXPECT_FALSE(QFile::exists(home.file("listvrd_bak.txt")));
        EXPECT_TRUE(prompts.allAnswered());
        if (held) {
            EXPECT_TRUE(prompts.asked().value(0).contains(QStringLiteral("listvrd.txt")))
                << prompts.asked().join('\n').toStdString();
        }
    }
}

}  // namespace
}  // namespace veredan::testing
