// In the window: a save writes the plan's file where it lay when the plan was
// opened. A symbolic link put under the plan's name since (before Ctrl+S, or
// while the save runs) is never written through, whatever the user answers:
// the file it leads to keeps its bytes, nothing is made beside it, and every
// try of the save says in a message where the name now leads.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStatusBar>

#include <functional>
#include <utility>

#include "editor_fixture.h"
#include "shell/document_commands.h"
#include "platform/files/file_replacement.h"
#include "platform/settings_store.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// The system's calls, with a step run once as the save takes the plan's lock,
// or as it makes its first new file.
class StepInSave final : public FileCalls {
public:
    mutable std::function<void()> onLock;
    mutable std::function<void()> onCreate;
    int lockFile(int descriptor, int operation, const LockWait& wait) const override {
        if (onLock) std::exchange(onLock, nullptr)();
        return FileCalls::lockFile(descriptor, operation, wait);
    }
    int createNew(const QByteArray& path, mode_t mode, int& descriptor) const override {
        if (onCreate) std::exchange(onCreate, nullptr)();
        return FileCalls::createNew(path, mode, descriptor);
    }
};

// An editor's home whose "План 1" was saved once, beside "План 2", and a
// private folder of the user's (0700) holding a file only the user reads.
struct LinkedPlanHome {
    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
    StepInSave calls;
    AppContext context{home.path(), &settings, &prompts};
    const QString plan = home.file(QStringLiteral("Планы ВРД/План 1.vrd"));
    const QString otherPlan = home.file(QStringLiteral("Планы ВРД/План 2.vrd"));
    const QString movedPlan = home.file(QStringLiteral("Планы ВРД/План 1 отложен.vrd"));
    const QString privateFolder = home.file(QStringLiteral("личное"));
    const QString secret = privateFolder + QStringLiteral("/secret.txt");
    QByteArray saved;

    LinkedPlanHome() {
        context.fileCalls = &calls;
        Editor editor(context);
        editor.activate();
        if (!editor.saveAndClose()) return;
        saved = readBytes(plan);
        writeBytes(otherPlan, "another plan");
        writeBytes(secret, "the user's own secret");
        ::chmod(QFile::encodeName(secret).constData(), 0600);
        ::chmod(QFile::encodeName(privateFolder).constData(), 0700);
    }
    // The plan moved aside and a link to target put under its name, as another user of the folder may.
    void linkUnderPlanName(const QString& target) const {
        ASSERT_TRUE(QFile::rename(plan, movedPlan));
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(plan).constData()), 0);
    }
    QString planFolder() const { return QFileInfo(plan).path(); }
};

QString statusOf(const Editor& editor) { return editor.window->statusBar()->currentMessage(); }

struct LinkCase {
    const char* what;
    QString target;  // what the link names, as it names it
    QString leadsTo;  // where it leads, as the user is told
};

// The link is in place before Ctrl+S: the save writes nothing and asks
// nothing (the changed-file question is never reached), however often it is
// tried; the user answers Yes to whatever would be asked.
TEST(PlanNameLinkWindow, ALinkPutUnderTheNameAfterTheOpenIsToldEachTryAndNeverWrittenThrough) {
    LinkedPlanHome folder;
    ASSERT_FALSE(folder.saved.isEmpty());
    const QString newFile = folder.privateFolder + QStringLiteral("/new.txt");
    const LinkCase cases[] = {
        {"to the user's own private file", folder.secret, folder.secret},
        {"to a file not there yet", newFile, newFile},
        {"to another plan of the folder, by a relative name", QStringLiteral("План 2.vrd"), folder.otherPlan},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        folder.prompts = ScriptedPrompts();
        Editor editor(folder.context);
        editor.activate();
        ASSERT_EQ(editor.planName(), QStringLiteral("План 1"));
        Editor::type(editor.control(QStringLiteral("ТЛНомер")), QStringLiteral("77"));
        folder.linkUnderPlanName(c.target);
        const QStringList privateFiles = filesIn(folder.privateFolder);
        const QStringList planFiles = filesIn(folder.planFolder());

        for (int attempt = 1; attempt <= 2; ++attempt) {
            SCOPED_TRACE(attempt);
            for (int i = 0; i < 4; ++i) folder.prompts.then(Answer::Yes);
            const std::size_t asked = folder.prompts.messages().size();
            editor.hotKey(Qt::Key_S);

            ASSERT_EQ(folder.prompts.messages().size(), asked + 1);
            const MessageRequest& told = folder.prompts.messages()[asked];
            EXPECT_TRUE(told.text.contains(QStringLiteral("ссылка на \"") + c.leadsTo + QStringLiteral("\"")))
                << told.text.toStdString();
            EXPECT_TRUE(told.text.contains(QStringLiteral("План не сохранен"))) << told.text.toStdString();
            EXPECT_EQ(told.icon, MessageIcon::Exclamation);
            EXPECT_EQ(statusOf(editor), QStringLiteral("Файл не сохранен."));
            EXPECT_TRUE(editor.window->isModified());
        }
        EXPECT_EQ(readBytes(folder.secret), "the user's own secret");
        EXPECT_EQ(readBytes(folder.otherPlan), "another plan");
        EXPECT_FALSE(QFileInfo::exists(newFile));
        EXPECT_EQ(filesIn(folder.privateFolder), privateFiles);
        EXPECT_EQ(filesIn(folder.planFolder()), planFiles);
        EXPECT_EQ(QFileInfo(folder.plan).symLinkTarget(), c.leadsTo);
        EXPECT_EQ(readBytes(folder.movedPlan), folder.saved);

        // The name given back to the plan: the save writes it as before.
        ASSERT_TRUE(QFile::remove(folder.plan));
        ASSERT_TRUE(QFile::rename(folder.movedPlan, folder.plan));
        editor.hotKey(Qt::Key_S);
        EXPECT_FALSE(editor.window->isModified());
        EXPECT_TRUE(readBytes(folder.plan).contains("77"));
        folder.saved = readBytes(folder.plan);
        QFile::remove(folder.home.file(QStringLiteral("Планы ВРД/План 1_bak.vrd")));
    }
}

