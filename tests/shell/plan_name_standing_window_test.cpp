// In the window: what stands under the plan's name at Ctrl+S, put there
// since the plan was opened, decides the save. A folder, a FIFO or a socket
// is never written over, whatever the user answers, and the user is told in
// a box what stands there; another file is written over only after a
// question that says whose it is and that its content stays as the backup.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStatusBar>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>

#include "editor_fixture.h"
#include "shell/document_commands.h"
#include "office_folder.h"
#include "platform/files/access_list_rights.h"
#include "platform/files/file_replacement.h"
#include "platform/settings_store.h"
#include "platform/user_names.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// An editor's home whose "План 1" was saved once.
struct SavedPlanHome {
    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
    AppContext context{home.path(), &settings, &prompts};
    const QString plan = home.file(QStringLiteral("Планы ВРД/План 1.vrd"));
    QByteArray saved;

    SavedPlanHome() {
        Editor editor(context);
        editor.activate();
        if (editor.saveAndClose()) saved = readBytes(plan);
    }
    QString planFolder() const { return QFileInfo(plan).path(); }
};

QString statusLineOf(const Editor& editor) { return editor.window->statusBar()->currentMessage(); }

void makeSocket(const QString& path) {
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    ASSERT_LT(size_t(name.size()), sizeof address.sun_path);
    std::copy(name.begin(), name.end(), address.sun_path);
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(listening);
}

constexpr uid_t kAnotherOwner = 61004;

enum class Put { Folder, Fifo, Socket, AnotherOwnersFile, ThePlanSavedByAnotherWindow };

struct WhatIsPut {
    const char* what;
    Put put;
    QString told;  // stands in the first message
};

// The plan's file taken away and something else put under its name, by its
// owner (the plan's own bytes and rights for the plan saved anew).
void putUnderName(Put put, const QString& plan, const QByteArray& planBytes) {
    const QByteArray name = QFile::encodeName(plan);
    struct stat opened {};
    ASSERT_EQ(::stat(name.constData(), &opened), 0);
    ASSERT_EQ(::unlink(name.constData()), 0);
    switch (put) {
    case Put::Folder: ASSERT_EQ(::mkdir(name.constData(), 0770), 0); break;
    case Put::Fifo: ASSERT_EQ(::mkfifo(name.constData(), 0660), 0); break;
    case Put::Socket: makeSocket(plan); break;
    case Put::AnotherOwnersFile:
        writeBytes(plan, "another owner's file");
        ASSERT_EQ(::chown(name.constData(), kAnotherOwner, kAnotherOwner), 0);
        ASSERT_EQ(::chmod(name.constData(), 0644), 0);
        return;
    case Put::ThePlanSavedByAnotherWindow:
        writeBytes(plan, planBytes + "\r\n");
        ASSERT_EQ(::chown(name.constData(), opened.st_uid, opened.st_gid), 0);
        ASSERT_EQ(::chmod(name.constData(), opened.st_mode & 07777), 0);
        return;
    }
    ASSERT_EQ(::lchown(name.constData(), kAnotherOwner, kAnotherOwner), 0);
}

