#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/long_work.h"

class QWidget;

namespace veredan {

// Runs long work while the window keeps painting. Until the work has lasted
// showAfterMs no dialog shows; then a modal progress dialog with Cancel shows
// the work's stage and how far it is. Cancel only asks the work to stop: the
// runner returns once it has. Clicks, keys, shortcuts and the text of an
// input method given to the windows meanwhile are dropped, not kept for later:
// they were aimed at a screen that the work changes, and played back at its
// end they would act on whatever then lies under the pointer. Runs that follow one another with no other event loop in
// between (reading, then filling a table) are one piece of work to the person
// waiting: one dialog stays up across them, and a Cancel pressed as one run
// ends stops the next. A run started while another runs (from the work on the
// window's thread, or from an event let through meanwhile) shares its dialog;
// Cancel stops both. Runs start on the window's thread only.
class QtLongWorkRunner final : public LongWorkRunner {
public:
    // Told of the work's progress on the window's thread: the stage's text
    // and how much of it is done.
    using ProgressWatcher = std::function<void(const QString& stage, qint64 done)>;

    QtLongWorkRunner(QWidget* parent, QString title, int showAfterMs = 1000);
    ~QtLongWorkRunner() override;
    QtLongWorkRunner(const QtLongWorkRunner&) = delete;
    QtLongWorkRunner& operator=(const QtLongWorkRunner&) = delete;

    // The work runs on a thread of its own.
    bool run(const std::function<void(WorkProgress&)>& work) override;
    // The work runs on the calling thread; its progress reports let the
    // events of the window run.
    bool runHere(const std::function<void(WorkProgress&)>& work) override;

    // From now on watcher (none: nobody) is told, on the window's thread, of
    // the progress of the work this runner runs: each stage as it begins
    // (done 0) and, for work on the window's thread, each report of how much
    // is done. A stage begun by work on a thread of its own is told at the
    // window thread's next look, before run() returns. Whatever the watcher
    // does meanwhile (ask the work to stop) acts at that very moment of the
    // work: tests act at a given stage through it.
    void watchProgress(ProgressWatcher watcher) { m_watcher = std::move(watcher); }

    // The dialog and input dropping shared by runs that follow one another.
    class Series;

private:
    Series& series();
    bool endRun(bool finished);

    QWidget* m_parent;
    QString m_title;
    int m_showAfterMs;
    ProgressWatcher m_watcher;
    std::unique_ptr<Series> m_series;
};

// Whether long work of any runner is under way on this application (its input
// dropping is on): a request that would act on the windows meanwhile, such as
// closing them, waits for its end.
bool longWorkRunning();

// Asks the long work under way on this application to stop as its Cancel
// button does (the end of the session: the program is to close rather than
// wait for the work): every run of every runner, innermost first. Work whose
// stage offers no Cancel (a save past the point where stopping would leave
// the plan half written) unless it allows a stop to close, work that has
// begun no stage yet, and work behind a question it asks are let go on:
// false then, and the caller asks again later. True when no work is left to
// ask.
bool cancelLongWork();

// Whether the window is the progress dialog of long work: it goes through its
// Cancel only, which cancelLongWork() presses where the work allows it.
bool isLongWorkDialog(const QWidget* window);

}  // namespace veredan
