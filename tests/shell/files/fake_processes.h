#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <map>
#include <mutex>
#include <optional>

#include "platform/process_info.h"
#include "shell/files/plan_lock.h"

namespace veredan::testing {

// The processes of one machine, as the plan lock asks about them: each
// running one with its start. Safe to ask from several threads.
class FakeProcesses {
public:
    // A start long before any lock of the tests was taken.
    static QDateTime longAgo() { return QDateTime(QDate(2020, 1, 1), QTime(9, 0)); }

    void start(qint64 pid, QDateTime started = longAgo(), std::optional<qint64> startTicks = std::nullopt) {
        const std::lock_guard lock(m_mutex);
        m_started[pid] = {true, started, startTicks};
    }
    void end(qint64 pid) {
        const std::lock_guard lock(m_mutex);
        m_started.erase(pid);
    }
    PlanLock::ProcessProbe probe() {
        return [this](qint64 pid) {
            const std::lock_guard lock(m_mutex);
            const auto found = m_started.find(pid);
            return found == m_started.end() ? ProcessInfo{} : found->second;
        };
    }

private:
    std::mutex m_mutex;
    std::map<qint64, ProcessInfo> m_started;
};

}  // namespace veredan::testing
