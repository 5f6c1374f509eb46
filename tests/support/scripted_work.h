#pragma once

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

#include "platform/long_work.h"

namespace veredan::testing {

// Runs long work at once on the test's thread and watches its progress like
// the person waiting would: Cancel is pressed once a chosen stage (counted
// from 0 over every run) has reached a chosen amount (a negative amount counts
// back from the stage's total), so a test cancels at an exact point and never
// by timing. A press is heard only while Cancel is offered, as the dialog
// then has a button; one pending from an earlier stage stays heard. The
// program's close (the end of the session) may be scripted the same way: it
// stops a stage that offers Cancel or allows the stop. Every stage, the last
// amount reported in it and whether Cancel was offered at any moment of it
// are kept; amounts must never go back.
class ScriptedWork final : public LongWorkRunner, public WorkProgress {
public:
    // When a Cancel pressed once a stage is over reaches the work.
    enum class StageEnd {
        // As the stage's run returns: the run reports it, though its work is done.
        AsTheRunReturns,
        // Only after the run returned: the run reports its work done, and the
        // next run starts with Cancel pressed.
        AfterTheRun,
    };

    ScriptedWork() = default;
    ScriptedWork(int cancelStage, qint64 cancelAt) : m_cancelStage(cancelStage), m_cancelAt(cancelAt) {}
    // Cancel pressed as the stage (counted from 0 over every run) is over:
    // the stage that follows in the same run sees it as it begins; when the
    // stage ends its run, the press reaches the work as `when` says.
    ScriptedWork(int endedStage, StageEnd when) : m_endedStage(endedStage), m_stageEnd(when) {}

    bool run(const std::function<void(WorkProgress&)>& work) override {
        ++runs;
        // Each run offers Cancel until its work says otherwise.
        m_cancelOffered = true;
        m_stopToCloseAllowed = false;
        m_firstStageOfRun = stages.size();
        work(*this);
        if (!m_cancel && m_endedStage >= 0 && int(stages.size()) - 1 == m_endedStage) {
            m_cancel = true;
            if (m_stageEnd == StageEnd::AfterTheRun) return true;
        }
        return !m_cancel;
    }
    bool runHere(const std::function<void(WorkProgress&)>& work) override {
        ++runsHere;
        return run(work);
    }
    void beginStage(const QString& text, qint64 total) override {
        if (m_endedStage >= 0 && int(stages.size()) - 1 == m_endedStage) m_cancel = true;
        stages << text;
        totals.push_back(total);
        done.push_back(0);
        cancelOffered.push_back(m_cancelOffered);
        pressCancelIfDue();
    }
    void advance(qint64 amount) override {
        EXPECT_FALSE(done.empty()) << "progress before any stage";
        if (done.empty()) return;
        EXPECT_GE(amount, done.back()) << "progress went back in " << stages.last().toStdString();
        done.back() = amount;
        pressCancelIfDue();
    }
    bool cancelRequested() const override { return m_cancel; }
    void allowStopToClose(bool allowed) override { m_stopToCloseAllowed = allowed; }
    // The program is to close once the stage (counted from 0 over every run)
    // has reached the amount.
    void closeAt(int stage, qint64 amount) {
        m_closeStage = stage;
        m_closeAt = amount;
    }
    void offerCancel(bool offered) override {
        m_cancelOffered = offered;
        // Offered again within a stage of this run: offered in that stage.
        if (offered && stages.size() > m_firstStageOfRun) cancelOffered.back() = true;
        // Withdrawn as a stage begins, before any of its work is done: a press
        // pending from the stage before is heard, but the stage offers none.
        if (!offered && stages.size() > m_firstStageOfRun && done.back() == 0) cancelOffered.back() = false;
    }

    int runs = 0;  // every run, runHere's included
    int runsHere = 0;
    QStringList stages;
    std::vector<qint64> totals;
    std::vector<qint64> done;
    // Per stage: whether Cancel was offered as it began or at any moment of it.
    std::vector<bool> cancelOffered;

private:
    bool dueAt(int stage, qint64 amount) const {
        if (stage < 0 || int(stages.size()) - 1 != stage) return false;
        return done.back() >= (amount < 0 ? totals.back() + amount : amount);
    }
    void pressCancelIfDue() {
        if (m_cancelOffered && dueAt(m_cancelStage, m_cancelAt)) m_cancel = true;
        if ((m_cancelOffered || m_stopToCloseAllowed) && dueAt(m_closeStage, m_closeAt)) m_cancel = true;
    }

    int m_cancelStage = -1;
    qint64 m_cancelAt = 0;
    int m_closeStage = -1;
    qint64 m_closeAt = 0;
    int m_endedStage = -1;
    StageEnd m_stageEnd = StageEnd::AsTheRunReturns;
    bool m_cancel = false;
    bool m_cancelOffered = true;
    bool m_stopToCloseAllowed = false;
    qsizetype m_firstStageOfRun = 0;
};

}  // namespace veredan::testing