// Each thing under the name × «Да» and «Нет» to whatever is asked: a folder,
// a FIFO or a socket stays, told in one box however the user answers, the
// plan unsaved; another owner's file, or the plan saved anew by another
// window (a file the window did not open, whatever its rights), is asked
// about as another file, written over after «Да» (its content the backup,
// named in the question) and left after «Нет».
TEST(PlanNameStandingWindow, WhatStandsUnderTheNameIsRefusedOrAskedAboutAsItIs) {
    const WhatIsPut cases[] = {
        {"a folder", Put::Folder, QStringLiteral("папка")},
        {"a FIFO", Put::Fifo, QStringLiteral("именованный канал (FIFO)")},
        {"a socket", Put::Socket, QStringLiteral("сокет")},
        {"another owner's file", Put::AnotherOwnersFile, QStringLiteral("другой файл")},
        {"the plan saved by another window", Put::ThePlanSavedByAnotherWindow, QStringLiteral("другой файл")},
    };
    for (const WhatIsPut& c : cases) {
        for (const Answer answer : {Answer::Yes, Answer::No}) {
            SCOPED_TRACE(std::string(c.what) + (answer == Answer::Yes ? ", «Да»" : ", «Нет»"));
            SavedPlanHome folder;
            ASSERT_FALSE(folder.saved.isEmpty());
            const QString backup = backupPathFor(folder.plan);
            QFile::remove(backup);
            Editor editor(folder.context);
            editor.activate();
            ASSERT_EQ(editor.planName(), QStringLiteral("План 1"));
            Editor::type(editor.control(QStringLiteral("ТЛНомер")), QStringLiteral("77"));
            putUnderName(c.put, folder.plan, folder.saved);
            const QByteArray putBytes = c.put == Put::AnotherOwnersFile || c.put == Put::ThePlanSavedByAnotherWindow
                                            ? readBytes(folder.plan)
                                            : QByteArray();
            const QStringList filesBefore = filesIn(folder.planFolder());

            for (int i = 0; i < 4; ++i) folder.prompts.then(answer);
            editor.hotKey(Qt::Key_S);

            const std::vector<MessageRequest>& messages = folder.prompts.messages();
            ASSERT_GE(messages.size(), 1u);
            EXPECT_TRUE(messages[0].text.contains(c.told)) << messages[0].text.toStdString();
            EXPECT_EQ(messages[0].icon, MessageIcon::Exclamation);
            const bool asked = c.put == Put::AnotherOwnersFile || c.put == Put::ThePlanSavedByAnotherWindow;
            EXPECT_EQ(messages[0].buttons, asked ? MessageButtons::YesNo : MessageButtons::Ok);
            const struct stat there = OfficeFolder::statOf(folder.plan);
            if (!asked) {
                EXPECT_EQ(messages.size(), 1u);
                EXPECT_TRUE(messages[0].text.contains(QDir::toNativeSeparators(folder.plan)));
                EXPECT_TRUE(messages[0].text.contains(UserNameOf(kAnotherOwner)));
                EXPECT_EQ(there.st_mode & S_IFMT, c.put == Put::Folder ? S_IFDIR
                                                  : c.put == Put::Fifo ? S_IFIFO
                                                                       : S_IFSOCK);
                EXPECT_EQ(there.st_uid, kAnotherOwner);
                EXPECT_EQ(filesIn(folder.planFolder()), filesBefore);
                EXPECT_TRUE(editor.window->isModified());
                EXPECT_EQ(statusLineOf(editor), QStringLiteral("Файл не сохранен."));
                continue;
            }
            EXPECT_TRUE(messages[0].text.contains(QDir::toNativeSeparators(backup))) << messages[0].text.toStdString();
            if (c.put == Put::AnotherOwnersFile) {
                EXPECT_TRUE(messages[0].text.contains(UserNameOf(kAnotherOwner))) << messages[0].text.toStdString();
            }
            if (answer == Answer::No) {
                EXPECT_EQ(readBytes(folder.plan), putBytes);
                EXPECT_FALSE(QFileInfo::exists(backup));
                EXPECT_TRUE(editor.window->isModified());
                continue;
            }
            EXPECT_FALSE(editor.window->isModified()) << statusLineOf(editor).toStdString();
            EXPECT_TRUE(readBytes(folder.plan).contains("77"));
            EXPECT_EQ(readBytes(backup), putBytes);
        }
    }
}

// A 2770 office folder: the plan's owner puts a FIFO under the plan's name
// between a colleague's open and its Ctrl+S, and the colleague answers «Да»
// to every question, twice: the FIFO still stands, and each Ctrl+S tells
// the colleague so in a box.
TEST(PlanNameStandingWindow, AFifoTheOwnerPutUnderTheNameOfAGroupFoldersPlanStays) {
    SavedPlanHome home;
    ASSERT_FALSE(home.saved.isEmpty());
    const OfficeFolder office(02770, kFourthUser);
    writeBytes(office.plan(), home.saved);
    OfficeFolder::setOwnerAndMode(office.plan(), kColleagues[0], kOfficeGroup, 0660);
    Editor editor(home.context);
    editor.activate();
    ASSERT_TRUE(editor.window->documentCommands()->openFile(office.plan(), false));
    Editor::type(editor.control(QStringLiteral("ТЛНомер")), QStringLiteral("79"));
    const QByteArray name = QFile::encodeName(office.plan());
    ASSERT_EQ(::unlink(name.constData()), 0);
    ASSERT_EQ(::mkfifo(name.constData(), 0660), 0);
    OfficeFolder::setOwnerAndMode(office.plan(), kColleagues[0], kOfficeGroup, 0660);
    const QStringList filesBefore = office.files();

    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const std::size_t asked = home.prompts.messages().size();
        for (int i = 0; i < 4; ++i) home.prompts.then(Answer::Yes);
        editor.hotKey(Qt::Key_S);

        ASSERT_EQ(home.prompts.messages().size(), asked + 1);
        const MessageRequest& told = home.prompts.messages()[asked];
        EXPECT_TRUE(told.text.contains(QStringLiteral("именованный канал (FIFO)"))) << told.text.toStdString();
        EXPECT_EQ(told.buttons, MessageButtons::Ok);
        EXPECT_TRUE(S_ISFIFO(OfficeFolder::statOf(office.plan()).st_mode));
        EXPECT_EQ(office.files(), filesBefore);
        EXPECT_TRUE(editor.window->isModified());
    }
    editor.window->setModified(false);
}

