#pragma once

#include <QString>
#include <functional>

namespace veredan {

// What long work (reading a large file, listing what it holds) tells the
// person waiting for it, and how it learns that they pressed Cancel. The work
// calls it from the thread it runs on.
class WorkProgress {
public:
    virtual ~WorkProgress() = default;
    // A new stage: the text shown and its total (0 when unknown: the count
    // done is then shown after the text).
    virtual void beginStage(const QString& text, qint64 total) = 0;
    // How much of the stage is done.
    virtual void advance(qint64 done) = 0;
    // Cancel was pressed: the work stops as soon as it can and leaves nothing
    // half made.
    virtual bool cancelRequested() const = 0;
    // From now on Cancel is offered (the default) or not: work past the point
    // where stopping would leave something half made says so, and the person
    // waiting sees no button that does nothing.
    virtual void offerCancel(bool offered) { (void)offered; }
    // From now on a stage that offers no Cancel may still be stopped when the
    // program closes (the end of the session), or not (the default): work
    // whose half-made result its caller can throw away whole, where waiting
    // for its end would keep the program from closing.
    virtual void allowStopToClose(bool allowed) { (void)allowed; }
};

// Progress nobody watches: never cancelled.
class SilentProgress final : public WorkProgress {
public:
    void beginStage(const QString&, qint64) override {}
    void advance(qint64) override {}
    bool cancelRequested() const override { return false; }
};

// Runs long work so that the window stays painted and shows the work's
// progress with a Cancel button.
class LongWorkRunner {
public:
    virtual ~LongWorkRunner() = default;
    // Runs work to its end; false when Cancel was pressed meanwhile. What the
    // work throws is thrown again here.
    virtual bool run(const std::function<void(WorkProgress&)>& work) = 0;
    // Runs work on the calling thread, for work that changes what the window
    // shows (the rows of a table). Each report of the work's progress lets the
    // window paint and Cancel be pressed; the window itself takes no input
    // meanwhile. False when Cancel was pressed.
    virtual bool runHere(const std::function<void(WorkProgress&)>& work) = 0;
};

// Runs work on the calling thread, unwatched: for callers that have no window.
class InlineWorkRunner final : public LongWorkRunner {
public:
    bool run(const std::function<void(WorkProgress&)>& work) override {
        SilentProgress progress;
        work(progress);
        return true;
    }
    bool runHere(const std::function<void(WorkProgress&)>& work) override { return run(work); }
};

// The runner a caller was given, or, when it was given none (a caller without
// a window), an InlineWorkRunner.
class GivenOrInlineRunner final : public LongWorkRunner {
public:
    explicit GivenOrInlineRunner(LongWorkRunner* given) : m_runner(given ? *given : m_inline) {}
    bool run(const std::function<void(WorkProgress&)>& work) override { return m_runner.run(work); }
    bool runHere(const std::function<void(WorkProgress&)>& work) override { return m_runner.runHere(work); }

private:
    InlineWorkRunner m_inline;
    LongWorkRunner& m_runner;
};

}  // namespace veredan
