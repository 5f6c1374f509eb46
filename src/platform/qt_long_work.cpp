#include "platform/qt_long_work.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace veredan {
namespace {

// The progress the work thread writes and the window thread reads.
class SharedProgress final : public WorkProgress {
public:
    void beginStage(const QString& text, qint64 total) override {
        std::function<void()> wake;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_text = text;
            m_total = total;
            m_done = 0;
            m_stageBegun = true;
            if (m_wakeWatcher) {
                m_stagesUntold.push_back(text);
                wake = m_wakeWatcher;
            }
        }
        if (wake) wake();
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
    void allowStopToClose(bool allowed) override {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopToCloseAllowed = allowed;
    }

    // Cancel pressed, or asked for for the program to close: heard before
    // the first stage and by a stage that offers Cancel or, to close, allows
    // the stop; a stage that offers none runs on.
    void requestCancel(bool toClose) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_stageBegun || m_cancelOffered || (toClose && m_stopToCloseAllowed)) m_cancel.store(true);
    }
    // Whether the work has begun a stage that may be stopped for the program
    // to close: one that offers Cancel or allows the stop.
    bool stoppableToCloseNow() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_stageBegun && (m_cancelOffered || m_stopToCloseAllowed);
    }

    // From now on each stage begun is kept for the watcher, and wake is
    // called from the work's thread to have the window's thread tell it.
    // Before the work starts.
    void keepStagesFor(std::function<void()> wake) { m_wakeWatcher = std::move(wake); }
    // The stages begun since the last call, in their order.
    std::vector<QString> takeStagesBegun() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_stagesUntold, {});
    }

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
    bool m_stopToCloseAllowed = false;
    bool m_stageBegun = false;
    std::atomic<bool> m_cancel{false};
    std::function<void()> m_wakeWatcher;
    std::vector<QString> m_stagesUntold;
};

// The name the input dropping goes by among the application's children, by
// which longWorkRunning() finds it.
const QString kLongWorkFilterName = QStringLiteral("long work input filter");

constexpr int kBarSteps = 1000;
constexpr int kPollMs = 40;

const QString kCancelText = QStringLiteral("Отмена");

void showSnapshot(QProgressDialog& dialog, const SharedProgress::Snapshot& now) {
    // The dialog has a button while Cancel is offered, none after.
    QPushButton* button = dialog.findChild<QPushButton*>();
    if (now.cancelOffered && !button) dialog.setCancelButtonText(kCancelText);
    if (!now.cancelOffered && button) dialog.setCancelButton(nullptr);
    // A run that has begun no stage yet leaves the text and bar of the run before.
    if (now.text.isEmpty()) return;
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
    // Text an input method composes (ibus, fcitx) comes as its own event,
    // not as keys.
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

// The widget an event addressed to receiver acts on: the widget itself, the
// widget a window handle shows, the widget a shortcut belongs to, or for an
// action the widgets it stands in (a shortcut of an action comes to the
// action, not to a widget). Empty when none: a window or action of no widget.
QList<QWidget*> widgetsActedOn(QObject* receiver) {
    if (auto* widget = qobject_cast<QWidget*>(receiver)) return {widget};
    if (auto* window = qobject_cast<QWindow*>(receiver)) {
        for (QWidget* topLevel : QApplication::topLevelWidgets()) {
            if (topLevel->windowHandle() == window) return {topLevel};
        }
        return {};
    }
    if (auto* shortcut = qobject_cast<QShortcut*>(receiver)) {
        if (auto* widget = qobject_cast<QWidget*>(shortcut->parent())) return {widget};
        return {};
    }
    if (auto* action = qobject_cast<QAction*>(receiver)) {
        QList<QWidget*> widgets;
        for (QObject* object : action->associatedObjects()) {
            if (auto* widget = qobject_cast<QWidget*>(object)) widgets.append(widget);
        }
        return widgets;
    }
    return {};
}

bool within(const QWidget* widget, const QWidget* window) {
    return window && (widget == window || window->isAncestorOf(widget));
}

// While long work runs, drops what the person does to any window but the
// progress dialog and a question the work asks, a request to close a window
// included: clicks and keys, the text of an input method, and shortcuts,
// which reach their actions before any widget sees the key.
class InputOutsideDialogFilter final : public QObject {
public:
    InputOutsideDialogFilter() : QObject(qApp) {
        setObjectName(kLongWorkFilterName);
        qApp->installEventFilter(this);
    }
    // What came in up to the end of the work is dropped too.
    ~InputOutsideDialogFilter() override {
        m_dialog = nullptr;
        m_cancelWork = nullptr;
        QCoreApplication::processEvents();
        qApp->removeEventFilter(this);
    }
    InputOutsideDialogFilter(const InputOutsideDialogFilter&) = delete;
    InputOutsideDialogFilter& operator=(const InputOutsideDialogFilter&) = delete;

    void setDialog(QWidget* dialog) { m_dialog = dialog; }
    // How cancelLongWork() reaches the work whose input this drops.
    void setCancelWork(std::function<bool()> cancel) { m_cancelWork = std::move(cancel); }
    bool cancelWork() const { return !m_cancelWork || m_cancelWork(); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool input = isUserInput(event->type()) || (event->type() == QEvent::Close && event->spontaneous());
        if (!input) return false;
        // A question the work itself asks stands in front of the dialog: it
        // takes its answer.
        QWidget* question = QApplication::activeModalWidget();
        for (const QWidget* widget : widgetsActedOn(watched)) {
            if (within(widget, m_dialog) || (question != m_dialog && within(widget, question))) return false;
        }
        return true;
    }

private:
    QWidget* m_dialog = nullptr;
    std::function<bool()> m_cancelWork;
};

// The dialog of long work, which goes only through its Cancel: Escape is
// Cancel where one is offered, and where none is (work past the point where
// stopping would leave something half made) neither Escape nor the window's
// close button hides it while the work goes on.
class WorkProgressDialog final : public QProgressDialog {
public:
    using QProgressDialog::QProgressDialog;

    void reject() override {
        if (findChild<QPushButton*>()) emit canceled();
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        if (findChild<QPushButton*>()) QProgressDialog::closeEvent(event);
        else event->ignore();
    }
};

std::unique_ptr<QProgressDialog> makeProgressDialog(QWidget* parent, const QString& title) {
    auto dialog = std::make_unique<WorkProgressDialog>(parent);
    dialog->setWindowTitle(title);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    dialog->setCancelButtonText(kCancelText);
    return dialog;
}

}  // namespace

