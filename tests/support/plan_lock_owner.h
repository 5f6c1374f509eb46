#pragma once

#include <QFileInfo>

#include <optional>

#include "shell/files/plan_lock.h"
#include "support/temp_home.h"

namespace veredan::testing {

// The editor the plan's lock file names; nullopt when there is no lock file.
inline std::optional<PlanLockOwner> writtenLockOwner(const QString& plan) {
    return QFileInfo::exists(PlanLockPath(plan)) ? ParsePlanLockText(readBytes(PlanLockPath(plan))) : std::nullopt;
}

}  // namespace veredan::testing
