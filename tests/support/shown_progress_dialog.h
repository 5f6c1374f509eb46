#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QProgressDialog>
#include <QStringList>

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
// queued, so that the dialog has finished showing by then. The label each
// dialog showed with tells the window of one wait from those of other long
// work (a read that outlasts its dialog's delay on a loaded machine).
class ProgressDialogShows final : public QObject {
public:
    explicit ProgressDialogShows(std::function<void()> shown = nullptr) : m_shown(std::move(shown)) {
        qApp->installEventFilter(this);
    }
    ~ProgressDialogShows() override { qApp->removeEventFilter(this); }
    ProgressDialogShows(const ProgressDialogShows&) = delete;
    ProgressDialogShows& operator=(const ProgressDialogShows&) = delete;

    int count() const { return m_count.load(); }
    // How many of the dialogs shown came up with that label; on the window's thread.
    int countLabelled(const QString& label) const { return int(m_labels.count(label)); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QProgressDialog*>(watched)) {
            ++m_count;
            m_labels.append(static_cast<QProgressDialog*>(watched)->labelText());
            if (m_shown) QMetaObject::invokeMethod(this, m_shown, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> m_shown;
    std::atomic<int> m_count{0};
    QStringList m_labels;
};

}  // namespace veredan::testing
