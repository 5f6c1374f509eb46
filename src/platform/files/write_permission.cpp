#include "platform/files/write_permission.h"

#include "platform/files/extended_attributes.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <unistd.h>
#include <utility>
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

// The file's access list as its descriptor gives it whole, whatever its
// size: none where the file has none; nothing (not even an empty list) where
// it cannot be read whole or is no list of that form.
struct AccessList {
    bool present = false;
    bool readable = true;
    std::vector<AclEntry> entries;
};

AccessList accessListOf(int descriptor) {
    AccessList list;
    QByteArray buffer;
    if (const int error = ReadExtendedAttribute(descriptor, "system.posix_acl_access", buffer); error != 0) {
        list.readable = error == ENODATA || error == ENOTSUP;
        return list;
    }
    const qsizetype size = buffer.size();
    list.present = true;
    std::uint32_t version = 0;
    if (size >= 4) std::memcpy(&version, buffer.constData(), 4);
    if (version != 2 || (size - 4) % 8 != 0) {
        list.readable = false;
        return list;
    }
    for (qsizetype at = 4; at < size; at += 8) {
        AclEntry entry;
        std::memcpy(&entry.tag, buffer.constData() + at, 2);
        std::memcpy(&entry.permissions, buffer.constData() + at + 2, 2);
        std::memcpy(&entry.id, buffer.constData() + at + 4, 4);
        list.entries.push_back(entry);
    }
    return list;
}

// The user's groups: this process's own where the user is this process's
// user, else those the system's user database gives; none where they cannot
// be known.
std::optional<std::vector<gid_t>> groupsOf(uid_t user) {
    std::vector<gid_t> groups;
    if (user == ::geteuid()) {
        groups.push_back(::getegid());
        const int count = ::getgroups(0, nullptr);
        if (count < 0) return std::nullopt;
        std::vector<gid_t> more(static_cast<size_t>(count));
        const int got = ::getgroups(count, more.data());
        if (got < 0) return std::nullopt;
        groups.insert(groups.end(), more.begin(), more.begin() + got);
        return groups;
    }
    struct passwd entry {};
    struct passwd* found = nullptr;
    QByteArray text(16384, '\0');
    if (::getpwuid_r(user, &entry, text.data(), size_t(text.size()), &found) != 0 || !found) return std::nullopt;
    int count = 64;
    groups.resize(size_t(count));
    if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
        groups.resize(size_t(count));
        if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) return std::nullopt;
    }
    groups.resize(size_t(count));
    return groups;
}

// What the access list's mask leaves of the named entries and the group's: all where it has none.
std::uint16_t maskOf(const AccessList& list) {
    std::uint16_t mask = 0x07;
    for (const AclEntry& entry : list.entries)
        if (entry.tag == kAclMask) mask = entry.permissions;
    return mask;
}

// Whether a user of the file's group class (a named group entry or the
// file's group, under the mask), or of its other users, may write it.
struct ClassRights {
    std::vector<std::pair<gid_t, bool>> groups;  // each group entry and whether it lets write
    bool others = false;
};

ClassRights classRightsOf(const struct stat& info, const AccessList& list) {
    ClassRights rights;
    rights.others = (info.st_mode & S_IWOTH) != 0;
    if (!list.present) {
        rights.groups.emplace_back(info.st_gid, (info.st_mode & S_IWGRP) != 0);
        return rights;
    }
    const std::uint16_t mask = maskOf(list);
    for (const AclEntry& entry : list.entries) {
        const bool writes = (entry.permissions & mask & kAclWrite) != 0;
        if (entry.tag == kAclGroupObject) rights.groups.emplace_back(info.st_gid, writes);
        if (entry.tag == kAclGroup) rights.groups.emplace_back(gid_t(entry.id), writes);
    }
    return rights;
}

}  // namespace

bool UserMayWrite(uid_t user, const struct stat& info, int descriptor) {
    if (user == 0) return true;
    if (user == info.st_uid) return (info.st_mode & S_IWUSR) != 0;
    const AccessList list = accessListOf(descriptor);
    // An access list that cannot be read whole may grant less than the bits show.
    if (!list.readable) return false;
    for (const AclEntry& entry : list.entries)
        if (entry.tag == kAclUser && entry.id == user) return (entry.permissions & maskOf(list) & kAclWrite) != 0;
    const ClassRights rights = classRightsOf(info, list);
    const std::optional<std::vector<gid_t>> groups = groupsOf(user);
    if (!groups) {
        // Whichever groups are the user's, each entry of them may be the only one, or none.
        return rights.others && std::all_of(rights.groups.begin(), rights.groups.end(),
                                            [](const auto& group) { return group.second; });
    }
    // Of the user's groups: any entry that lets write does; where none does, the user may not.
    bool inAGroup = false;
    for (const auto& [group, writes] : rights.groups) {
        if (std::find(groups->begin(), groups->end(), group) == groups->end()) continue;
        if (writes) return true;
        inAGroup = true;
    }
    return !inAGroup && rights.others;
}

}  // namespace veredan
