// In the window: a save writes the plan only into the folder it was opened
// from. A user's own folder (0700) lies in a share everyone may write
// (0777); between the open and Ctrl+S (or while the save runs) another user
// renames it aside and puts a link to a folder of their own under its name,
// or another folder, or nothing. Whatever the user answers, nothing is
// written where the path now leads; the user is told where it leads and
// where the plan the window opened now lies, and may save it there with
// "Сохранить как".

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>
#include <QTemporaryDir>

#include <functional>
#include <utility>

#include "editor_fixture.h"
#include "mounted_stick.h"
#include "shell/document_commands.h"
#include "platform/files/file_replacement.h"
#include "platform/settings_store.h"
#include "support/as_nobody.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// The user of the share who moves the folder: a number without an account.
constexpr uid_t kFolderMover = 61007;

// The system's calls, with a step run once as a save (or the look before it)
// has opened the plan's folder.
class StepAfterFolderOpened final : public FileCalls {
public:
    mutable std::function<void()> onFolder;
    int checkFolder(int folder) const override {
        if (onFolder) std::exchange(onFolder, nullptr)();
        return FileCalls::checkFolder(folder);
    }
};

// Everything in a folder, hidden names and folders too.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A share everyone may write, holding the user's own folder with a plan the
// user saved once; the editor's home beside it.
struct ShareWithUserFolder {
    QTemporaryDir share;
    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
    StepAfterFolderOpened calls;
    AppContext context{home.path(), &settings, &prompts};
    const QString folder = share.path() + QStringLiteral("/иванов");
    const QString plan = folder + QStringLiteral("/План.vrd");
    const QString aside = share.path() + QStringLiteral("/иванов прежняя");
    const QString others = share.path() + QStringLiteral("/чужая");
    QByteArray saved;

    ShareWithUserFolder() {
        context.fileCalls = &calls;
        ::chmod(QFile::encodeName(share.path()).constData(), 0777);
        {
            Editor editor(context);
            editor.activate();
            if (!editor.saveAndClose()) return;
        }
        saved = readBytes(home.file(QStringLiteral("Планы ВРД/План 1.vrd")));
        writeBytes(plan, saved);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }

    // The other user renames the folder aside and, with withLink, puts a
    // link to a folder of their own under its name, or, with withFolder, a
    // folder of their own: "ok", or why not ("skip ..." where no test may
    // act as another user).
    QByteArray moveAside(bool withLink, bool withFolder) const {
        const QByteArray from = QFile::encodeName(folder);
        const QByteArray to = QFile::encodeName(aside);
        const QByteArray own = QFile::encodeName(others);
        return RunAsUser({kFolderMover, kFolderMover, {}, 022}, [&]() -> QByteArray {
            if (::rename(from.constData(), to.constData()) != 0) return "rename refused";
            if (withLink && (::mkdir(own.constData(), 0755) != 0 || ::symlink(own.constData(), from.constData()) != 0))
                return "no link made";
            if (withFolder && ::mkdir(from.constData(), 0755) != 0) return "no folder made";
            return "ok";
        });
    }
};

QString canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }
QString quotedPath(const QString& path) { return QLatin1Char('"') + path + QLatin1Char('"'); }

// The plan opened in the editor's window and a field of it changed, for a save to write it.
bool openedAndChanged(Editor& editor, const QString& plan) {
    editor.activate();
    if (!editor.window->documentCommands()->openFile(plan, false)) return false;
    Editor::type(editor.control(QStringLiteral("ТЛНомер")), QStringLiteral("77"));
    return true;
}

struct FolderSwap {
    const char* what;
    bool withLink;
    bool withFolder;
    bool duringTheSave;  // else between the open and Ctrl+S
};