// What the runs of one runner share while they follow one another with no
// other event loop in between (the reading of a file, then the filling of a
// table from it): the clock the dialog is due by, the dropping of input and,
// once shown, the dialog itself. The dialog thus neither vanishes between two
// such runs nor loses a Cancel pressed as one hands over to the next: the
// click is taken by the next run. The first event loop of another kind (a
// question, the window's own) ends the series: the dialog goes.
//
// A run may also start while another runs (from the work on the window's
// thread, or from an event its waiting lets through): the inner run joins the
// series of the outer one. Cancel then stops every run under way, innermost
// first, since the person asked for the whole work to stop; the series ends
// with the outermost run.
class QtLongWorkRunner::Series final {
public:
    Series(QWidget* parent, QString title, int showAfterMs)
        : m_parent(parent), m_title(std::move(title)), m_showAfterMs(showAfterMs),
          m_filter(std::make_unique<InputOutsideDialogFilter>()) {
        m_clock.start();
        m_filter->setCancelWork([this] { return cancelFromOutside(); });
        m_gap.setSingleShot(true);
        m_gap.setInterval(0);
        QObject::connect(&m_gap, &QTimer::timeout, [this] { end(); });
    }
    Series(const Series&) = delete;
    Series& operator=(const Series&) = delete;
    ~Series() { end(); }

    // Whether a run may carry on with it: not ended, not cancelled.
    bool open() const { return m_filter && !cancelled(); }
    // Whether a run is under way.
    bool running() const { return !m_runs.empty(); }

    // A run begins; Cancel pressed from now on goes to cancel (told whether
    // it is asked for for the program to close), and stoppableToClose tells
    // whether its work may be stopped for the program to close at the moment.
    // A run that begins inside a cancelled one is told at once. Returns the
    // run's depth (0 for the outermost).
    std::size_t beginRun(std::function<void(bool)> cancel, std::function<bool()> stoppableToClose) {
        m_gap.stop();
        m_runs.push_back({std::move(cancel), std::move(stoppableToClose)});
        if (cancelled()) m_runs.back().cancel(m_cancelRequested);
        return m_runs.size() - 1;
    }
    // The innermost run ended: once no run is left, the series waits for the
    // next run, up to the first event loop of another kind.
    void endRun() {
        Q_ASSERT(running());
        m_runs.pop_back();
        if (m_runs.empty()) m_gap.start();
    }
    // Whether the run of this depth is the innermost: only it shows its
    // progress in the dialog.
    bool innermost(std::size_t depth) const { return depth + 1 == m_runs.size(); }

