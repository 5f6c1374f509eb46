/*
 * Checks how a toolbar key becomes a running command: first on a bare CommandDispatcher, then
 * through the buttons of a loaded main window, and last for single commands such as New, the
 * information panel, the update notice and the manual. Most tests put recording lambdas where the
 * real work would be, either as connected commands or as document hooks, and compare the recorded
 * calls. Hooks and openers are set before the fixture's load(), which builds the window with them;
 * commands are connected after it. Messages to the user go to scripted prompts, whose answers are
 * queued before the action that asks.
 */
#include <gtest/gtest.h>

#include <QToolButton>

#include "shell/command_dispatcher.h"
#include "shell/toolbar_layout.h"
#include "shell/user_manual.h"
#include "shell_fixture.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

// Connects a recorder to each key and clears the record before each dispatch, so a key that also
// ran another command would show up as an extra entry. The return values count too: connect() and
// dispatch() report whether the key was accepted.
TEST(CommandDispatch, EveryKeyReachesItsOwnCommandAndNothingElseRuns) {
    CommandDispatcher dispatcher(toolbarCommandKeys());
    QStringList ran;
    for (const QString& key : toolbarCommandKeys()) {
        // The key is captured by value because the loop variable is gone by the time the command
        // runs, while the record is shared by reference.
        EXPECT_TRUE(dispatcher.connect(key, [&ran, key] { ran.append(key); }));
    }
    EXPECT_EQ(toolbarCommandKeys().size(), 19);
    for (const QString& key : toolbarCommandKeys()) {
        ran.clear();
        EXPECT_TRUE(dispatcher.dispatch(key));
        EXPECT_EQ(ran, QStringList{key});
    }
    ran.clear();
    // Letter case matters; separators, hidden buttons without a row and unknown keys run nothing.
    for (const char* key : {"copy", "NEW", "", "RSep", "keyRed", "keyCopyFrom", "keyZip", "keyV", "keyPortal"}) {
        EXPECT_FALSE(dispatcher.dispatch(QString::fromLatin1(key))) << key;
    }
    EXPECT_TRUE(ran.isEmpty());
    // Connecting follows the same rule as dispatching: a key outside the list given to the
    // constructor is refused, and "copy" is not "Copy".
    EXPECT_FALSE(dispatcher.connect("copy", [] {}));
    dispatcher.disconnect("Copy");
    // The key is still a known one, but without a connected command dispatching it answers false.
    EXPECT_FALSE(dispatcher.dispatch("Copy"));
}

// Covers the step from a button to the dispatcher, using the buttons the loaded toolbar really
// shows. The recorders are connected after load(), because that already connects a few commands of
// its own.
TEST(CommandDispatch, ToolbarClicksRunTheirButtonsCommands) {
    testing::ShellFixture fixture;
    MainWindow& window = fixture.load();
    QStringList ran;
    for (const QString& key : toolbarCommandKeys()) {
        window.commands().connect(key, [&ran, key] { ran.append(key); });
    }
    // Every shown button reaches its command by a click.
    for (const QString& key : window.toolbar()->shownButtonKeys()) {
        ran.clear();
        window.toolbar()->button(key)->click();
        EXPECT_EQ(ran, QStringList{key}) << key.toStdString();
    }
    // Hidden buttons passed in by other code run their row's command, if any.
    ran.clear();
    // Four keys go in and two commands come out, in the order of the calls; the two keys without a
    // row are passed over without disturbing the others.
    for (const char* key : {"RAdd", "RDel", "keyRed", "keyCopyFrom"}) window.dispatchToolbarButton(key);
    EXPECT_EQ(ran, QStringList({"RAdd", "RDel"}));
}

// Pins down what the window connects when no document hooks are given. The list comes out in the
// order of toolbarCommandKeys(), so the expected one has to follow that order as well.
TEST(CommandDispatch, CommandsOfSubsystemsNotPluggedInStayUnconnected) {
    testing::ShellFixture fixture;
    MainWindow& window = fixture.load();
    QStringList connected;
    for (const QString& key : toolbarCommandKeys()) {
        if (window.commands().isConnected(key)) connected.append(key);
    }
    EXPECT_EQ(connected, QStringList({"keyUpdate", "keyParameters", "keyPod", "Help"}));
}

TEST(CommandDispatch, NewCreatesTheDocumentWithChangeHandlingSuppressed) {
    testing::ShellFixture fixture;
    // Records the loading flag at the moment of each call, since it is already lowered again when
    // the test could look at it afterwards.
    std::vector<bool> loadingSeen;
    DocumentHooks hooks;
    // The window does not exist yet when the hook is written; it is reached through the fixture at
    // the time of the call.
    hooks.createDocument = [&] { loadingSeen.push_back(fixture.window->documentLoading()); };
    MainWindow& window = fixture.load(hooks);
    ASSERT_EQ(loadingSeen, std::vector<bool>{true});  // the load step's new document
    window.setModified(true);
    window.dispatchToolbarButton("New");
    // The first entry comes from load() and the second from New, so one press creates exactly one
    // document, with the flag raised while it does.
    EXPECT_EQ(loadingSeen, std::vector<bool>({true, true}));
    EXPECT_FALSE(window.documentLoading());
    EXPECT_TRUE(window.isModified());  // the dispatcher asks and changes nothing itself
    EXPECT_TRUE(fixture.prompts.asked().isEmpty());
}