// The link is put under the name while the save runs, after the user said
// Yes to replacing the plan a colleague changed on disk: as the save takes
// the plan's lock, or as it writes its new file. The file the link leads to
// keeps its bytes; the user is told where the name leads (and where the
// content being saved was kept, if anywhere), and told so again on the next
// try.
TEST(PlanNameLinkWindow, ALinkPutUnderTheNameDuringTheSaveIsToldAndNeverWrittenThrough) {
    const struct {
        const char* what;
        std::function<void()> StepInSave::*step;
    } cases[] = {
        {"as the save takes the plan's lock", &StepInSave::onLock},
        {"as the save writes its new file", &StepInSave::onCreate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LinkedPlanHome folder;
        ASSERT_FALSE(folder.saved.isEmpty());
        Editor editor(folder.context);
        editor.activate();
        Editor::type(editor.control(QStringLiteral("ТЛНомер")), QStringLiteral("78"));
        writeBytes(folder.plan, folder.saved + "\r\n");  // a colleague's change: the save asks about it
        folder.calls.*c.step = [&] { folder.linkUnderPlanName(folder.secret); };

        folder.prompts.then(Answer::Yes).then(Answer::Yes).then(Answer::Yes);
        editor.hotKey(Qt::Key_S);

        const std::vector<MessageRequest>& messages = folder.prompts.messages();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_TRUE(messages[0].text.contains(QStringLiteral("изменен на диске"))) << messages[0].text.toStdString();
        const QString told = messages[1].text;
        EXPECT_TRUE(told.contains(QStringLiteral("ссылка на \"") + folder.secret + QStringLiteral("\"")))
            << told.toStdString();
        EXPECT_EQ(readBytes(folder.secret), "the user's own secret");
        EXPECT_EQ(filesIn(folder.privateFolder), QStringList{QStringLiteral("secret.txt")});
        EXPECT_EQ(readBytes(folder.movedPlan), folder.saved + "\r\n");
        EXPECT_TRUE(editor.window->isModified());
        // Where the content being saved was kept beside the plan, it is named, and holds it.
        const QStringList kept = filesIn(folder.planFolder()).filter(QRegularExpression(QStringLiteral("^План 1_.*_")));
        for (const QString& name : kept) {
            EXPECT_TRUE(told.contains(name)) << told.toStdString();
            EXPECT_TRUE(readBytes(folder.planFolder() + QLatin1Char('/') + name).contains("78"));
        }

        // Tried again: told again.
        folder.prompts.then(Answer::Yes);
        editor.hotKey(Qt::Key_S);
        ASSERT_EQ(messages.size(), 3u);
        EXPECT_TRUE(messages[2].text.contains(QStringLiteral("ссылка на \"") + folder.secret + QStringLiteral("\"")))
            << messages[2].text.toStdString();
        EXPECT_EQ(readBytes(folder.secret), "the user's own secret");
        editor.window->setModified(false);
    }
}

// A plan the user opened through a link (a name of the plans folder leading
// to the office's plan): the link is followed then, once, and every save
// writes the file it led to, the link staying as it is.
TEST(PlanNameLinkWindow, APlanOpenedThroughALinkIsSavedIntoTheFileItLedTo) {
    LinkedPlanHome folder;
    ASSERT_FALSE(folder.saved.isEmpty());
    const QString office = folder.home.file(QStringLiteral("отдел/План отдела.vrd"));
    writeBytes(office, folder.saved);
    const QString opened = folder.home.file(QStringLiteral("Планы ВРД/Ссылка.vrd"));
    ASSERT_EQ(::symlink(QFile::encodeName(office).constData(), QFile::encodeName(opened).constData()), 0);
    Editor editor(folder.context);
    editor.activate();
    ASSERT_TRUE(editor.window->documentCommands()->openFile(opened, false));
    for (const QString& number : {QStringLiteral("81"), QStringLiteral("82")}) {
        Editor::type(editor.control(QStringLiteral("ТЛНомер")), number);
        editor.hotKey(Qt::Key_S);
        EXPECT_FALSE(editor.window->isModified()) << statusOf(editor).toStdString();
        EXPECT_TRUE(readBytes(office).contains(number.toLatin1()));
        EXPECT_EQ(QFileInfo(opened).symLinkTarget(), office);
    }
    EXPECT_TRUE(folder.prompts.messages().empty());
}

}  // namespace
}  // namespace veredan::testing