    QProgressDialog* dialog() const { return m_dialog.get(); }
    bool dialogDue() const { return !m_dialog && m_clock.elapsed() >= m_showAfterMs; }
    void showDialog(const SharedProgress::Snapshot& now) {
        m_dialog = makeProgressDialog(m_parent, m_title);
        m_filter->setDialog(m_dialog.get());
        QObject::connect(m_dialog.get(), &QProgressDialog::canceled, [this] { cancelRuns(false); });
        showSnapshot(*m_dialog, now);
        m_dialog->show();
    }

private:
    bool cancelled() const { return m_cancelRequested || (m_dialog && m_dialog->wasCanceled()); }
    // Every run under way is told, innermost first.
    void cancelRuns(bool toClose) {
        for (auto run = m_runs.rbegin(); run != m_runs.rend(); ++run) run->cancel(toClose);
    }
    // Cancel asked for from outside the dialog, for the program to close:
    // heard where the dialog's button would be or the stage allows the stop,
    // by the innermost run's stage, and not while a question of the work
    // stands in front of the dialog.
    bool cancelFromOutside() {
        if (m_cancelRequested) return true;
        // Between two runs: the next one, if any, is asked once it has begun,
        // or told as it begins when the dialog's Cancel was pressed.
        if (m_runs.empty()) return cancelled();
        // A Cancel pressed on the dialog does not stop a stage that offers
        // none: the stage is asked here whether it may stop to close.
        QWidget* question = QApplication::activeModalWidget();
        if (question && question != m_dialog.get()) return false;
        if (!m_runs.back().stoppableToClose()) return false;
        m_cancelRequested = true;
        cancelRuns(true);
        return true;
    }
    void end() {
        m_gap.stop();
        m_dialog.reset();
        m_filter.reset();
    }

    QWidget* m_parent;
    QString m_title;
    int m_showAfterMs;
    QElapsedTimer m_clock;
    std::unique_ptr<InputOutsideDialogFilter> m_filter;
    std::unique_ptr<QProgressDialog> m_dialog;
    QTimer m_gap;
    struct Run {
        std::function<void(bool)> cancel;
        std::function<bool()> stoppableToClose;
    };
    // Each run under way, outermost first.
    std::vector<Run> m_runs;
    bool m_cancelRequested = false;  // by cancelLongWork()
};

namespace {

// The progress of work that runs on the window's thread: each report shows
// the dialog when it is due and lets the window's events run, a few times a
// second at most.
class HereProgress final : public WorkProgress {
public:
    HereProgress(QtLongWorkRunner::Series& series, const QtLongWorkRunner::ProgressWatcher& watcher)
        : m_series(series), m_watcher(watcher) {}
    void setDepth(std::size_t depth) { m_depth = depth; }

    void beginStage(const QString& text, qint64 total) override {
        m_now.text = text;
        m_now.total = total;
        m_now.done = 0;
        m_stageBegun = true;
        if (m_watcher) m_watcher(text, 0);
        letEventsRun(true);
    }
    void advance(qint64 done) override {
        m_now.done = done;
        if (m_watcher) m_watcher(m_now.text, done);
        letEventsRun(false);
    }
    bool cancelRequested() const override { return m_cancel; }
    void offerCancel(bool offered) override {
        m_now.cancelOffered = offered;
        QProgressDialog* dialog = m_series.dialog();
        if (dialog && m_series.innermost(m_depth)) showSnapshot(*dialog, m_now);
    }

    void allowStopToClose(bool allowed) override { m_stopToCloseAllowed = allowed; }

