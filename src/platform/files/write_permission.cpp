#include "platform/files/write_permission.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace veredan {

namespace {

// The entries of a POSIX access list as Linux keeps it in the attribute
// system.posix_acl_access: a 4-byte version (2), then 8-byte entries of a
// tag, the permission bits and the user's or group's number.
struct AclEntry {
    std::uint16_t tag = 0;
    std::uint16_t permissions = 0;
    std::uint32_t id = 0;
};
constexpr std::uint16_t kAclUser = 0x02;
constexpr std::uint16_t kAclGroupObject = 0x04;
constexpr std::uint16_t kAclGroup = 0x08;
constexpr std::uint16_t kAclMask = 0x10;
constexpr std::uint16_t kAclWrite = 0x02;

std::optional<std::vector<AclEntry>> accessListOf(int descriptor) {
    char buffer[4096];
    const ssize_t size = ::fgetxattr(descriptor, "system.posix_acl_access", buffer, sizeof buffer);
    if (size < 4 || (size - 4) % 8 != 0) return std::nullopt;
    std::uint32_t version = 0;
    std::memcpy(&version, buffer, 4);
    if (version != 2) return std::nullopt;
    std::vector<AclEntry> entries;
    for (ssize_t at = 4; at < size; at += 8) {
        AclEntry entry;
        std::memcpy(&entry.tag, buffer + at, 2);
        std::memcpy(&entry.permissions, buffer + at + 2, 2);
        std::memcpy(&entry.id, buffer + at + 4, 4);
        entries.push_back(entry);
    }
    return entries;
}

std::vector<gid_t> groupsOf(uid_t user) {
    std::vector<gid_t> groups;
    if (user == ::geteuid()) {
        groups.push_back(::getegid());
        const int count = ::getgroups(0, nullptr);
        if (count > 0) {
            std::vector<gid_t> more(static_cast<size_t>(count));
            const int got = ::getgroups(count, more.data());
            if (got > 0) groups.insert(groups.end(), more.begin(), more.begin() + got);
        }
        return groups;
    }
    struct passwd entry {};
    struct passwd* found = nullptr;
    QByteArray text(16384, '\0');
    if (::getpwuid_r(user, &entry, text.data(), size_t(text.size()), &found) != 0 || !found) return groups;
    int count = 64;
    groups.resize(size_t(count));
    if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
        groups.resize(size_t(count));
        if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) count = 0;
    }
    groups.resize(size_t(std::max(count, 0)));
    if (groups.empty()) groups.push_back(found->pw_gid);
    return groups;
}

}  // namespace

bool UserMayWrite(uid_t user, const struct stat& info, int descriptor) {
    if (user == 0) return true;
    if (user == info.st_uid) return (info.st_mode & S_IWUSR) != 0;
    const std::vector<gid_t> groups = groupsOf(user);
    const auto member = [&](gid_t group) { return std::find(groups.begin(), groups.end(), group) != groups.end(); };
    if (const auto entries = accessListOf(descriptor)) {
        std::uint16_t mask = 0x07;
        for (const AclEntry& entry : *entries)
            if (entry.tag == kAclMask) mask = entry.permissions;
        for (const AclEntry& entry : *entries)
            if (entry.tag == kAclUser && entry.id == user) return (entry.permissions & mask & kAclWrite) != 0;
        bool inAGroup = false;
        for (const AclEntry& entry : *entries) {
            const bool matches = (entry.tag == kAclGroupObject && member(info.st_gid)) ||
                                 (entry.tag == kAclGroup && member(gid_t(entry.id)));
            if (!matches) continue;
            if ((entry.permissions & mask & kAclWrite) != 0) return true;
            inAGroup = true;
        }
        if (inAGroup) return false;
        return (info.st_mode & S_IWOTH) != 0;
    }
    if (member(info.st_gid)) return (info.st_mode & S_IWGRP) != 0;
    return (info.st_mode & S_IWOTH) != 0;
}

}  // namespace veredan