// The button is a toggle: pressing it lays the page out again and then fills the panel, while
// releasing it only lays the page out.
TEST(CommandDispatch, InformationPanelButtonRelaysAndFillsThePanelOnlyWhenPressed) {
    testing::ShellFixture fixture;
    QStringList calls;
    DocumentHooks hooks;
    hooks.relayoutPage = [&] { calls.append("layout"); };
    hooks.showHints = [&](int code) { calls.append(QStringLiteral("hints %1").arg(code)); };
    MainWindow& window = fixture.load(hooks);
    QToolButton* pod = window.toolbar()->button("keyPod");
    ASSERT_FALSE(pod->isChecked());

    // Forgets whatever the hooks were called for during loading, so that the lists below hold the
    // effects of one click each.
    calls.clear();
    pod->click();
    EXPECT_TRUE(window.toolbar()->informationPanelPressed());
    // The order matters: the layout comes first and the hints follow.
    EXPECT_EQ(calls, QStringList({"layout", "hints -2"}));
    calls.clear();
    pod->click();
    EXPECT_FALSE(window.toolbar()->informationPanelPressed());
    EXPECT_EQ(calls, QStringList({"layout"}));
}

TEST(CommandDispatch, UpdateTellsTheUserAndRunsNothing) {
    testing::ShellFixture fixture;
    MainWindow& window = fixture.load();
    // The notice waits for an answer, so one is queued before the command runs.
    fixture.prompts.then(Answer::Ok);
    window.dispatchToolbarButton("keyUpdate");
    ASSERT_EQ(fixture.prompts.messages().size(), 1u);
    // A fragment is compared here, which leaves the rest of the wording free to change.
    EXPECT_TRUE(fixture.prompts.messages()[0].text.contains(QStringLiteral("пакетами системы")));
    EXPECT_EQ(fixture.prompts.messages()[0].icon, MessageIcon::Information);
}

TEST(UserManual, HelpOpensTheManualWithTheProgramsOpener) {
    testing::ShellFixture fixture;
    QList<QUrl> opened;
    // Stands in for the desktop's opener and answers true for success, so no real program is
    // started and the addresses can be checked.
    fixture.openUrls = [&](const QList<QUrl>& urls) {
        opened.append(urls);
        return true;
    };
    // The manual has to be in the home folder before Help is dispatched; otherwise the command
    // would show a message instead of opening it.
    testing::writeBytes(fixture.home.file(kUserManualFileName), "manual");
    MainWindow& window = fixture.load();
    window.commands().dispatch(QStringLiteral("Help"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), fixture.home.file(kUserManualFileName));
    EXPECT_TRUE(fixture.prompts.messages().empty());
}

// Calls openUserManual() directly for its four outcomes: no file, file opened, opener failed, and
// no opener at all. The order of the cases matters, because the first needs the folder without the
// manual and the others need the file written after it.
TEST(UserManual, OpensTheProgramFoldersManualOrSaysWhereItBelongs) {
    testing::TempHome home;
    QList<QUrl> opened;
    const UrlOpener recordOpen = [&](const QUrl& url) {
        opened.append(url);
        return true;
    };
    // Both messages name the same folder and file, so their common part is built once from the
    // temporary folder's path.
    const QString whereItBelongs = QStringLiteral("папке программы: ") + home.path() +
                                   QStringLiteral(" в файле: \"Руководство пользователя.doc\".");

    // The Linux road: the folder and the file, no Start menu, no Explorer.
    testing::ScriptedPrompts missing;
    missing.then(Answer::Ok);
    openUserManual(home.path(), missing, recordOpen);
    // The file is looked for before the opener is called, so a missing manual never reaches it.
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(missing.messages().size(), 1u);
    EXPECT_EQ(missing.messages()[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(missing.messages()[0].text,
              QStringLiteral("Руководство пользователя не найдено. Оно должно находиться в ") + whereItBelongs +
                  QStringLiteral(" Скопируйте файл руководства в эту папку."));

    // The name with its blanks is handed over whole, as a file URL.
    testing::writeBytes(home.file(kUserManualFileName), "manual");
    // No answer is queued, as a manual that opens leaves nothing to tell the user.
    testing::ScriptedPrompts found;
    openUserManual(home.path(), found, recordOpen);
    // The list is shared with the first case, which added nothing to it, so the single entry
    // belongs to this call.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), home.file(kUserManualFileName));
    EXPECT_TRUE(found.messages().empty());

    // An opener that failed has told the user itself: no second message.
    testing::ScriptedPrompts failing;
    openUserManual(home.path(), failing, [](const QUrl&) { return false; });
    EXPECT_TRUE(failing.messages().empty());

    // With a default-constructed opener nobody else can report the failure, so openUserManual()
    // does it itself and names the place where the existing file lies.
    testing::ScriptedPrompts noOpener;
    noOpener.then(Answer::Ok);
    openUserManual(home.path(), noOpener, UrlOpener());
    ASSERT_EQ(noOpener.messages().size(), 1u);
    EXPECT_EQ(noOpener.messages()[0].text,
              QStringLiteral("Не удается открыть Руководство пользователя. Оно находится в ") + whereItBelongs);
}

}  // namespace
}  // namespace veredan
