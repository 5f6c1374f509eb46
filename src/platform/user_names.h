#pragma once

#include <QString>

#include <sys/types.h>

namespace veredan {

// The name of the user the system knows by that number; the number itself
// where the system names no such user.
QString UserNameOf(uid_t user);

// The name of the group the system knows by that number; the number itself where it names no such group.
QString GroupNameOf(gid_t group);

// The user this process runs as: USER where set, else the system's name of
// the effective user, else USERNAME; "" where none tells.
QString CurrentUserName();

}  // namespace veredan
