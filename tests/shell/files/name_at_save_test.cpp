#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/settings_store.h"
#include "platform/user_names.h"
#include "shell/document_commands.h"
#include "shell/editor_fixture.h"
#include "shell/files/name_at_save.h"
#include "shell/mounted_stick.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

// The plan's file as the window opened it: the office's plan, 0660 of its group.
UnderPlanName openedPlan() {
    UnderPlanName plan;
    plan.kind = StandingKind::RegularFile;
    plan.identity = {7, 1000};
    plan.owner = 61001;
    plan.group = 61000;
    plan.rights = 0660;
    plan.size = 5000;
    plan.modifiedNanoseconds = 1'700'000'000'000'000'000;
    plan.ownerName = QStringLiteral("ivanov");
    return plan;
}

// The table of what may stand under the plan's name at its save, each with
// how the save goes on and what its question or box must say.
TEST(NameAtSave, EachThingUnderThePlansNameIsWrittenAskedAboutOrRefusedAsTheTableSays) {
    const QString path = QStringLiteral("/office/План 1.vrd");
    const QString backup = QStringLiteral("/office/План 1_bak.vrd");
    // Where «Да» puts what stands on disk: the backup the save was given.
    const QString toBackup = "переносится в резервную копию \"" + backup + "\".";
    // Nothing tells the plan saved anew from another file: the text says both may be.
    const QString notTheOpenedFile = QStringLiteral(
        "теперь стоит не тот файл, который это окно открыло или сохранило в последний раз: это может быть этот же "
        "план, заново сохраненный другим окном программы или другой программой, или другой файл.");
    const auto with = [](auto change) {
        UnderPlanName there = openedPlan();
        change(there);
        return there;
    };
    const auto anotherFile = [](UnderPlanName& there) {
        there.identity = {7, 2000};
        there.modifiedNanoseconds += 3'600'000'000'000;
    };
    const auto standing = [&](StandingKind kind) {
        return with([&](UnderPlanName& there) {
            anotherFile(there);
            there.kind = kind;
            there.ownerName = QStringLiteral("petrov");
        });
    };
    const struct {
        const char* what;
        UnderPlanName now;
        StandingCase standing;
        NameAtSave how;
        QStringList told;  // each stands in the question or the box
    } cases[] = {
        {"nothing: the plan's file removed", UnderPlanName(), StandingCase::Nothing, NameAtSave::Write, {}},
        {"the file the window opened", openedPlan(), StandingCase::OpenedFile, NameAtSave::Write, {}},
        {"that file rewritten in place", with([](UnderPlanName& there) { there.size = 6000; }),
         StandingCase::OpenedFileChanged, NameAtSave::AskFirst,
         {"изменен на диске", path, "\"Да\" - содержимое файла на диске " + toBackup}},
        {"that file touched alone", with([](UnderPlanName& there) { there.modifiedNanoseconds += 1; }),
         StandingCase::OpenedFileChanged, NameAtSave::AskFirst, {"изменен на диске", toBackup}},
        {"another file of the plan's owner, group and rights (the plan saved anew by rename, or another plan)",
         with(anotherFile), StandingCase::OtherFileOfPlansRights, NameAtSave::AskFirst,
         {notTheOpenedFile, "Его владелец ivanov", "размер 5000 байт",
          "\"Да\" - файл заменяется, его содержимое " + toBackup, "\"Нет\" - план не сохраняется"}},
        {"another file of another owner",
         with([&](UnderPlanName& there) {
             anotherFile(there);
             there.owner = 61004;
             there.ownerName = QStringLiteral("sidorov");
             there.size = 123;
         }),
         StandingCase::OtherFile, NameAtSave::AskFirst,
         {notTheOpenedFile, "sidorov", "123 байт", toBackup, "\"Нет\" - план не сохраняется"}},
        {"another file of the plan's owner with other rights",
         with([&](UnderPlanName& there) {
             anotherFile(there);
             there.rights = 0644;
         }),
         StandingCase::OtherFile, NameAtSave::AskFirst, {"другой файл", "ivanov"}},
        {"another owner's file under the opened file's freed number",
         with([&](UnderPlanName& there) {
             there.owner = 61004;
             there.size = 20;
         }),
         StandingCase::OtherFile, NameAtSave::AskFirst, {"другой файл"}},
        {"another file of another group",
         with([&](UnderPlanName& there) {
             anotherFile(there);
             there.group = 100;
         }),
         StandingCase::OtherFile, NameAtSave::AskFirst, {"другой файл"}},
        {"another user's file the sticky folder keeps from this user",
         with([&](UnderPlanName& there) {
             anotherFile(there);
             there.owner = 61004;
             there.ownerName = QStringLiteral("sidorov");
             there.keptFromUser = true;
         }),
         StandingCase::OtherFile, NameAtSave::Refused,
         {"План не сохранен", "другой файл", "sidorov", "только владельцу файла или папки", "Сохранить как"}},
        {"a link",
         with([&](UnderPlanName& there) {
             there.kind = StandingKind::Link;
             there.linkTarget = QStringLiteral("/home/petrov/private.txt");
         }),
         StandingCase::NotAFile, NameAtSave::Refused, {"ссылка на \"/home/petrov/private.txt\"", "План не сохранен"}},
        {"a folder", standing(StandingKind::Folder), StandingCase::NotAFile, NameAtSave::Refused,
         {"План не сохранен", "папка", "petrov", path}},
        {"a FIFO", standing(StandingKind::Fifo), StandingCase::NotAFile, NameAtSave::Refused,
         {"План не сохранен", "именованный канал (FIFO)", "petrov"}},
        {"a socket", standing(StandingKind::Socket), StandingCase::NotAFile, NameAtSave::Refused,
         {"План не сохранен", "сокет", "petrov"}},
        {"a device", standing(StandingKind::Device), StandingCase::NotAFile, NameAtSave::Refused,
         {"План не сохранен", "устройство", "petrov"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const NameAtSaveDecision decided = DecideNameAtSave(c.now, openedPlan(), path, backup);
        EXPECT_EQ(decided.standing, c.standing);
        EXPECT_EQ(decided.how, c.how);
        EXPECT_EQ(decided.text.isEmpty(), c.how == NameAtSave::Write) << decided.text.toStdString();
        for (const QString& part : c.told) EXPECT_TRUE(decided.text.contains(part)) << decided.text.toStdString();
    }
}

// The file the window opened is known by its device and number together
// with its birth, or where the file system keeps none (FUSE, sshfs, ramfs,
// older NFS) with its content untouched since: its owner, group and rights
// changed since (chown, chgrp, chmod by its owner or an admin) leave it the
// plan, saved without a word; a file born later under the freed number, or
// one of another owner and another content there, is another file.
TEST(NameAtSave, TheOpenedFileIsKnownByItsNumberAndBirthWhateverItsRightsBecame) {
    const auto born = [](qint64 at) {
        UnderPlanName plan = openedPlan();
        plan.bornNanoseconds = at;
        return plan;
    };
    const auto changed = [](UnderPlanName there, auto change) {
        change(there);
        return there;
    };
    const auto newRights = [](UnderPlanName& there) {
        there.rights = 0664;
        there.group = 100;
    };
    const struct {
        const char* what;
        UnderPlanName opened;
        UnderPlanName now;
        StandingCase standing;
    } cases[] = {
        {"its rights and group changed, births kept", born(5), changed(born(5), newRights), StandingCase::OpenedFile},
        {"its rights and group changed, no births kept", openedPlan(), changed(openedPlan(), newRights),
         StandingCase::OpenedFile},
        {"its owner changed by an admin, births kept", born(5),
         changed(born(5), [](UnderPlanName& there) { there.owner = 61004; }), StandingCase::OpenedFile},
        {"its rights and its content changed", born(5),
         changed(born(5), [&](UnderPlanName& there) {
             newRights(there);
             there.size = 10;
         }),
         StandingCase::OpenedFileChanged},
        {"another file of the plan's rights, born later under its number", born(5), born(9),
         StandingCase::OtherFileOfPlansRights},
        {"another file of other rights, born later under its number", born(5), changed(born(9), newRights),
         StandingCase::OtherFile},
        {"another owner's file under its number, no births kept", openedPlan(),
         changed(openedPlan(),
                 [](UnderPlanName& there) {
                     there.owner = 61004;
                     there.size = 20;
                 }),
         StandingCase::OtherFile},
        {"its owner changed by an admin, no births kept", openedPlan(),
         changed(openedPlan(), [](UnderPlanName& there) { there.owner = 61004; }), StandingCase::OpenedFile},
        {"its owner, group and rights changed, no births kept", openedPlan(),
         changed(openedPlan(),
                 [&](UnderPlanName& there) {
                     newRights(there);
                     there.owner = 61004;
                 }),
         StandingCase::OpenedFile},
        {"its birth kept at the open only, its owner changed", born(5),
         changed(openedPlan(), [](UnderPlanName& there) { there.owner = 61004; }), StandingCase::OpenedFile},
        {"its content rewritten in place, no births kept", openedPlan(),
         changed(openedPlan(), [](UnderPlanName& there) { there.modifiedNanoseconds += 1; }),
         StandingCase::OpenedFileChanged},
        {"another owner's file of the same size under its number later, no births kept", openedPlan(),
         changed(openedPlan(),
                 [](UnderPlanName& there) {
                     there.owner = 61004;
                     there.modifiedNanoseconds += 60'000'000'000;
                 }),
         StandingCase::OtherFile},
        {"another owner's file of the same size and time, born later", born(5),
         changed(born(9), [](UnderPlanName& there) { there.owner = 61004; }), StandingCase::OtherFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ClassifyUnderPlanName(c.now, c.opened), c.standing);
        const NameAtSaveDecision decided = DecideNameAtSave(c.now, c.opened, "/office/План 1.vrd", QString());
        EXPECT_EQ(decided.how == NameAtSave::Write, c.standing == StandingCase::OpenedFile);
        // Changed on disk only where it is the opened file; another file is told as another file.
        EXPECT_EQ(decided.text.contains("изменен на диске"), c.standing == StandingCase::OpenedFileChanged);
        EXPECT_EQ(decided.text.contains("другой файл"), c.standing == StandingCase::OtherFile ||
                                                            c.standing == StandingCase::OtherFileOfPlansRights);
    }
}

// After a wait for another's save that landed meanwhile, the file the window
// opened, rewritten in place, is asked about as that save's; a new file under
// the name, of the plan's rights or not, as another file. Either question
// names the backup what stood there goes to.
TEST(NameAtSave, AfterAWaitTheOpenedFileRewrittenIsAskedAboutAsTheSaveThatLandedAndANewFileAsAnother) {
    const QString path = QStringLiteral("/office/План 1.vrd");
    const QString backup = QStringLiteral("/office/План 1_bak_petrov.vrd");
    UnderPlanName rewritten = openedPlan();
    rewritten.size += 10;
    UnderPlanName renamed = openedPlan();
    renamed.identity = {7, 3000};
    UnderPlanName others = renamed;
    others.owner = 61004;
    const struct {
        const char* what;
        UnderPlanName now;
        bool landedSave;
    } cases[] = {
        {"the opened file rewritten in place", rewritten, true},
        {"a new file of the plan's rights", renamed, false},
        {"a new file of another owner", others, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = DecideNameAtSave(c.now, openedPlan(), path, backup, true).text;
        EXPECT_EQ(text.contains("только что сохранило"), c.landedSave) << text.toStdString();
        EXPECT_EQ(text.contains("другой файл"), !c.landedSave) << text.toStdString();
        EXPECT_TRUE(text.contains("переносится в резервную копию \"" + backup + "\".")) << text.toStdString();
    }
}

// What lstat shows under a name, never following a link.
TEST(NameAtSave, WhatStandsUnderANameIsLookedAtNotFollowed) {
    testing::TempHome home;
    const auto name = [&](const char* file) { return home.file(QString::fromUtf8(file)); };
    testing::writeBytes(name("plan.vrd"), "plan");
    ASSERT_TRUE(QDir(home.path()).mkdir("folder"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(name("fifo")).constData(), 0660), 0);
    ASSERT_EQ(::symlink("plan.vrd", QFile::encodeName(name("link")).constData()), 0);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(name("socket"));
    ASSERT_LT(size_t(socketPath.size()), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const struct {
        const char* file;
        StandingKind kind;
    } cases[] = {{"missing", StandingKind::Nothing},   {"plan.vrd", StandingKind::RegularFile},
                 {"folder", StandingKind::Folder},     {"fifo", StandingKind::Fifo},
                 {"link", StandingKind::Link},         {"socket", StandingKind::Socket}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(UnderPlanName::at(name(c.file)).kind, c.kind);
    }
    EXPECT_EQ(UnderPlanName::at(name("link")).linkTarget, name("plan.vrd"));
    // The same file looked at twice is the same, its birth too; chmod leaves it so.
    const UnderPlanName plan = UnderPlanName::at(name("plan.vrd"));
    ASSERT_EQ(::chmod(QFile::encodeName(name("plan.vrd")).constData(), 0604), 0);
    const UnderPlanName again = UnderPlanName::at(name("plan.vrd"));
    EXPECT_EQ(again.rights, 0604u);
    EXPECT_EQ(again.bornNanoseconds, plan.bornNanoseconds);
    EXPECT_EQ(ClassifyUnderPlanName(again, plan), StandingCase::OpenedFile);
    EXPECT_EQ(UnderPlanName::at("/dev/null").kind, StandingKind::Device);
    ::close(listening);
}

// An editor's home, and beside it a folder (a stick, where one may be
// plugged in) holding a plan the user saved once.
struct PlanInAFolder {
    QTemporaryDir place;
    testing::TempHome home;
    MemorySettingsStore settings;
    testing::ScriptedPrompts prompts;
    AppContext context{home.path(), &settings, &prompts};
    const QString folder = QFileInfo(place.path()).canonicalFilePath() + QStringLiteral("/флешка");
    const QString plan = folder + QStringLiteral("/План.vrd");
    QByteArray saved;

    PlanInAFolder() {
        QDir().mkpath(folder);
        testing::Editor editor(context);
        editor.activate();
        if (editor.saveAndClose()) saved = testing::readBytes(home.file(QStringLiteral("Планы ВРД/План 1.vrd")));
    }
};

// A new file of these bytes under the name (made beside it, then renamed
// over it: never the number of the file it replaces), with the given time of
// change where one is given.
void putNewFile(const QString& path, const QByteArray& bytes, const std::optional<struct timespec>& modified) {
    const QString made = QFileInfo(path).path() + QStringLiteral("/.новый");
    testing::writeBytes(made, bytes);
    if (modified) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, *modified};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(made).constData(), times, 0), 0);
    }
    ASSERT_EQ(std::rename(QFile::encodeName(made).constData(), QFile::encodeName(path).constData()), 0);
}