    // As SharedProgress::requestCancel.
    void requestCancel(bool toClose) {
        if (!m_stageBegun || m_now.cancelOffered || (toClose && m_stopToCloseAllowed)) m_cancel = true;
    }
    bool stoppableToCloseNow() const { return m_stageBegun && (m_now.cancelOffered || m_stopToCloseAllowed); }

private:
    void letEventsRun(bool newStage) {
        if (!newStage && m_sinceLook.isValid() && m_sinceLook.elapsed() < kPollMs) return;
        m_sinceLook.start();
        if (m_series.dialogDue()) {
            m_series.showDialog(m_now);
        } else if (QProgressDialog* dialog = m_series.dialog(); dialog && m_series.innermost(m_depth)) {
            showSnapshot(*dialog, m_now);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    QtLongWorkRunner::Series& m_series;
    const QtLongWorkRunner::ProgressWatcher& m_watcher;
    std::size_t m_depth = 0;
    QElapsedTimer m_sinceLook;
    SharedProgress::Snapshot m_now;
    bool m_stopToCloseAllowed = false;
    bool m_stageBegun = false;
    bool m_cancel = false;
};

}  // namespace

QtLongWorkRunner::QtLongWorkRunner(QWidget* parent, QString title, int showAfterMs)
    : m_parent(parent), m_title(std::move(title)), m_showAfterMs(showAfterMs) {}

QtLongWorkRunner::~QtLongWorkRunner() = default;

QtLongWorkRunner::Series& QtLongWorkRunner::series() {
    // Only this thread runs the window's events; work on another thread
    // cannot start a run of its own.
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    // A run inside a run joins its series, cancelled or not.
    if (m_series && m_series->running()) return *m_series;
    if (!m_series || !m_series->open()) {
        m_series.reset();
        m_series = std::make_unique<Series>(m_parent, m_title, m_showAfterMs);
    }
    return *m_series;
}

bool QtLongWorkRunner::runHere(const std::function<void(WorkProgress&)>& work) {
    Series& series = this->series();
    HereProgress progress(series, m_watcher);
    progress.setDepth(series.beginRun([&progress](bool toClose) { progress.requestCancel(toClose); },
                                      [&progress] { return progress.stoppableToCloseNow(); }));
    try {
        work(progress);
    } catch (...) {
        series.endRun();
        throw;
    }
    return endRun(!progress.cancelRequested());
}

bool QtLongWorkRunner::run(const std::function<void(WorkProgress&)>& work) {
    enum LoopEnd { WorkDone = 0, DialogWanted = 1 };
    Series& series = this->series();
    QEventLoop loop;
    SharedProgress progress;
    std::atomic<bool> finished{false};
    std::exception_ptr failure;
    const std::size_t depth = series.beginRun([&progress](bool toClose) { progress.requestCancel(toClose); },
                                              [&progress] { return progress.stoppableToCloseNow(); });
    // The stages the work begins are told to the watcher on this thread.
    const auto tellStages = [this, &progress] {
        for (const QString& stage : progress.takeStagesBegun()) m_watcher(stage, 0);
    };
    if (m_watcher) {
        progress.keepStagesFor(
            [&loop, tellStages] { QMetaObject::invokeMethod(&loop, tellStages, Qt::QueuedConnection); });
    }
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

    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (finished.load()) {
            loop.exit(WorkDone);
        } else if (!series.innermost(depth)) {
            // A run inside this one shows its own progress meanwhile.
        } else if (QProgressDialog* dialog = series.dialog()) {
            showSnapshot(*dialog, progress.snapshot());
        } else if (series.dialogDue()) {
            loop.exit(DialogWanted);
        }
    });
    poll.start();
    // Painting goes on; clicks and keys are dropped until the dialog stands
    // in front of the windows. A dialog left by the run before stands at
    // once; one a run inside this one showed stays.
    while (loop.exec() == DialogWanted && !finished.load()) {
        if (!series.dialog()) series.showDialog(progress.snapshot());
    }
    // Here the loop ended while the work runs only from outside: the
    // application is quitting (the session ends, the last window closed),
    // which ends every loop of this thread with a code of its own (0 among
    // them), and a new loop would end at once while that quit is pending.
    // The work is asked to stop as for the program's close, and the window's
    // events are handled until it has: joined straight away, the work would
    // hold the window's thread for as long as it lasts. The poll and the
    // work's last queued call wake the wait.
    if (!finished.load()) {
        progress.requestCancel(true);
        while (!finished.load()) loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    poll.stop();
    worker.join();
    // Stages whose telling the loop's end left waiting are told before the run ends.
    if (m_watcher) tellStages();
    if (failure) {
        series.endRun();
        std::rethrow_exception(failure);
    }
    return endRun(!progress.cancelRequested());
}

bool QtLongWorkRunner::endRun(bool finished) {
    m_series->endRun();
    // A cancelled run ends the series once no run is left: the work stops here.
    if (!finished && !m_series->running()) m_series.reset();
    return finished;
}

bool longWorkRunning() {
    QCoreApplication* application = QCoreApplication::instance();
    return application &&
           application->findChild<QObject*>(kLongWorkFilterName, Qt::FindDirectChildrenOnly) != nullptr;
}

bool isLongWorkDialog(const QWidget* window) { return dynamic_cast<const WorkProgressDialog*>(window) != nullptr; }

bool cancelLongWork() {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return true;
    bool all = true;
    for (QObject* child : application->findChildren<QObject*>(kLongWorkFilterName, Qt::FindDirectChildrenOnly)) {
        if (const auto* filter = dynamic_cast<const InputOutsideDialogFilter*>(child)) all = filter->cancelWork() && all;
    }
    return all;
}

}  // namespace veredan
