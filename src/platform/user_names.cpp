#include "platform/user_names.h"

#include <pwd.h>
#include <unistd.h>

#include <array>

namespace veredan {

QString UserNameOf(uid_t user) {
    std::array<char, 4096> buffer{};
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(user);
}

QString CurrentUserName() {
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty()) name = UserNameOf(::geteuid());
    if (name.isEmpty()) name = qEnvironmentVariable("USERNAME");
    return name;
}

}  // namespace veredan
