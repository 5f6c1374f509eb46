/*
 * Runs the program's start with real windows and files in throw-away folders: the splash, the
 * desktop registration, the updater copy, a first start on an empty folder, a start with a plan
 * given, and the main window's load step. The start tests pass startUp an AppContext built from a
 * temporary home, a settings store and scripted prompts, then check the returned window and what
 * is left on disk. By the time startUp returns, the plan has been opened or given up, so answers
 * and callbacks for anything that happens during the open are set up before the call. The context
 * holds addresses, so the objects behind it must outlive the window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTimer>

#include "platform/settings_store.h"
#include "platform/status_sink.h"
#include "shell/desktop_integration.h"
#include "shell/document_commands.h"
#include "shell/files/busy_folder.h"
#include "shell/files/plan_lock.h"
#include "shell/main_window.h"
#include "shell/splash_window.h"
#include "shell/startup.h"
#include "shell_fixture.h"
#include "support/case_names.h"
#include "support/shown_progress_dialog.h"
#include "support/window_lock_wait.h"

namespace veredan {
namespace {

// Every file and folder under a folder, relative to it, sorted.
QStringList entriesUnder(const QString& folder) {
    // A nested file is listed together with its folders: a/b.txt gives "a" and "a/b.txt". Tests
    // compare the whole list, so one stray entry fails them.
    QStringList entries;
    // Hidden is asked for by name, or a dot file left behind would go unnoticed.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) entries.append(QDir(folder).relativeFilePath(it.next()));
    // QDirIterator promises no order, so without the sort the list comparisons would depend on the
    // file system.
    entries.sort();
    return entries;
}

// Sets HOME to a throw-away folder, so that anything written under it shows.
class TempUserHome {
public:
    // Both members are ready before the body runs, so the old value is read before HOME is
    // overwritten. The variable belongs to the whole process, so code run while this object lives
    // sees the temporary folder.
    TempUserHome() : m_old(qgetenv("HOME")) { qputenv("HOME", m_dir.path().toUtf8()); }
    // The body runs before m_dir is destroyed, so HOME is put back before the temporary folder is
    // removed.
    ~TempUserHome() { qputenv("HOME", m_old); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

TEST(Splash, ShowsTheVersionAndClosesWhenItsTimerFires) {
    SplashWindow splash;
    const auto* version = splash.findChild<QLabel*>("lblVersion");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), QStringLiteral("Версия 4.12.8"));
    EXPECT_EQ(splash.findChild<QLabel*>("Label1")->text(), QStringLiteral("Градостроительный план"));
    EXPECT_EQ(splash.findChild<QLabel*>("Label1")->font().pointSize(), 17);
    EXPECT_EQ(splash.findChild<QLabel*>("Метка1")->text(),
              QStringLiteral("Программа для создания градостроительного плана"));
    EXPECT_EQ(splash.closeTimer()->interval(), 1000);

    // exec() returns only when the splash has closed itself; a guard ends a hung wait.
    bool guardFired = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        // reject() makes exec() return Rejected, so a splash that does not close itself fails the
        // checks below instead of blocking the whole run.
        guardFired = true;
        splash.reject();
    });
    // Thirty times the splash's own 1000 ms, so a slow machine does not set the guard off by
    // mistake.
    guard.start(30000);
    EXPECT_EQ(splash.exec(), QDialog::Accepted);
    EXPECT_FALSE(guardFired);
    EXPECT_FALSE(splash.isVisible());
}

TEST(Splash, ClosesAtOnceOnAKeyOrAClick) {
    {
        SplashWindow splash;
        splash.show();
        EXPECT_TRUE(splash.grab().save(testing::artifactPath("splash.png")));
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        // sendEvent delivers the key before it returns, so the splash can be checked at once
        // without running an event loop, and its timer has no chance to close it first.
        QApplication::sendEvent(&splash, &key);
        EXPECT_FALSE(splash.isVisible());
        EXPECT_EQ(splash.result(), QDialog::Accepted);
    }
    {
        SplashWindow splash;
        splash.show();
        // The press goes to a child of the splash, not to the splash itself: a click that lands on
        // the frame covering the window has to close it too.
        QWidget* frame = splash.findChild<QWidget*>("Frame1");
        ASSERT_NE(frame, nullptr);
        QMouseEvent click(QEvent::MouseButtonPress, QPointF(3, 3), frame->mapToGlobal(QPointF(3, 3)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame, &click);
        EXPECT_FALSE(splash.isVisible());
    }
}

TEST(DesktopRegistration, PointsTheVrdTypeAtTheRunningProgram) {
    QTemporaryDir data;
    // The path has a space in it, so the Exec check below also covers the quoting of the program
    // path.
    registerDocumentType(data.path(), "/opt/my apps/veredan");
    const QString entry = QString::fromUtf8(testing::readBytes(data.filePath(kDesktopEntryFile)));
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    // The line breaks on both sides make the match a whole line; a key that merely ends in "Name"
    // would not satisfy it.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nName=Вередан: Градостроительный план\n")));
    EXPECT_TRUE(entry.contains("\nExec=\"/opt/my apps/veredan\" %f\n")) << entry.toStdString();
    EXPECT_TRUE(entry.contains("\nMimeType=application/x-veredan-vrd;\n"));
    const QString mime = QString::fromUtf8(testing::readBytes(data.filePath(kMimePackageFile)));
    EXPECT_TRUE(mime.contains("<mime-type type=\"application/x-veredan-vrd\">"));
    EXPECT_TRUE(mime.contains("<glob pattern=\"*.vrd\"/>"));
    EXPECT_TRUE(mime.contains(QStringLiteral("<comment>Вередан: Градостроительный план</comment>")));

    // Started from another place, the association follows the program.
    registerDocumentType(data.path(), "/home/u/bin/veredan");
    EXPECT_TRUE(QString::fromUtf8(testing::readBytes(data.filePath(kDesktopEntryFile)))
                    .contains("\nExec=\"/home/u/bin/veredan\" %f\n"));
}

TEST(DesktopRegistration, QuotesTheProgramPathAndIgnoresFailures) {
    // Behind the C++ escaping the input is /a b/ve"r$e`d\an%x. The double quote, dollar sign,
    // backtick and backslash each gain a backslash, the percent sign is doubled, and the space
    // stays as it is because the whole argument is put in quotes.
    EXPECT_EQ(desktopExecArgument("/a b/ve\"r$e`d\\an%x"), "\"/a b/ve\\\"r\\$e\\`d\\\\an%%x\"");

    // A data folder that cannot hold the files: nothing happens, nothing throws.
    QTemporaryDir root;
    // A plain file where the data folder should be makes creating subfolders fail whatever rights
    // the user has; a read-only folder would not stop a run as root.
    testing::writeBytes(root.filePath("data"), "a file, not a folder");
    registerDocumentType(root.filePath("data"), "/usr/bin/veredan");
    EXPECT_EQ(entriesUnder(root.path()), QStringList{"data"});
}

TEST(Updater, IsCopiedFromTheStagingFolderOnlyWhenThere) {
    // Empty bytes stand for a file that is absent, before the call as well as after it. The last
    // row therefore expects that no Update.exe appears out of nothing.
    const struct {
        bool stagingFolder;
        QByteArray staged;  // empty: no staged file
        QByteArray before;  // empty: no copy in the program folder yet
        QByteArray after;
    } cases[] = {
        {true, "new", "old", "new"},
        {true, "new", "", "new"},
        {true, "", "old", "old"},   // staging folder without the file
        {false, "", "old", "old"},  // no staging folder
        {false, "", "", ""},
    };
    for (const auto& c : cases) {
        QTemporaryDir program;
        if (c.stagingFolder) QDir(program.path()).mkdir("WinSys");
        if (!c.staged.isEmpty()) testing::writeBytes(program.filePath("WinSys/Update.exe"), c.staged);
        if (!c.before.isEmpty()) testing::writeBytes(program.filePath("Update.exe"), c.before);
        copyUpdater(program.path());
        EXPECT_EQ(testing::readBytes(program.filePath("Update.exe")), c.after);
        // Contents alone can't tell a missing file from an empty one, so existence is checked
        // separately.
        EXPECT_EQ(QFileInfo::exists(program.filePath("Update.exe")), !c.after.isEmpty());
        // A leftover under the .part name would mean that a copy was begun and not finished or
        // tidied away.
        EXPECT_FALSE(QFileInfo::exists(program.filePath("Update.exe.part")));
    }
}

TEST(StartUp, OnAnEmptyProgramFolderCreatesOnlyTheWorkingFoldersSettingsAndDesktopEntries) {
    TempUserHome userHome;
    testing::TempHome home;
    // The folders behind these two variables are listed whole below, so the test needs both
    // variables set and nothing in the folders beyond what a start itself writes.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    testing::ScriptedPrompts prompts;
    int splashShown = 0;
    {
        // The store is declared before the window, so at the end of this scope the window goes
        // first, while its settings pointer is still valid, and the store after it. Both are gone
        // before the folders are listed.
        IniSettingsStore settings;
        const AppContext context{home.path(), &settings, &prompts};
        // The splash is passed in as a callback, so the test counts its showings without opening a
        // real one and waiting for its timer.
        const auto window = startUp(context, [&] { ++splashShown; });
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isLoaded());
        EXPECT_TRUE(window->isVisible());
        // The load step has created the new plan "План 1", unchanged.
        EXPECT_EQ(window->windowTitle(), QStringLiteral("План 1 - Вередан: Градостроительный план 4.12.8"));
        EXPECT_FALSE(window->isModified());
        EXPECT_FALSE(window->documentLoading());

        const RememberedFolders& folders = window->rememberedFolders();
        EXPECT_EQ(folders.sOpenPath, home.path() + QStringLiteral("/Планы ВРД"));
        EXPECT_EQ(folders.sOpenRisPath, home.path() + QStringLiteral("/Растры"));
        EXPECT_EQ(folders.sImpPath, home.path() + QStringLiteral("/Импорт"));
        EXPECT_EQ(folders.sExpPath, home.path() + QStringLiteral("/Экспорт"));
        EXPECT_EQ(folders.sTmpPath, home.path() + QStringLiteral("/Шаблоны ВРД"));
        EXPECT_EQ(folders.sOpenXMLPath, home.path() + QStringLiteral("/Экспорт"));
        EXPECT_EQ(folders.sTxtLineW, QStringLiteral("0,25"));
        settings.setValue(kUserSection, "probe", "1");  // the settings file is written when the store goes
    }
    EXPECT_EQ(splashShown, 1);
    // The list is exact in both directions. "Шаблоны ВРД" is remembered as the templates path
    // above but is not created by the start, while "Документы ВРД" is created though it is none of
    // the remembered paths checked here.
    EXPECT_EQ(entriesUnder(home.path()),
              QStringList({QStringLiteral("Документы ВРД"), QStringLiteral("Импорт"), QStringLiteral("Планы ВРД"),
                           QStringLiteral("Растры"), QStringLiteral("Экспорт")}));
    EXPECT_EQ(entriesUnder(data), QStringList({"applications", "applications/veredan.desktop", "mime",
                                               "mime/packages", "mime/packages/veredan-vrd.xml"}));
    const QStringList configEntries = entriesUnder(config);
    // An assertion that ends the test, since the next line indexes the list. Just the ending of
    // the name is checked there.
    ASSERT_EQ(configEntries.size(), 1);
    EXPECT_TRUE(configEntries[0].endsWith(".ini"));
    // HOME stays empty because settings and desktop entries go to the XDG folders; anything
    // written straight under the user's home would show up here.
    EXPECT_TRUE(entriesUnder(userHome.path()).isEmpty());
    EXPECT_TRUE(QString::fromUtf8(testing::readBytes(data + "/" + kDesktopEntryFile))
                    .contains("Exec=\"" + QCoreApplication::applicationFilePath() + "\" %f"));
}

// The plan files of a start: "План 1" of the plans folder, which the first
// activation opens when no plan is given, and another plan elsewhere.
struct StartPlans {
    // The body runs after all members are initialized, so home and given can be used here.
    // QFile::copy does not create folders, hence the two mkpath calls. Both plans are copies of
    // one fixture, so the tests tell them apart by file path and title, not by content.
    StartPlans() {
        const QString fixture = QStringLiteral(VEREDAN_FIXTURES_DIR "/document_all_records.vrd");
        QDir().mkpath(home.file(kPlansFolder));
        QDir().mkpath(home.file("Мои планы"));
        EXPECT_TRUE(QFile::copy(fixture, home.file(kPlansFolder + "/План 1.vrd")));
        EXPECT_TRUE(QFile::copy(fixture, given));
    }
    // The order of these members matters: given is computed from home, and context takes home's
    // path and the addresses of settings and prompts. Moving home below either of them would use
    // it before it is constructed.
    TempUserHome userHome;
    testing::TempHome home;
    const QString given = home.file("Мои планы/Участок 7.vrd");
    testing::ScriptedPrompts prompts;
    MemorySettingsStore settings;
    const AppContext context{home.path(), &settings, &prompts};
};

// Titles are compared whole with this tail, so a match also shows that the plan carries no
// "(только для чтения)" mark.
const QString kTitleTail = QStringLiteral(" - Вередан: Градостроительный план 4.12.8");

TEST(StartUp, OpensThePlanItWasStartedWithInPlaceOfPlanOne) {
    StartPlans plans;
    const auto window = startUp(plans.context, {}, plans.given);
    EXPECT_EQ(window->documentCommands()->documentFile(), plans.given);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Участок 7") + kTitleTail);
    EXPECT_FALSE(window->isModified());
    EXPECT_FALSE(window->documentLoading());
    // The first activation opens "План 1" when no plan was given. Sending the event by hand makes
    // sure an activation happens, and the given plan must still be the open one after it.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window.get(), &activate);
    EXPECT_EQ(window->documentCommands()->documentFile(), plans.given);
    EXPECT_TRUE(plans.prompts.messages().empty());
}

// The system's calls of a window whose open waits for the folder's guard at most that long.
class GuardBoundCalls final : public FileCalls {
public:
    explicit GuardBoundCalls(qint64 bound) : m_bound(bound) {}
    // The bound is in milliseconds. With 0 the wait for a held guard runs out at once, which lets
    // a test reach the read-only outcome without delay.
    qint64 lockWaitMilliseconds() const override { return m_bound; }

private:
    qint64 m_bound;
};

// Counts the main window's paints.
class WindowPaints final : public QObject {
public:
    // A filter on the application sees events for every widget of this thread, so it can be
    // installed before startUp has created the window whose paints it counts.
    WindowPaints() { qApp->installEventFilter(this); }
    ~WindowPaints() override { qApp->removeEventFilter(this); }
    WindowPaints(const WindowPaints&) = delete;
    WindowPaints& operator=(const WindowPaints&) = delete;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The cast keeps out paints of child widgets and of the progress window; those would raise
        // the count even if the main window itself stayed blank.
        if (event->type() == QEvent::Paint && qobject_cast<MainWindow*>(watched)) ++count;
        // Returning false lets the event go on to its widget. Returning true would swallow the
        // paints this class is meant to count.
        return false;
    }
    int count = 0;
};

// The window started with a plan whose folder's guard another editor holds
// (a share that stalls): its thread never waits through that hold. While the
// guard is held the window is painted and the open's progress window shows
// (its show is told through the window's own event loop); Escape there gives
// the open up, and the guard let go there opens the plan locked. Held all
// through the open's bound, the plan opens read-only, told, and «Открыть»
// once the guard is free opens it for editing, locked.
enum class AtTheWait { Escape, GuardLetGo, HeldThroughTheBound };
struct GuardWaitCase {
    // CaseName turns this text into the test's name, so it must differ between cases.
    const char* what;
    AtTheWait at;
};
class StartedOnAGuardedPlan : public ::testing::TestWithParam<GuardWaitCase> {};

TEST_P(StartedOnAGuardedPlan, TheWindowIsLiveWhileTheOpenWaitsForItsFoldersGuard) {
    const GuardWaitCase& c = GetParam();
    StartPlans plans;
    // A wait outlasts the progress window's coming on any machine, but where the bound is to run out.
    const GuardBoundCalls calls(c.at == AtTheWait::HeldThroughTheBound ? 0 : 10000);
    // plans.context is const, so a copy takes the file calls. The copy holds just the address of
    // calls, which is declared before the window and so outlives it.
    AppContext context = plans.context;
    context.fileCalls = &calls;
    // The guard has to be held before startUp begins, or the open would find it free and there
    // would be no wait to observe.
    testing::ChangingEditor changing(plans.given);
    const WindowPaints paints;
    // -1 means the wait's window has not been seen yet. The callback tests for it so as to act
    // once, and if the window never comes the value fails the "greater than 0" check below.
    int paintsAtShow = -1;
    // The wait's own progress window, told by its label: the read after it shows one of its own where it
    // outlasts its delay (a loaded machine).
    const QString waitLabel = QStringLiteral("Ожидание: другое окно программы меняет блокировку плана...");
    // This runs inside startUp, while the open is still waiting, and is the one place where the
    // test can act during the wait. It passes over other progress windows by their label, notes
    // the paints so far, then either gives up the open or frees the guard so that it can go on.
    testing::ProgressDialogShows shows([&] {
        QProgressDialog* dialog = testing::shownProgressDialog();
        if (!dialog || dialog->labelText() != waitLabel || paintsAtShow >= 0) return;
        paintsAtShow = paints.count;
        if (c.at == AtTheWait::Escape) testing::pressEscape(dialog);
        else changing.letGo();
    });
    // The message comes up inside startUp, so its answer must be queued before the call.
    if (c.at == AtTheWait::HeldThroughTheBound) plans.prompts.then(Answer::Ok);  // told it opens read-only

    const auto window = startUp(context, {}, plans.given);

    const QString lock = PlanLockPath(plans.given);
    // Read straight after the start, before any branch opens the plan again, so it shows the lock
    // that the start itself left. It is used in the case where the guard was let go.
    const std::optional<PlanLockOwner> holder = ParsePlanLockText(testing::readBytes(lock));
    EXPECT_TRUE(plans.prompts.allAnswered());
    if (c.at == AtTheWait::HeldThroughTheBound) {
        // With a bound of 0 the open gives up waiting before a progress window is due, so none
        // with this label may have been shown.
        EXPECT_EQ(shows.countLabelled(waitLabel), 0);
        ASSERT_EQ(plans.prompts.messages().size(), 1u);
        EXPECT_TRUE(plans.prompts.messages()[0].text.contains("открыт только для чтения"))
            << plans.prompts.messages()[0].text.toStdString();
        EXPECT_EQ(window->documentCommands()->documentFile(), plans.given);
        EXPECT_TRUE(window->windowTitle().contains("(только для чтения)")) << window->windowTitle().toStdString();
        // A plan opened read-only leaves no lock file behind, so it does not claim the plan for
        // this window.
        EXPECT_FALSE(QFileInfo::exists(lock));
        changing.letGo();
        // The same plan is opened a second time, now that the guard is free. The title must lose
        // its read-only mark, and the lock is read afresh because holder was taken before this
        // open.
        ASSERT_TRUE(window->documentCommands()->openFile(plans.given, false));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Участок 7") + kTitleTail);
        const std::optional<PlanLockOwner> taken = ParsePlanLockText(testing::readBytes(lock));
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->pid, QCoreApplication::applicationPid());
        return;
    }
    EXPECT_EQ(shows.countLabelled(waitLabel), 1);
    // The count was taken at the moment the progress window appeared, so a value above 0 means the
    // main window had already been painted during the hold, not merely after it.
    EXPECT_GT(paintsAtShow, 0) << "the window was not painted while the guard was held";
    EXPECT_TRUE(plans.prompts.messages().empty());
    if (c.at == AtTheWait::Escape) {
        EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Файл не открыт."));
        // Giving up the open must leave neither the plan in the window nor a lock beside its file.
        EXPECT_NE(window->documentCommands()->documentFile(), plans.given);
        EXPECT_FALSE(QFileInfo::exists(lock));
        return;
    }
    EXPECT_EQ(window->documentCommands()->documentFile(), plans.given);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Участок 7") + kTitleTail);
    ASSERT_TRUE(holder);
    // The lock must name this very process; a lock left by another owner would parse just as well.
    EXPECT_EQ(holder->pid, QCoreApplication::applicationPid());
}

INSTANTIATE_TEST_SUITE_P(AtTheWait, StartedOnAGuardedPlan,
                         ::testing::Values(GuardWaitCase{"Escape pressed on the wait", AtTheWait::Escape},
                                           GuardWaitCase{"the guard let go while the wait is shown",
                                                         AtTheWait::GuardLetGo},
                                           GuardWaitCase{"the guard held all through the open's bound",
                                                         AtTheWait::HeldThroughTheBound}),
                         [](const ::testing::TestParamInfo<GuardWaitCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so the sentence can't be used as it stands.
                             return testing::CaseName(info.param.what);
                         });

TEST(DesktopRegistration, IsLeftToAnInstalledEntryBesideTheProgram) {
    QTemporaryDir prefix;
    // The entry is looked for in the share folder next to the program's own folder:
    // <prefix>/bin/veredan leads to <prefix>/share/applications/veredan.desktop. The program file
    // itself need not exist for the check.
    const QString program = prefix.filePath("bin/veredan");
    EXPECT_FALSE(hasInstalledDesktopEntry(program));  // a build tree: no entry beside it
    QDir().mkpath(prefix.filePath("share/" + kDesktopEntryFile));  // a folder is no entry
    EXPECT_FALSE(hasInstalledDesktopEntry(program));
    // The folder of that name has to go before a file can be written in its place; its parent
    // folders stay.
    QDir(prefix.filePath("share/" + kDesktopEntryFile)).removeRecursively();
    testing::writeBytes(prefix.filePath("share/" + kDesktopEntryFile), "[Desktop Entry]\n");
    EXPECT_TRUE(hasInstalledDesktopEntry(program));
    // From bin/sub the same rule leads to bin/share, where there is nothing. The search does not
    // climb further up to the real entry.
    EXPECT_FALSE(hasInstalledDesktopEntry(prefix.filePath("bin/sub/veredan")));
}

TEST(MainWindowLoad, KeepsExistingFoldersAndReadsRememberedValues) {
    testing::ShellFixture fixture;
    testing::writeBytes(fixture.home.file(QStringLiteral("Импорт/a.xml")), "kept");
    fixture.settings.setValue(kUserSection, "sOpenPath", "/data/plans");
    fixture.settings.setValue(kUserSection, "sImpPath", "");  // an empty text stays empty
    fixture.settings.setValue(kUserSection, "sTxtLineW", "0,5");
    std::vector<std::string> steps;
    // The hooks are built before the window exists. They capture the fixture by reference and
    // reach the window through it when they run, by which time create() has set it.
    DocumentHooks hooks;
    hooks.buildDefinition = [&] {
        steps.push_back(fixture.window->documentLoading() ? "definition (loading)" : "definition");
    };
    hooks.createDocument = [&] {
        fixture.window->setModified(true);  // change events of the new page
        steps.push_back(fixture.window->documentLoading() ? "document (loading)" : "document");
        // A failing page builder must not break the load: the later steps still have to run and
        // the loading flag has to be cleared, as the checks after load() show.
        throw std::runtime_error("the page builder failed");
    };
    hooks.showSelectedTab = [&] { steps.push_back(fixture.window->isLoaded() ? "tab (loaded)" : "tab"); };
    hooks.relayoutPage = [&] { steps.push_back("resize"); };
    MainWindow& window = fixture.load(hooks);

    // The exact list fixes the order and the flags: both building steps run while the document
    // counts as loading, the tab is shown after the failure but before the window counts as
    // loaded, and no page layout happens during the load.
    EXPECT_EQ(steps, (std::vector<std::string>{"definition (loading)", "document (loading)", "tab"}));
    EXPECT_TRUE(window.isLoaded());
    EXPECT_FALSE(window.documentLoading());
    EXPECT_EQ(testing::readBytes(fixture.home.file(QStringLiteral("Импорт/a.xml"))), "kept");
    EXPECT_EQ(window.rememberedFolders().sOpenPath, "/data/plans");
    EXPECT_EQ(window.rememberedFolders().sImpPath, "");
    EXPECT_EQ(window.rememberedFolders().sTxtLineW, "0,5");

    // The import defaults and the styles of new points start fresh every run.
    window.insertionOptions().bSwapXY = true;
    window.insertionOptions().bFromCurrentRow = true;
    window.tableImportSettings().lImportRows = {1, 2};
    window.newPointStyles().sNewPointSymbol = "точка";
    window.load();
    const PointInsertionOptions& options = window.insertionOptions();
    const TableImportSettings& table = window.tableImportSettings();
    EXPECT_EQ(table.lImportColumns, (std::array<int, 3>{2, 3, 1}));
    // The letters mirror the column numbers: the first column is 2, which is "B" when A is 1.
    EXPECT_EQ(table.sImportColumnLetters[0], "B");
    EXPECT_EQ(table.lImportRows, (std::array<int, 2>{4, 100}));
    EXPECT_TRUE(table.bImportToEmptyRow);
    EXPECT_TRUE(options.bStartNorthWest);
    EXPECT_TRUE(options.bClockwise);
    EXPECT_FALSE(options.bSwapXY);
    // Numbering 1 is "Нумеровать, если нет обозначения", prefix 1 "у нумеруемых".
    EXPECT_EQ(options.iNumberingMode, PointInsertionOptions::kNumberUndesignated);
    EXPECT_EQ(options.iPrefixMode, PointInsertionOptions::kPrefixNumbered);
    EXPECT_EQ(options.lStartNumber, 1);
    // Rows are added at the end ("Добавлять строки") unless the user chooses otherwise.
    EXPECT_FALSE(options.bFromCurrentRow);
    EXPECT_FALSE(options.bRefinedColumns);
    EXPECT_TRUE(options.bBlankRowAfterContour);
    EXPECT_FALSE(options.bOneNumberForSamePoints);
    EXPECT_TRUE(options.bSkipVertexPoints);
    EXPECT_EQ(window.newPointStyles().sNewPointSymbol, QStringLiteral("окружн."));
    EXPECT_EQ(window.newPointStyles().sNewLineStyle, QStringLiteral("сплошная"));
    EXPECT_EQ(window.newPointStyles().sNewLineColor, QStringLiteral("черный"));

    // Resizing lays the page out only once the window has loaded.
    steps.clear();
    window.resize(window.width() + 10, window.height());
    QApplication::processEvents();
    // Qt holds back the resize event of a hidden window until it is shown, so the window is shown
    // and resized again. Each resize adds 10 to the width because setting an unchanged size sends
    // no event.
    window.show();
    window.resize(window.width() + 10, window.height());
    QApplication::processEvents();
    EXPECT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), "resize");
}

TEST(MainWindowLoad, ScreenshotOfTheLoadedWindow) {
    testing::ShellFixture fixture;
    // Settings go in before load(), which is when the window reads them.
    fixture.settings.setValue(kUserSection, "LastFiles0", QStringLiteral("План 2"));
    fixture.settings.setValue(kUserSection, "fghjk", "1");
    MainWindow& window = fixture.load();
    window.resize(1280, 720);
    window.show();
    // Pending show, layout and paint events are handled first, so the picture shows the window at
    // its final size.
    QApplication::processEvents();
    window.status().showStatus(QStringLiteral("Готово."));
    const QImage shot = window.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The picture is kept for a person to look at; the test checks that it could be taken and
    // saved, not what is in it.
    EXPECT_TRUE(shot.save(testing::artifactPath("main_window.png")));
}

}  // namespace
}  // namespace veredan
