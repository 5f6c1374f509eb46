#pragma once

#include <QString>

#include "shell/files/plan_lock.h"

namespace veredan {

class Prompts;

// Keeps one plan from being edited in two editors unawares. Opening a plan
// another editor holds asks whether to open it read-only (it is then saved
// only under another name) or for editing anyway; the plan opened for
// editing is locked for the others. A save into the plan's file that finds
// the file changed on disk since it was read or written (another editor or
// program saved it) asks before overwriting it.
class PlanFileGuard {
public:
    explicit PlanFileGuard(PlanLockOwner me = PlanLockOwner::thisProcess(),
                           PlanLock::ProcessProbe running = ProcessRunning);

    // Before the plan at path is read: false when the user chose not to open it.
    bool beforeOpening(const QString& path, Prompts& prompts);
    // The plan at path has been read: it is locked (unless opened read-only
    // or held by another), and its file's state is kept.
    void opened(const QString& path);
    // Before the plan is written to path: false when the save must not go
    // on (the plan is read-only, or the user keeps the file changed on disk).
    bool beforeSaving(const QString& path, Prompts& prompts);
    // The plan has been written to path: it is the plan's file from now on.
    void saved(const QString& path);
    // A new plan replaces the open one: its lock is dropped.
    void closed();

    bool readOnly() const { return m_readOnly; }

private:
    enum class OpenMode { Edit, ReadOnly, Anyway };

    PlanLock m_lock;
    OpenMode m_pendingMode = OpenMode::Edit;
    QString m_path;  // the file the plan was read from or written to
    PlanFileStamp m_stamp;
    bool m_readOnly = false;
};

}  // namespace veredan
