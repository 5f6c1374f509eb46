// The end of the desktop's session as the editor sees it: the session
// manager's request to keep the data, and SIGTERM or SIGHUP.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QThread>
#include <csignal>
#include <optional>

#include "editor_fixture.h"
#include "platform/settings_store.h"
#include "platform/termination_signals.h"
#include "platform/window_close_request.h"
#include "shell/files/plan_lock.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

const QString kSaveQuestion = QStringLiteral("Сохранить изменения в плане \"План 1\"?");

class SessionEnd : public ::testing::Test {
protected:
    AppContext context() { return AppContext{home.path(), &settings, &prompts}; }
    QString planFile() const { return home.file(QStringLiteral("Планы ВРД/План 1.vrd")); }
    // An editor whose new plan has a typed change.
    std::unique_ptr<Editor> modifiedEditor() {
        auto editor = std::make_unique<Editor>(context());
        editor->activate();
        Editor::type(editor->control(QStringLiteral("ТЛНомер")), QStringLiteral("12"));
        return editor;
    }

    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
};

// The session manager asks before the session ends: a modified plan is asked
// about as closing the window asks; a Cancel, or a plan nobody may be asked
// about, keeps the session from ending. The window stays: the session
// manager ends the program afterwards.
TEST_F(SessionEnd, TheSessionManagersRequestAsksAboutAModifiedPlan) {
    struct Case {
        const char* what;
        bool modified;
        bool mayAsk;
        std::optional<Answer> answer;
        bool sessionMayEnd;
        bool saved;
    };
    const Case cases[] = {
        {"unmodified", false, true, std::nullopt, true, false},
        {"modified, no question allowed", true, false, std::nullopt, false, false},
        {"modified, Cancel", true, true, Answer::Cancel, false, false},
        {"modified, No", true, true, Answer::No, true, false},
        {"modified, Yes", true, true, Answer::Yes, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(planFile());
        prompts = ScriptedPrompts();
        auto editor = c.modified ? modifiedEditor() : std::make_unique<Editor>(context());
        if (!c.modified) editor->activate();
        if (c.answer) prompts.then(*c.answer);
        int interactionsAsked = 0;
        EXPECT_EQ(editor->window->mayEndSession([&] {
            ++interactionsAsked;
            return c.mayAsk;
        }),
                  c.sessionMayEnd);
        EXPECT_EQ(interactionsAsked, c.modified ? 1 : 0);
        EXPECT_EQ(prompts.asked(), c.answer ? QStringList{kSaveQuestion} : QStringList());
        EXPECT_EQ(QFile::exists(planFile()), c.saved);
        EXPECT_EQ(editor->window->isModified(), c.modified && !c.saved);
        EXPECT_TRUE(editor->window->isVisible());
    }
}

// SIGTERM or SIGHUP closes the window as its close button does: a modified
// plan is asked about, Cancel keeps the window and the changes, Yes saves
// and closes; the lock of the saved plan is given back as the editor ends.
TEST_F(SessionEnd, ATerminationSignalClosesTheWindowAsItsCloseButtonDoes) {
    auto editor = modifiedEditor();
    ASSERT_TRUE(editor->window->isModified());
    WindowCloseRequest closeRequest(10);
    const TerminationSignals taken([&closeRequest](int) { closeRequest.request(); });
    closeRequest.setWindow(editor->window.get());
    const auto runEventsUntil = [](const std::function<bool()>& done) {
        const QDeadlineTimer deadline(5000);
        while (!done() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(2);
        }
        return done();
    };

    prompts.then(Answer::Cancel);
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(runEventsUntil([&] { return !prompts.asked().isEmpty(); }));
    EXPECT_EQ(prompts.asked(), QStringList{kSaveQuestion});
    EXPECT_TRUE(editor->window->isVisible());
    EXPECT_TRUE(editor->window->isModified());
    EXPECT_FALSE(QFile::exists(planFile()));

    prompts.then(Answer::Yes);
    ASSERT_EQ(::raise(SIGHUP), 0);
    EXPECT_TRUE(runEventsUntil([&] { return !editor->window->isVisible(); }));
    EXPECT_EQ(prompts.asked(), (QStringList{kSaveQuestion, kSaveQuestion}));
    EXPECT_TRUE(QFile::exists(planFile()));
    EXPECT_FALSE(editor->window->isModified());
    editor.reset();
    EXPECT_FALSE(QFile::exists(PlanLockPath(planFile())));
}

}  // namespace
}  // namespace veredan::testing