// The plan's own rights, as it was opened, no list among them.
struct PlanRights {
    const char* what;
    uid_t owner;
    mode_t mode;
};

// A 2770 office folder: between the open of a colleague's plan and Ctrl+S
// another user's file of other rights (0644, its own group, an access list
// that lets a third user write it) is put under the plan's name, and the
// user answers «Да». The plan written there has the rights of the plan the
// window opened, not the other file's: that file's readers and the user its
// list names do not gain the plan, the office keeps what it had; and the
// other file's content is the backup. The next Ctrl+S writes unasked.
TEST(PlanNameStandingWindow, AnotherUsersFileReplacedAfterYesGivesThePlanTheOpenedPlansRights) {
    const PlanRights cases[] = {
        {"a colleague's 0640 plan", kColleagues[0], 0640},
        {"a colleague's 0660 plan", kColleagues[1], 0660},
        {"the saver's own 0600 plan", ::geteuid(), 0600},
    };
    for (const PlanRights& c : cases) {
        SCOPED_TRACE(c.what);
        SavedPlanHome home;
        ASSERT_FALSE(home.saved.isEmpty());
        const OfficeFolder office(02770, kFourthUser);
        writeBytes(office.plan(), home.saved);
        OfficeFolder::setOwnerAndMode(office.plan(), c.owner, kOfficeGroup, c.mode);
        Editor editor(home.context);
        editor.activate();
        ASSERT_TRUE(editor.window->documentCommands()->openFile(office.plan(), false));
        Editor::type(editor.control(QStringLiteral("ТЛНомер")), QStringLiteral("81"));

        const QByteArray name = QFile::encodeName(office.plan());
        ASSERT_EQ(::unlink(name.constData()), 0);
        writeBytes(office.plan(), "another user's file");
        OfficeFolder::setOwnerAndMode(office.plan(), kAnotherOwner, kAnotherOwner, 0644);
        using Tag = AccessListEntry;
        const QByteArray list = AccessListValue({{Tag::Owner, 6, ~0u},
                                                 {Tag::User, 6, kColleagues[2]},
                                                 {Tag::OwningGroup, 4, ~0u},
                                                 {Tag::Mask, 6, ~0u},
                                                 {Tag::Others, 4, ~0u}});
        const bool listed =
            ::setxattr(name.constData(), kAccessListAttribute, list.constData(), size_t(list.size()), 0) == 0;

        for (int i = 0; i < 4; ++i) home.prompts.then(Answer::Yes);
        editor.hotKey(Qt::Key_S);

        ASSERT_FALSE(editor.window->isModified()) << statusLineOf(editor).toStdString();
        EXPECT_TRUE(home.prompts.messages()[0].text.contains(QStringLiteral("другой файл")));
        EXPECT_TRUE(readBytes(office.plan()).contains("81"));
        EXPECT_EQ(readBytes(backupPathFor(office.plan())), QByteArray("another user's file"));
        const struct stat written = OfficeFolder::statOf(office.plan());
        EXPECT_EQ(written.st_uid, c.owner);
        EXPECT_EQ(written.st_gid, kOfficeGroup);
        EXPECT_EQ(written.st_mode & 07777, c.mode);
        if (listed) {
            char value[64];
            errno = 0;
            EXPECT_LT(::getxattr(name.constData(), kAccessListAttribute, value, sizeof value), 0);
            EXPECT_EQ(errno, ENODATA);
        }

        const std::size_t asked = home.prompts.messages().size();
        Editor::type(editor.control(QStringLiteral("ТЛНомер")), QStringLiteral("82"));
        editor.hotKey(Qt::Key_S);
        EXPECT_FALSE(editor.window->isModified()) << statusLineOf(editor).toStdString();
        EXPECT_EQ(home.prompts.messages().size(), asked);
        EXPECT_TRUE(readBytes(office.plan()).contains("82"));
        EXPECT_EQ(OfficeFolder::statOf(office.plan()).st_mode & 07777, c.mode);
    }
}

}  // namespace
}  // namespace veredan::testing
