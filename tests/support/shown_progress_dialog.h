#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QProgressDialog>

#include <atomic>
#include <functional>
#include <utility>

namespace veredan::testing {

// The progress dialog a long work shows, once it stands; nullptr when none does.
inline QProgressDialog* shownProgressDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QProgressDialog*>(widget); dialog && dialog->isVisible()) return dialog;
    }
    return nullptr;
}

// Counts the progress dialogs shown while it lives, so that a test waits for
// one to stand rather than for a while: work on a thread of its own reads the
// count. Each show also calls shown (where given) on the window's thread,
// queued, so that the dialog has finished showing by then.
class ProgressDialogShows final : public QObject {
public:
    explicit ProgressDialogShows(std::function<void()> shown = nullptr) : m_shown(std::move(shown)) {
        qApp->installEventFilter(this);
    }
    ~ProgressDialogShows() override { qApp->removeEventFilter(this); }
    ProgressDialogShows(const ProgressDialogShows&) = delete;
    ProgressDialogShows& operator=(const ProgressDialogShows&) = delete;

    int count() const { return m_count.load(); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QProgressDialog*>(watched)) {
            ++m_count;
            if (m_shown) QMetaObject::invokeMethod(this, m_shown, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> m_shown;
    std::atomic<int> m_count{0};
};

}  // namespace veredan::testing