enum class Put { Nothing, RewrittenInPlace, AnotherFile, SameBytesAnew, AnotherStick, SameStickBack };
enum class Told { Nothing, ChangedOnDisk, OtherFile, FolderOutOfReach };

struct UnderTheName {
    const char* what;
    Put put;
    Told atSave;    // at Ctrl+S
    Told atSaveAs;  // at "Сохранить как" onto the plan's own path
};

// What the window shows about what stands under the plan's name at a save:
// the exact question, or the box's beginning. A question names the shared
// backup beside the plan (none stands there yet) as where «Да» puts what
// stands on disk.
QString expectedText(Told told, const QString& plan) {
    const QString quoted = QLatin1Char('"') + plan + QLatin1Char('"');
    const QString backup = QLatin1Char('"') + QFileInfo(plan).path() + QStringLiteral("/План_bak.vrd\"");
    if (told == Told::ChangedOnDisk)
        return "Файл " + quoted + " изменен на диске после того, как план был открыт или сохранен (другим окном " +
               "или другой программой).\nЗаменить его этим планом?\n\"Да\" - содержимое файла на диске " +
               "переносится в резервную копию " + backup + ".";
    if (told == Told::FolderOutOfReach) return QStringLiteral("План не сохранен: до папки, из которой он был открыт");
    struct stat there {};
    ::lstat(QFile::encodeName(plan).constData(), &there);
    const QFileInfo file(plan);
    return "Под именем " + quoted + " теперь стоит не тот файл, который это окно открыло или сохранило в " +
           "последний раз: это может быть этот же план, заново сохраненный другим окном программы или другой " +
           "программой, или другой файл. Его владелец " + UserNameOf(there.st_uid) + ", изменен " +
           file.lastModified().toString("dd.MM.yyyy HH:mm:ss") + ", размер " + QString::number(file.size()) +
           " байт.\nЗаменить этот файл планом этого окна?\n\"Да\" - файл заменяется, его содержимое переносится " +
           "в резервную копию " + backup + ".\n\"Нет\" - план не сохраняется.";
}