// The swap made before Ctrl+S, or as the save's write has opened the folder
// (after the check the window makes before any question): the user answering Yes
// to whatever is asked, nothing is written where the path now leads, the
// plan the window opened keeps its bytes, and the user is told where the
// path leads and where that plan lies. "Сохранить как" then saves it there,
// and Ctrl+S after it writes into that folder.
TEST(PlanFolderSwapWindow, NothingIsWrittenWhereThePlansFolderPathNowLeadsAndTheUserIsToldWhereItLies) {
    const FolderSwap swaps[] = {
        {"a link to another user's folder", true, false, false},
        {"another user's folder under its name", false, true, false},
        {"nothing under its name", false, false, false},
        {"a link, put there as the save opened the folder", true, false, true},
    };
    for (const FolderSwap& swap : swaps) {
        SCOPED_TRACE(swap.what);
        ShareWithUserFolder share;
        ASSERT_FALSE(share.saved.isEmpty());
        Editor editor(share.context);
        ASSERT_TRUE(openedAndChanged(editor, share.plan));
        QByteArray moved = "ok";
        if (swap.duringTheSave) share.calls.onFolder = [&] { moved = share.moveAside(swap.withLink, swap.withFolder); };
        else moved = share.moveAside(swap.withLink, swap.withFolder);
        if (moved.startsWith("skip")) GTEST_SKIP() << moved.constData();
        ASSERT_EQ(moved, "ok");

        for (int i = 0; i < 4; ++i) share.prompts.then(Answer::Yes);
        editor.hotKey(Qt::Key_S);
        if (swap.duringTheSave) {
            ASSERT_EQ(moved, "ok");
        }

        ASSERT_EQ(share.prompts.messages().size(), 1u);
        const QString told = share.prompts.messages().front().text;
        EXPECT_TRUE(told.startsWith(QStringLiteral("План не сохранен"))) << told.toStdString();
        EXPECT_TRUE(told.contains(quotedPath(share.folder))) << told.toStdString();
        const QString leadsTo = swap.withLink     ? QStringLiteral("ведет в другую папку: ") + quotedPath(canonical(share.others))
                                : swap.withFolder ? QStringLiteral("теперь стоит другая папка")
                                                  : QStringLiteral("не ведет ни в какую папку");
        EXPECT_TRUE(told.contains(leadsTo)) << told.toStdString();
        const QString movedPlan = canonical(share.aside) + QStringLiteral("/План.vrd");
        EXPECT_TRUE(told.contains(QStringLiteral("лежит в файле ") + quotedPath(movedPlan))) << told.toStdString();
        EXPECT_EQ(share.prompts.messages().front().icon, MessageIcon::Exclamation);
        EXPECT_EQ(editor.window->statusBar()->currentMessage(), QStringLiteral("Файл не сохранен."));
        EXPECT_TRUE(editor.window->isModified());
        // Nothing where the path leads now; the plan the window opened as it was.
        EXPECT_EQ(entriesOf(share.others), QStringList());
        EXPECT_EQ(QFileInfo::exists(share.folder), swap.withLink || swap.withFolder);
        EXPECT_EQ(entriesOf(share.folder), QStringList());
        EXPECT_EQ(readBytes(movedPlan), share.saved);

        // Saved where it lies now with "Сохранить как" (its dialog confirms replacing it), then with Ctrl+S.
        share.prompts = ScriptedPrompts();
        share.prompts.thenFiles({movedPlan});
        ASSERT_TRUE(editor.window->documentCommands()->saveAsCommand())
            << editor.window->statusBar()->currentMessage().toStdString();
        EXPECT_TRUE(readBytes(movedPlan).contains("77"));
        EXPECT_TRUE(share.prompts.allAnswered());
        const QByteArray savedAs = readBytes(movedPlan);
        Editor::type(editor.control(QStringLiteral("ТЛНомер")), QStringLiteral("5"));
        editor.hotKey(Qt::Key_S);
        EXPECT_FALSE(editor.window->isModified()) << editor.window->statusBar()->currentMessage().toStdString();
        EXPECT_NE(readBytes(movedPlan), savedAs);
        EXPECT_EQ(entriesOf(share.others), QStringList());
        EXPECT_EQ(entriesOf(share.folder), QStringList());
        EXPECT_TRUE(share.prompts.messages().empty());
        editor.window->setModified(false);
    }
}

struct WhatStandsAtThePath {
    const char* what;
    // Done by the user after the folder was renamed aside: what the plan's path leads to now. False where the row
    // cannot be made here (only root gives a file to another user).
    std::function<bool(const ShareWithUserFolder&)> make;
    QString ctrlSTold;  // in the box Ctrl+S shows
    QString saveAsAsks;  // in the one question "Сохранить как" asks; "" for none
    QString saveAsTold;  // in the box of a "Сохранить как" that writes nothing; "" where it writes the plan there
};

