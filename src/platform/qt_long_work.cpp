#include "platform/qt_long_work.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace veredan {
namespace {

// The progress the work thread writes and the window thread reads.
class SharedProgress final : public WorkProgress {
public:
    void beginStage(const QString& text, qint64 total) override {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_text = text;
        m_total = total;
        m_done = 0;
    }
    void advance(qint64 done) override {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_done = done;
    }
    bool cancelRequested() const override { return m_cancel.load(); }
    void offerCancel(bool offered) override {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_cancelOffered = offered;
    }

    void requestCancel() { m_cancel.store(true); }

    struct Snapshot {
        QString text;
        qint64 total = 0;
        qint64 done = 0;
        bool cancelOffered = true;
    };
    Snapshot snapshot() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return {m_text, m_total, m_done, m_cancelOffered};
    }

private:
    mutable std::mutex m_mutex;
    QString m_text;
    qint64 m_total = 0;
    qint64 m_done = 0;
    bool m_cancelOffered = true;
    std::atomic<bool> m_cancel{false};
};

constexpr int kBarSteps = 1000;
constexpr int kPollMs = 40;

const QString kCancelText = QStringLiteral("Отмена");

void showSnapshot(QProgressDialog& dialog, const SharedProgress::Snapshot& now) {
    // The dialog has a button while Cancel is offered, none after.
    QPushButton* button = dialog.findChild<QPushButton*>();
    if (now.cancelOffered && !button) dialog.setCancelButtonText(kCancelText);
    if (!now.cancelOffered && button) dialog.setCancelButton(nullptr);
    if (now.total > 0) {
        dialog.setRange(0, kBarSteps);
        const qint64 done = qBound<qint64>(0, now.done, now.total);
        dialog.setValue(int(done * kBarSteps / now.total));
        dialog.setLabelText(now.text);
    } else {
        dialog.setRange(0, 0);
        dialog.setLabelText(now.done > 0 ? now.text + QLatin1Char(' ') + QString::number(now.done) : now.text);
    }
}

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// While long work runs, drops what the person does to any window but the
// progress dialog, a request to close a window included.
class InputOutsideDialogFilter final : public QObject {
public:
    InputOutsideDialogFilter() { qApp->installEventFilter(this); }
    // What came in up to the end of the work is dropped too.
    ~InputOutsideDialogFilter() override {
        m_dialog = nullptr;
        QCoreApplication::processEvents();
        qApp->removeEventFilter(this);
    }
    InputOutsideDialogFilter(const InputOutsideDialogFilter&) = delete;
    InputOutsideDialogFilter& operator=(const InputOutsideDialogFilter&) = delete;

    void setDialog(QWidget* dialog) { m_dialog = dialog; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool input = isUserInput(event->type()) || (event->type() == QEvent::Close && event->spontaneous());
        if (!input) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (m_dialog && widget && (widget == m_dialog || m_dialog->isAncestorOf(widget))) return false;
        // What a window handle gets reaches its widgets next: it is dropped there.
        return widget != nullptr;
    }

private:
    QWidget* m_dialog = nullptr;
};

std::unique_ptr<QProgressDialog> makeProgressDialog(QWidget* parent, const QString& title) {
    auto dialog = std::make_unique<QProgressDialog>(parent);
    dialog->setWindowTitle(title);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    dialog->setCancelButtonText(kCancelText);
    return dialog;
}

// The progress of work that runs on the window's thread: each report shows
// the dialog when it is due and lets the window's events run, a few times a
// second at most.
class HereProgress final : public WorkProgress {
public:
    HereProgress(QWidget* parent, const QString& title, int showAfterMs, InputOutsideDialogFilter& filter)
        : m_parent(parent), m_title(title), m_showAfterMs(showAfterMs), m_filter(filter) {
        m_clock.start();
    }

    void beginStage(const QString& text, qint64 total) override {
        m_now.text = text;
        m_now.total = total;
        m_now.done = 0;
        letEventsRun(true);
    }
    void advance(qint64 done) override {
        m_now.done = done;
        letEventsRun(false);
    }
    bool cancelRequested() const override { return m_cancel; }
    void offerCancel(bool offered) override {
        m_now.cancelOffered = offered;
        if (m_dialog) showSnapshot(*m_dialog, m_now);
    }

private:
    void letEventsRun(bool newStage) {
        const qint64 now = m_clock.elapsed();
        if (!newStage && now - m_lastLook < kPollMs) return;
        m_lastLook = now;
        if (!m_dialog && now >= m_showAfterMs) {
            m_dialog = makeProgressDialog(m_parent, m_title);
            QObject::connect(m_dialog.get(), &QProgressDialog::canceled, [this] { m_cancel = true; });
            m_filter.setDialog(m_dialog.get());
            showSnapshot(*m_dialog, m_now);
            m_dialog->show();
        } else if (m_dialog) {
            showSnapshot(*m_dialog, m_now);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    QWidget* m_parent;
    QString m_title;
    int m_showAfterMs;
    InputOutsideDialogFilter& m_filter;
    QElapsedTimer m_clock;
    qint64 m_lastLook = 0;
    SharedProgress::Snapshot m_now;
    std::unique_ptr<QProgressDialog> m_dialog;
    bool m_cancel = false;
};

}  // namespace

bool QtLongWorkRunner::runHere(const std::function<void(WorkProgress&)>& work) {
    InputOutsideDialogFilter filter;
    HereProgress progress(m_parent, m_title, m_showAfterMs, filter);
    work(progress);
    return !progress.cancelRequested();
}

bool QtLongWorkRunner::run(const std::function<void(WorkProgress&)>& work) {
    enum LoopEnd { WorkDone = 0, DialogWanted = 1 };
    QEventLoop loop;
    SharedProgress progress;
    std::atomic<bool> finished{false};
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work(progress);
        } catch (...) {
            failure = std::current_exception();
        }
        finished.store(true);
        // Short work ends the wait at once rather than at the next look.
        QMetaObject::invokeMethod(&loop, [&loop] { loop.exit(WorkDone); }, Qt::QueuedConnection);
    });

    InputOutsideDialogFilter filter;
    std::unique_ptr<QProgressDialog> dialog;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (finished.load()) {
            loop.exit(WorkDone);
        } else if (dialog) {
            showSnapshot(*dialog, progress.snapshot());
        } else if (elapsed.elapsed() >= m_showAfterMs) {
            loop.exit(DialogWanted);
        }
    });
    poll.start();
    // Painting goes on; clicks and keys are dropped until the dialog stands
    // in front of the windows.
    if (loop.exec() == DialogWanted && !finished.load()) {
        dialog = makeProgressDialog(m_parent, m_title);
        filter.setDialog(dialog.get());
        QObject::connect(dialog.get(), &QProgressDialog::canceled, &loop, [&progress] { progress.requestCancel(); });
        showSnapshot(*dialog, progress.snapshot());
        dialog->show();
        loop.exec();
    }
    poll.stop();
    worker.join();
    dialog.reset();
    if (failure) std::rethrow_exception(failure);
    return !progress.cancelRequested();
}

}  // namespace veredan
