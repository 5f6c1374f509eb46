#include "platform/files/write_permission.h"

#include "platform/files/access_list_rights.h"
#include "platform/files/extended_attributes.h"
#include "platform/files/file_rights.h"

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

// The file's rights as access-list entries: its list, or where it has none its owner's, group's and others' bits.
AccessList entriesOf(const FileRights& rights) {
    if (rights.list) return *rights.list;
    const auto bits = [&](int shift) { return std::uint16_t((rights.mode >> shift) & 07); };
    return {{AccessListEntry::Owner, bits(6), ~0u}, {AccessListEntry::OwningGroup, bits(3), ~0u},
            {AccessListEntry::Others, bits(0), ~0u}};
}

// The group an entry of the group class names: the file's own, or a named one's; none for any other entry.
std::optional<gid_t> groupOfEntry(const FileRights& rights, const AccessListEntry& entry) {
    if (entry.tag == AccessListEntry::OwningGroup) return rights.group;
    if (entry.tag == AccessListEntry::Group) return gid_t(entry.id);
    return std::nullopt;
}

// The bits (read 4, write 2, execute 1) the entries give a user who is neither the file's owner nor named in
// them: those of each entry of the user's groups (under the mask) together, else the others' bits. Where the
// groups cannot be known (none), the least that any groups would give, or with most the most.
std::uint16_t groupClassBits(const FileRights& rights, const AccessList& list,
                             const std::optional<std::vector<gid_t>>& groups, bool most = false) {
    const std::uint16_t mask = MaskOf(list);
    std::uint16_t others = 0, matched = 0, least = 07, all = 0;
    bool inAGroup = false;
    for (const AccessListEntry& entry : list) {
        if (entry.tag == AccessListEntry::Others) others = entry.permissions;
        const std::optional<gid_t> group = groupOfEntry(rights, entry);
        if (!group) continue;
        least &= entry.permissions & mask;
        all |= entry.permissions & mask;
        if (groups && std::find(groups->begin(), groups->end(), *group) != groups->end()) {
            inAGroup = true;
            matched |= entry.permissions & mask;
        }
    }
    if (!groups) return most ? others | all : others & least;
    return inAGroup ? matched : others;
}

// The bits the entries give the user of those groups: the owner's, a named entry's under the mask, else by groups.
std::uint16_t bitsFor(const FileRights& rights, const AccessList& list, uid_t user,
                      const std::optional<std::vector<gid_t>>& groups, bool most = false) {
    for (const AccessListEntry& entry : list) {
        if (entry.tag == AccessListEntry::Owner && user == rights.owner) return entry.permissions;
        if (entry.tag == AccessListEntry::User && entry.id == user && user != rights.owner)
            return entry.permissions & MaskOf(list);
    }
    return groupClassBits(rights, list, groups, most);
}

}  // namespace

bool UserMayWrite(uid_t user, const struct stat& info, int descriptor) {
    if (user == 0) return true;
    if (user == info.st_uid) return (info.st_mode & S_IWUSR) != 0;
    // An access list that cannot be read whole may grant less than the bits show.
    const std::optional<FileRights> read = RightsOfFile(descriptor, systemAttributeCalls());
    if (!read) return false;
    const FileRights rights{info.st_uid, info.st_gid, info.st_mode & 07777, read->list};
    return (bitsFor(rights, entriesOf(rights), user, groupsOf(user)) & kWriteBit) != 0;
}

std::vector<GivenMore> WhoIsGivenMore(const FileRights& file, const FileRights& than) {
    const AccessList given = entriesOf(file);
    const AccessList bound = entriesOf(than);
    std::vector<GivenMore> more;
    // Both owners and every named user, by their groups where the user database knows them, else by the most the
    // file may give them and the least the other may.
    std::vector<uid_t> users{file.owner, than.owner};
    for (const AccessList* list : {&given, &bound})
        for (const AccessListEntry& entry : *list)
            if (entry.tag == AccessListEntry::User) users.push_back(uid_t(entry.id));
    std::sort(users.begin(), users.end());
    users.erase(std::unique(users.begin(), users.end()), users.end());
    for (const uid_t user : users) {
        const std::optional<std::vector<gid_t>> groups = groupsOf(user);
        if ((bitsFor(file, given, user, groups, true) & ~bitsFor(than, bound, user, groups)) != 0)
            more.push_back({GivenMore::User, user});
    }
    // Anyone else, by groups alone: what the file gives a group (or users of none of its groups) is within the
    // least that the other gives whatever the groups, or the other's entry for that group.
    const std::uint16_t least = groupClassBits(than, bound, std::nullopt);
    for (const AccessListEntry& entry : given) {
        const std::optional<gid_t> group = groupOfEntry(file, entry);
        if (!group && entry.tag != AccessListEntry::Others) continue;
        std::uint16_t most = least;
        for (const AccessListEntry& other : bound)
            if (group && groupOfEntry(than, other) == group) most |= other.permissions & MaskOf(bound);
        if (((group ? entry.permissions & MaskOf(given) : entry.permissions) & ~most) != 0)
            more.push_back(group ? GivenMore{GivenMore::Group, *group} : GivenMore{GivenMore::Others, 0});
    }
    return more;
}

bool GivesNoMoreThan(const FileRights& file, const FileRights& than) { return WhoIsGivenMore(file, than).empty(); }

bool UserInGroup(uid_t user, gid_t group) {
    const std::optional<std::vector<gid_t>> groups = groupsOf(user);
    return groups && std::find(groups->begin(), groups->end(), group) != groups->end();
}

bool StickyFolderKeeps(const struct stat& folder, uid_t owner, uid_t user) {
    return (folder.st_mode & S_ISVTX) != 0 && user != 0 && owner != user && folder.st_uid != user;
}

bool OneLinkFileNoWiderThan(int descriptor, int than, const ExtendedAttributeCalls& attributes, struct stat& info) {
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) return false;
    const std::optional<FileRights> rights = RightsOfFile(descriptor, attributes);
    const std::optional<FileRights> thanRights = RightsOfFile(than, attributes);
    return rights && thanRights && GivesNoMoreThan(*rights, *thanRights);
}

bool TrustedBeside(int descriptor, int file, const ExtendedAttributeCalls& attributes, struct stat& info,
                   int writtenInto) {
    struct stat fileInfo {};
    struct stat intoInfo {};
    if (!OneLinkFileNoWiderThan(descriptor, file, attributes, info) || ::fstat(file, &fileInfo) != 0) return false;
    if (info.st_uid == ::geteuid()) return true;
    return UserMayWrite(info.st_uid, fileInfo, file) &&
           (writtenInto < 0 || (::fstat(writtenInto, &intoInfo) == 0 && UserMayWrite(info.st_uid, intoInfo, writtenInto)));
}

}  // namespace veredan
