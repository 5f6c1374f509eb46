#pragma once

#include <QString>

#include "shell/files/plan_lock.h"

namespace veredan {

// The path in quotes, in the system's own separators.
QString QuotedPath(const QString& path);

// Who a lock names, for the user: "Иванов на компьютере plan-pc (процесс
// 4242) с 14.12.2026 09:15", the time in this computer's zone; an editor
// whose lock is being written, or the owner of a lock that cannot be read,
// in words of their own.
QString PlanLockOwnerText(const PlanLockOwner& owner);

// Why the plan's lock was not taken, in the lock's own words: what follows
// "План ... не заблокирован: " (for a lock held by another editor, the
// question the guard asks instead).
QString PlanLockFailureText(const QString& planPath, const PlanLock::Taking& taking);

}  // namespace veredan
