#include "platform/files/write_permission.h"

#include "platform/files/access_list_rights.h"
#include "platform/files/extended_attributes.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace veredan {

namespace {

constexpr std::uint16_t kWriteBit = 0x02;

// The file's access list as its descriptor gives it whole, whatever its
// size: none where the file has none; nothing (not even an empty list) where
// it cannot be read whole or is no list of that form.
struct FoundAccessList {
    bool present = false;
    bool readable = true;
    AccessList entries;
};

FoundAccessList accessListOf(int descriptor) {
    FoundAccessList list;
    QByteArray buffer;
    if (const int error = ReadExtendedAttribute(descriptor, kAccessListAttribute, buffer); error != 0) {
        list.readable = error == ENODATA || error == ENOTSUP;
        return list;
    }
    list.present = true;
    std::optional<AccessList> parsed = ParseAccessList(buffer);
    list.readable = parsed.has_value();
    if (parsed) list.entries = std::move(*parsed);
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

// Whether a user of the file's group class (a named group entry or the
// file's group, under the mask), or of its other users, may write it.
struct ClassRights {
    std::vector<std::pair<gid_t, bool>> groups;  // each group entry and whether it lets write
    bool others = false;
};

ClassRights classRightsOf(const struct stat& info, const FoundAccessList& list) {
    ClassRights rights;
    rights.others = (info.st_mode & S_IWOTH) != 0;
    if (!list.present) {
        rights.groups.emplace_back(info.st_gid, (info.st_mode & S_IWGRP) != 0);
        return rights;
    }
    const std::uint16_t mask = MaskOf(list.entries);
    for (const AccessListEntry& entry : list.entries) {
        const bool writes = (entry.permissions & mask & kWriteBit) != 0;
        if (entry.tag == AccessListEntry::OwningGroup) rights.groups.emplace_back(info.st_gid, writes);
        if (entry.tag == AccessListEntry::Group) rights.groups.emplace_back(gid_t(entry.id), writes);
    }
    return rights;
}

}  // namespace

bool UserMayWrite(uid_t user, const struct stat& info, int descriptor) {
    if (user == 0) return true;
    if (user == info.st_uid) return (info.st_mode & S_IWUSR) != 0;
    const FoundAccessList list = accessListOf(descriptor);
    // An access list that cannot be read whole may grant less than the bits show.
    if (!list.readable) return false;
    for (const AccessListEntry& entry : list.entries)
        if (entry.tag == AccessListEntry::User && entry.id == user) return (entry.permissions & MaskOf(list.entries) & kWriteBit) != 0;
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

bool UserInGroup(uid_t user, gid_t group) {
    const std::optional<std::vector<gid_t>> groups = groupsOf(user);
    return groups && std::find(groups->begin(), groups->end(), group) != groups->end();
}

bool StickyFolderKeeps(const struct stat& folder, uid_t owner) {
    const uid_t user = ::geteuid();
    return (folder.st_mode & S_ISVTX) != 0 && user != 0 && owner != user && folder.st_uid != user;
}

}  // namespace veredan