// The plan opened in the window and changed, then what the row puts under
// its name, then Ctrl+S or "Сохранить как" onto its own path: the one
// question (or box) the row expects, its text exact, and after «Нет» (or
// «ОК») nothing written; without a question, the plan written.
void saveWithUnderTheName(const UnderTheName& c, bool saveAs) {
    SCOPED_TRACE(std::string(c.what) + (saveAs ? ", «Сохранить как»" : ", Ctrl+S"));
    PlanInAFolder at;
    ASSERT_FALSE(at.saved.isEmpty());
    testing::Stick stick;
    testing::Stick another;
    const bool onStick = c.put == Put::AnotherStick || c.put == Put::SameStickBack;
    if (onStick) {
        if (const QByteArray refused = stick.plugIn(at.folder); !refused.isEmpty()) GTEST_SKIP() << refused.constData();
    }
    testing::writeBytes(at.plan, at.saved);
    struct stat opened {};
    ASSERT_EQ(::stat(QFile::encodeName(at.plan).constData(), &opened), 0);
    testing::Editor editor(at.context);
    editor.activate();
    ASSERT_TRUE(editor.window->documentCommands()->openFile(at.plan, false));
    testing::Editor::type(editor.control(QStringLiteral("ТЛНомер")), QStringLiteral("77"));
    ASSERT_TRUE(at.prompts.messages().empty()) << at.prompts.messages().front().text.toStdString();

    if (onStick) {
        stick.pull();
        ASSERT_EQ(another.plugIn(at.folder), QByteArray());
    }
    switch (c.put) {
    case Put::Nothing: break;
    case Put::RewrittenInPlace: testing::writeBytes(at.plan, at.saved + "\r\n"); break;
    case Put::AnotherFile: putNewFile(at.plan, "another plan of that name", std::nullopt); break;
    case Put::AnotherStick: testing::writeBytes(at.plan, "another stick's plan of that name"); break;
    case Put::SameBytesAnew:
    case Put::SameStickBack: putNewFile(at.plan, at.saved, opened.st_mtim); break;
    }
    const QByteArray standing = testing::readBytes(at.plan);
    const QStringList filesBefore = testing::filesIn(at.folder);
    const Told told = saveAs ? c.atSaveAs : c.atSave;
    const QString expected = told == Told::Nothing ? QString() : expectedText(told, at.plan);

    if (saveAs) at.prompts.thenFiles({at.plan});
    if (told != Told::Nothing) at.prompts.then(told == Told::FolderOutOfReach ? Answer::Ok : Answer::No);
    if (saveAs) editor.window->documentCommands()->saveAsCommand();
    else editor.hotKey(Qt::Key_S);

    EXPECT_TRUE(at.prompts.allAnswered());
    const std::vector<MessageRequest>& messages = at.prompts.messages();
    if (told == Told::Nothing) {
        EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
        EXPECT_FALSE(editor.window->isModified());
        EXPECT_NE(testing::readBytes(at.plan), standing);
        return;
    }
    ASSERT_EQ(messages.size(), 1u);
    if (told == Told::FolderOutOfReach) {
        EXPECT_TRUE(messages[0].text.startsWith(expected)) << messages[0].text.toStdString();
        EXPECT_EQ(messages[0].buttons, MessageButtons::Ok);
    } else {
        EXPECT_EQ(messages[0].text.toStdString(), expected.toStdString());
        EXPECT_EQ(messages[0].buttons, MessageButtons::YesNo);
    }
    EXPECT_EQ(testing::readBytes(at.plan), standing);
    EXPECT_EQ(testing::filesIn(at.folder), filesBefore);
    EXPECT_TRUE(editor.window->isModified());
    EXPECT_EQ(editor.window->statusBar()->currentMessage(), QStringLiteral("Файл не сохранен."));
    editor.window->setModified(false);
}

