#include "platform/qt_long_work.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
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

    void requestCancel() { m_cancel.store(true); }

    struct Snapshot {
        QString text;
        qint64 total = 0;
        qint64 done = 0;
    };
    Snapshot snapshot() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return {m_text, m_total, m_done};
    }

private:
    mutable std::mutex m_mutex;
    QString m_text;
    qint64 m_total = 0;
    qint64 m_done = 0;
    std::atomic<bool> m_cancel{false};
};

constexpr int kBarSteps = 1000;
constexpr int kPollMs = 40;

void showSnapshot(QProgressDialog& dialog, const SharedProgress::Snapshot& now) {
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

}  // namespace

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
    // Painting goes on; clicks and keys wait until the work is done or the
    // dialog stands in front of the windows.
    if (loop.exec(QEventLoop::ExcludeUserInputEvents) == DialogWanted && !finished.load()) {
        dialog = std::make_unique<QProgressDialog>(m_parent);
        dialog->setWindowTitle(m_title);
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        dialog->setMinimumDuration(0);
        dialog->setCancelButtonText(QStringLiteral("Отмена"));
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
