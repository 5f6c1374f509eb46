// In the window: a save that waits its turn while another window or program
// holds the plan offers Cancel on its progress window, and Cancel (or Escape)
// then writes nothing, the plan staying modified. Past the wait the save
// offers no Cancel, and its window stays shown, Escape or not, until the
// save has ended.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <utility>

#include "editor_fixture.h"
#include "platform/files/file_replacement.h"
#include "platform/settings_store.h"
#include "support/scripted_prompts.h"
#include "support/shown_progress_dialog.h"
#include "support/temp_home.h"
#include "support/window_lock_wait.h"

namespace veredan::testing {
namespace {

// The system's calls of the waiting save, with a step run once as the save
// writes its first bytes off the window's thread.
class WaitingSaveCalls final : public WaitCountingCalls {
public:
    mutable std::function<void()> onWrite;
    int writeAll(int descriptor, const char* data, qint64 size) const override {
        if (onWrite && QThread::currentThread() != qApp->thread()) std::exchange(onWrite, nullptr)();
        return FileCalls::writeAll(descriptor, data, size);
    }
};

// An editor's home whose "План 1" was saved once, open in an editor with a change not saved.
struct ChangedPlan {
    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
    WaitingSaveCalls calls;
    AppContext context{home.path(), &settings, &prompts};
    const QString plan = home.file(QStringLiteral("Планы ВРД/План 1.vrd"));
    QByteArray saved;
    std::unique_ptr<Editor> editor;

    ChangedPlan() {
        context.fileCalls = &calls;
        {
            Editor first(context);
            first.activate();
            if (!first.saveAndClose()) return;
        }
        saved = readBytes(plan);
        editor = std::make_unique<Editor>(context);
        editor->activate();
        Editor::type(editor->control(QStringLiteral("ТЛНомер")), QStringLiteral("55"));
    }
    QString status() const { return editor->window->statusBar()->currentMessage(); }
};

// The progress window shows while the save waits for the other window's
// save, with Cancel: pressed, or Escape, the save writes nothing and says so
// in the status line alone (the user chose it). Once the other lets the plan
// go, the save writes it.
TEST(WaitingSaveWindow, CancelOrEscapeWhileTheSaveWaitsItsTurnWritesNothing) {
    const struct {
        const char* what;
        bool escape;
    } cases[] = {{"Отмена pressed", false}, {"Escape pressed", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChangedPlan changed;
        ASSERT_FALSE(changed.saved.isEmpty());
        OthersExclusiveHold other(changed.plan);
        bool cancelShown = false;
        // Cancels the first save's wait only: the next save, slow on a loaded
        // machine, may show its own progress window, which must not be cancelled.
        std::optional<ProgressDialogShows> shows;
        shows.emplace([&] {
            QProgressDialog* dialog = shownProgressDialog();
            if (!dialog) return;
            cancelShown = cancelWaitIn(dialog, c.escape);
        });
        const QString folder = QFileInfo(changed.plan).path();
        const QStringList filesBefore = filesIn(folder);
        changed.editor->hotKey(Qt::Key_S);

        // The wait, given ten seconds, ended at Cancel: nothing written, no backup nor temporary left.
        EXPECT_EQ(changed.calls.waits.load(), 1);
        EXPECT_EQ(filesIn(folder), filesBefore);
        EXPECT_EQ(shows->count(), 1);
        shows.reset();
        EXPECT_TRUE(cancelShown);
        EXPECT_EQ(readBytes(changed.plan), changed.saved);
        EXPECT_TRUE(changed.editor->window->isModified());
        EXPECT_EQ(changed.status(), QStringLiteral("Сохранение отменено: план не записан."));
        EXPECT_TRUE(changed.prompts.messages().empty());
        EXPECT_EQ(shownProgressDialog(), nullptr);

        other.release();
        changed.editor->hotKey(Qt::Key_S);
        EXPECT_FALSE(changed.editor->window->isModified());
        EXPECT_TRUE(readBytes(changed.plan).contains("55"));
    }
}

// Escape, and the window's close, while the save writes (no Cancel offered):
// the window stays shown, and the save ends whole.
TEST(WaitingSaveWindow, ASavesWindowWithoutCancelStaysShownUntilTheSaveEnds) {
    ChangedPlan changed;
    ASSERT_FALSE(changed.saved.isEmpty());
    std::promise<void> looked;
    std::future<void> lookedAt = looked.get_future();
    // The write waits (bounded) until the window has been looked at.
    changed.calls.onWrite = [&] { lookedAt.wait_for(std::chrono::seconds(60)); };
    bool hadCancel = true;
    bool shownAfterEscape = false;
    bool shownAfterClose = false;
    bool lookedOnce = false;
    ProgressDialogShows shows([&] {
        if (std::exchange(lookedOnce, true)) return;
        if (QProgressDialog* dialog = shownProgressDialog()) {
            hadCancel = dialog->findChild<QPushButton*>() != nullptr;
            pressEscape(dialog);
            shownAfterEscape = dialog->isVisible();
            dialog->close();
            shownAfterClose = dialog->isVisible();
        }
        looked.set_value();
    });
    changed.editor->hotKey(Qt::Key_S);

    EXPECT_EQ(shows.count(), 1);
    EXPECT_FALSE(hadCancel);
    EXPECT_TRUE(shownAfterEscape);
    EXPECT_TRUE(shownAfterClose);
    EXPECT_FALSE(changed.editor->window->isModified());
    EXPECT_TRUE(readBytes(changed.plan).contains("55"));
    EXPECT_EQ(changed.calls.waits.load(), 0);
    EXPECT_EQ(shownProgressDialog(), nullptr);
}

}  // namespace
}  // namespace veredan::testing