// The plan's folder renamed aside and another put at its path (a stick plugged
// back is such another folder): Ctrl+S writes nothing and says so, while
// "Сохранить как" to the plan's own path is the user's choice of where it
// leads now. After its usual question (not the file the window opened
// stands there) it writes the plan there, and Ctrl+S then writes
// into that folder's file without a word. What it may not write through or
// into (a link or a named pipe under the name, no folder at all) is told,
// and nothing is written.
TEST(PlanFolderSwapWindow, SaveAsToThePlansOwnPathWritesIntoTheFolderItLeadsToNow) {
    const QString otherFolder = QStringLiteral("теперь стоит другая папка");
    const WhatStandsAtThePath cases[] = {
        {"another folder, empty", [](const ShareWithUserFolder& share) { return QDir().mkdir(share.folder); },
         otherFolder, QString(), QString()},
        {"another folder with a file of the plan's name",
         [](const ShareWithUserFolder& share) {
             if (!QDir().mkdir(share.folder)) return false;
             writeBytes(share.plan, "a file of the plan's name");
             return true;
         },
         otherFolder, QStringLiteral("теперь стоит не тот файл"), QString()},
        {"another folder with another user's file of the plan's name",
         [](const ShareWithUserFolder& share) {
             if (!QDir().mkdir(share.folder)) return false;
             writeBytes(share.plan, "another user's file");
             return ::chown(QFile::encodeName(share.plan).constData(), kFolderMover, kFolderMover) == 0;
         },
         otherFolder, QStringLiteral("теперь стоит не тот файл"), QString()},
        {"another folder, a link under the plan's name",
         [](const ShareWithUserFolder& share) {
             writeBytes(share.others, "the user's own file");
             return QDir().mkdir(share.folder) && QFile::link(share.others, share.plan);
         },
         otherFolder, QString(), QStringLiteral("ссылка на \"")},
        {"another folder, a named pipe under the plan's name",
         [](const ShareWithUserFolder& share) {
             return QDir().mkdir(share.folder) && ::mkfifo(QFile::encodeName(share.plan).constData(), 0600) == 0;
         },
         otherFolder, QString(), QStringLiteral("именованный канал")},
        {"nothing", [](const ShareWithUserFolder&) { return true; }, QStringLiteral("не ведет ни в какую папку"),
         QString(), QStringLiteral("Папка для файла не найдена")},
    };
    for (const WhatStandsAtThePath& c : cases) {
        SCOPED_TRACE(c.what);
        ShareWithUserFolder share;
        ASSERT_FALSE(share.saved.isEmpty());
        Editor editor(share.context);
        ASSERT_TRUE(openedAndChanged(editor, share.plan));
        ASSERT_TRUE(QDir().rename(share.folder, share.aside));
        if (!c.make(share)) {
            EXPECT_NE(::geteuid(), 0u) << "only a row that needs root may be left out";
            editor.window->setModified(false);
            continue;
        }
        const QByteArray standing = QFileInfo(share.plan).isFile() ? readBytes(share.plan) : QByteArray();
        const QString movedPlan = share.aside + QStringLiteral("/План.vrd");
        const QStringList asideBefore = entriesOf(share.aside);
        const QStringList atPathBefore = entriesOf(share.folder);

        share.prompts.then(Answer::Ok);
        editor.hotKey(Qt::Key_S);
        ASSERT_EQ(share.prompts.messages().size(), 1u);
        EXPECT_TRUE(share.prompts.messages().front().text.contains(c.ctrlSTold))
            << share.prompts.messages().front().text.toStdString();
        EXPECT_TRUE(editor.window->isModified());

        share.prompts = ScriptedPrompts();
        share.prompts.thenFiles({share.plan});
        if (!c.saveAsAsks.isEmpty()) share.prompts.then(Answer::Yes);
        if (!c.saveAsTold.isEmpty()) share.prompts.then(Answer::Ok);
        const bool savedAs = editor.window->documentCommands()->saveAsCommand();
        EXPECT_TRUE(share.prompts.allAnswered());
        const std::vector<MessageRequest>& asked = share.prompts.messages();
        ASSERT_EQ(asked.size(), std::size_t(!c.saveAsAsks.isEmpty()) + std::size_t(!c.saveAsTold.isEmpty()));
        if (!c.saveAsAsks.isEmpty()) {
            EXPECT_TRUE(asked.front().text.contains(c.saveAsAsks)) << asked.front().text.toStdString();
            EXPECT_TRUE(asked.front().text.contains(quotedPath(share.plan))) << asked.front().text.toStdString();
        }
        EXPECT_EQ(readBytes(movedPlan), share.saved);
        if (!c.saveAsTold.isEmpty()) {
            EXPECT_FALSE(savedAs);
            EXPECT_TRUE(asked.back().text.contains(c.saveAsTold)) << asked.back().text.toStdString();
            EXPECT_TRUE(editor.window->isModified());
            EXPECT_EQ(QFileInfo(share.plan).isFile() ? readBytes(share.plan) : QByteArray(), standing);
            if (QFileInfo::exists(share.others)) {
                EXPECT_EQ(readBytes(share.others), "the user's own file");
            }
            EXPECT_EQ(entriesOf(share.aside), asideBefore);
            EXPECT_EQ(entriesOf(share.folder), atPathBefore);
            editor.window->setModified(false);
            continue;
        }
        ASSERT_TRUE(savedAs) << editor.window->statusBar()->currentMessage().toStdString();
        EXPECT_TRUE(readBytes(share.plan).contains("77"));
        EXPECT_FALSE(editor.window->isModified());

        // From now on the plan is that folder's file: Ctrl+S writes it there, asking nothing.
        share.prompts = ScriptedPrompts();
        const QByteArray savedAsBytes = readBytes(share.plan);
        Editor::type(editor.control(QStringLiteral("ТЛНомер")), QStringLiteral("5"));
        editor.hotKey(Qt::Key_S);
        EXPECT_FALSE(editor.window->isModified()) << editor.window->statusBar()->currentMessage().toStdString();
        EXPECT_TRUE(share.prompts.messages().empty());
        EXPECT_NE(readBytes(share.plan), savedAsBytes);
        EXPECT_EQ(readBytes(movedPlan), share.saved);
    }
}

