#pragma once

#include <QString>

#include <sys/types.h>

namespace veredan {

// The name of the user the system knows by that number; the number itself
// where the system names no such user.
QString UserNameOf(uid_t user);

// The user this process runs as: USER where set, else the system's name of
// the effective user, else USERNAME; "" where none tells.
QString CurrentUserName();

}  // namespace veredan