// What stands under the plan's name at Ctrl+S and at "Сохранить как" onto
// the plan's own path chooses the question: "changed on disk" only where it
// is the file the window opened (its device, number and birth), its content
// changed since; any other file under the name, whatever its rights and
// bytes (the plan removed and another written there, or the plan's own
// bytes put back as a new file), is told as not the file the window opened
// or saved (the plan saved anew or another file: nothing tells which), whose
// it is and the backup its content goes to.
TEST(NameAtSave, TheQuestionAtASaveSaysChangedOnDiskOnlyOfTheFileTheWindowOpened) {
    const UnderTheName cases[] = {
        {"the window's own plan, unchanged", Put::Nothing, Told::Nothing, Told::Nothing},
        {"its own plan changed on disk", Put::RewrittenInPlace, Told::ChangedOnDisk, Told::ChangedOnDisk},
        {"another file of the same name, of the plan's rights", Put::AnotherFile, Told::OtherFile, Told::OtherFile},
        {"the same bytes and time put back as a new file", Put::SameBytesAnew, Told::OtherFile, Told::OtherFile},
    };
    for (const UnderTheName& c : cases)
        for (const bool saveAs : {false, true}) saveWithUnderTheName(c, saveAs);
}

// A stick pulled and another plugged in at its folder's path, holding a plan
// of the same name, or the same stick plugged back with the plan unchanged
// (a new file system, the same bytes and time): Ctrl+S writes nothing into
// that folder and says the plan's folder is out of reach there, while
// "Сохранить как" onto that path asks about another file, never about the
// plan changed on disk.
TEST(NameAtSave, AFileOnAnotherStickAtThePlansPathIsAskedAboutAsAnotherFile) {
    const UnderTheName cases[] = {
        {"another stick with a plan of the same name", Put::AnotherStick, Told::FolderOutOfReach, Told::OtherFile},
        {"the same stick back, the plan unchanged", Put::SameStickBack, Told::FolderOutOfReach, Told::OtherFile},
    };
    for (const UnderTheName& c : cases)
        for (const bool saveAs : {false, true}) saveWithUnderTheName(c, saveAs);
}

}  // namespace
}  // namespace veredan