// The plan opened from a stick; the stick pulled, with nothing or another
// stick put at its folder's path: Ctrl+S writes nothing, and says that the
// folder the plan was opened from cannot be reached at that path, never that
// the stick was plugged back (the bare folder it was plugged in at tells
// nothing of that).
TEST(PlanFolderSwapWindow, AStickPulledWhileItsPlanIsOpenIsToldOutOfReachAtItsPath) {
    for (const bool anotherPluggedIn : {false, true}) {
        SCOPED_TRACE(anotherPluggedIn ? "another stick plugged in at its path" : "nothing plugged back");
        ShareWithUserFolder share;
        ASSERT_FALSE(share.saved.isEmpty());
        Stick stick;
        Stick another;
        if (const QByteArray refused = stick.plugIn(share.folder); !refused.isEmpty())
            GTEST_SKIP() << refused.constData();
        writeBytes(share.plan, share.saved);
        Editor editor(share.context);
        ASSERT_TRUE(openedAndChanged(editor, share.plan));
        stick.pull();
        if (anotherPluggedIn) {
            ASSERT_EQ(another.plugIn(share.folder), QByteArray());
        }
        const QStringList atPathBefore = entriesOf(share.folder);

        share.prompts.then(Answer::Ok);
        editor.hotKey(Qt::Key_S);

        ASSERT_EQ(share.prompts.messages().size(), 1u);
        EXPECT_EQ(share.prompts.messages().front().text.toStdString(),
                  (QStringLiteral("План не сохранен: до папки, из которой он был открыт, по пути ") +
                   quotedPath(share.folder) +
                   QStringLiteral(" не добраться: диск, флешку или сетевую папку с ней, видимо, отключили, или по "
                                  "этому пути теперь стоит другая папка. Ничего не записано. Сохраните план в "
                                  "нужную папку под нужным именем (\"Сохранить как\")."))
                      .toStdString());
        EXPECT_TRUE(editor.window->isModified());
        EXPECT_EQ(entriesOf(share.folder), atPathBefore);
        editor.window->setModified(false);
    }
}

}  // namespace
}  // namespace veredan::testing
