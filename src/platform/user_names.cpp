/*
 * Turns user and group ids into names through the system's reentrant lookups, and falls back to
 * the number as text.
 */
#include "platform/user_names.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <array>

namespace veredan {

namespace {

// The system's name of the user; "" where it knows none.
QString systemNameOf(uid_t user) {
    // The strings of entry lie in this buffer, so the name is copied before returning. A record
    // that does not fit counts as no name.
    std::array<char, 4096> buffer{};
    struct passwd entry {};
    struct passwd* found = nullptr;
    // An unknown id can return 0 with found null, so both are checked.
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return {};
}

}  // namespace

QString UserNameOf(uid_t user) {
    const QString name = systemNameOf(user);
    return name.isEmpty() ? QString::number(user) : name;
}

QString GroupNameOf(gid_t group) {
    std::array<char, 4096> buffer{};
    struct group entry {};
    struct group* found = nullptr;
    if (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->gr_name)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(group);
}

// The environment's USER wins over the effective user's account name; the result may be empty.
QString CurrentUserName() {
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty()) name = systemNameOf(::geteuid());
    if (name.isEmpty()) name = qEnvironmentVariable("USERNAME");
    return name;
}

}  // namespace veredan
