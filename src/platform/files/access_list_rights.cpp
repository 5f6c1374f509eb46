#include "platform/files/access_list_rights.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace veredan {

namespace {

constexpr std::uint32_t kAccessListVersion = 2;
constexpr std::uint32_t kNoId = ~0u;
constexpr std::uint16_t kAllBits = 07;
constexpr std::uint16_t kReadWrite = 06;

bool entryBefore(const AccessListEntry& a, const AccessListEntry& b) {
    return a.tag != b.tag ? a.tag < b.tag : a.id < b.id;
}

}  // namespace

std::optional<AccessList> ParseAccessList(const QByteArray& value) {
    const qsizetype size = value.size();
    std::uint32_t version = 0;
    if (size < 4) return std::nullopt;
    std::memcpy(&version, value.constData(), 4);
    if (version != kAccessListVersion || (size - 4) % 8 != 0) return std::nullopt;
    AccessList list;
    for (qsizetype at = 4; at < size; at += 8) {
        AccessListEntry entry;
        std::memcpy(&entry.tag, value.constData() + at, 2);
        std::memcpy(&entry.permissions, value.constData() + at + 2, 2);
        std::memcpy(&entry.id, value.constData() + at + 4, 4);
        list.push_back(entry);
    }
    return list;
}

AccessList SortedAccessList(AccessList entries) {
    std::stable_sort(entries.begin(), entries.end(), entryBefore);
    return entries;
}

QByteArray AccessListValue(AccessList entries) {
    entries = SortedAccessList(std::move(entries));
    QByteArray value(4, '\0');
    std::memcpy(value.data(), &kAccessListVersion, 4);
    for (const AccessListEntry& entry : entries) {
        char bytes[8];
        std::memcpy(bytes, &entry.tag, 2);
        std::memcpy(bytes + 2, &entry.permissions, 2);
        std::memcpy(bytes + 4, &entry.id, 4);
        value.append(bytes, 8);
    }
    return value;
}

std::uint16_t MaskOf(const AccessList& list) {
    std::uint16_t mask = kAllBits;
    for (const AccessListEntry& entry : list)
        if (entry.tag == AccessListEntry::Mask) mask = entry.permissions;
    return mask;
}

std::optional<SameRights> SameRightsFor(const FileRights& rights, uid_t owner, gid_t group) {
    const std::uint16_t ownerBits = (rights.mode >> 6) & kAllBits;
    const std::uint16_t othersBits = rights.mode & kAllBits;
    // What each named user and each group of the first file may, the mask applied.
    std::map<std::uint32_t, std::uint16_t> users;
    std::map<std::uint32_t, std::uint16_t> groups;
    // A file without a list gives its group what its mode's group bits say.
    const std::uint16_t modesGroupBits = (rights.mode >> 3) & kAllBits;
    const AccessList list = rights.list.value_or(AccessList{{AccessListEntry::OwningGroup, modesGroupBits, kNoId}});
    const std::uint16_t firstMask = MaskOf(list);
    for (const AccessListEntry& entry : list) {
        if (entry.tag == AccessListEntry::User) users[entry.id] |= entry.permissions & firstMask;
        if (entry.tag == AccessListEntry::OwningGroup) groups[rights.group] |= entry.permissions & firstMask;
        if (entry.tag == AccessListEntry::Group) groups[entry.id] |= entry.permissions & firstMask;
    }
    // The first file's owner is judged by the owner's bits, whatever a named entry of it says.
    users.erase(rights.owner);
    if (owner != rights.owner) users[rights.owner] = ownerBits;
    // The new owner is judged by the owner's entry alone.
    users.erase(owner);

    std::uint16_t groupBits = othersBits;
    if (const auto found = groups.find(group); found != groups.end()) {
        groupBits = found->second;
        groups.erase(found);
    } else if (std::any_of(groups.begin(), groups.end(),
                           [&](const auto& named) { return (othersBits & ~named.second) != 0; })) {
        // A member of the new group and of such a group would get the others' bits besides.
        return std::nullopt;
    }

    SameRights same;
    const std::uint16_t newOwnerBits = owner == rights.owner ? ownerBits : std::uint16_t(ownerBits | kReadWrite);
    std::uint16_t mask = groupBits;
    same.list.push_back({AccessListEntry::Owner, newOwnerBits, kNoId});
    for (const auto& [user, bits] : users) {
        same.list.push_back({AccessListEntry::User, bits, user});
        mask |= bits;
    }
    same.list.push_back({AccessListEntry::OwningGroup, groupBits, kNoId});
    for (const auto& [named, bits] : groups) {
        same.list.push_back({AccessListEntry::Group, bits, named});
        mask |= bits;
    }
    const bool anyNamed = !users.empty() || !groups.empty();
    if (anyNamed) same.list.push_back({AccessListEntry::Mask, mask, kNoId});
    same.list.push_back({AccessListEntry::Others, othersBits, kNoId});
    same.list = SortedAccessList(std::move(same.list));
    same.mode = mode_t(newOwnerBits) << 6 | mode_t(anyNamed ? mask : groupBits) << 3 | othersBits;
    return same;
}

std::optional<mode_t> GroupModeFor(const FileRights& rights, uid_t owner, gid_t group) {
    // The same rights by a list, then whether the mode alone gives anybody more than its entries do.
    const std::optional<SameRights> same = SameRightsFor(rights, owner, group);
    if (!same) return std::nullopt;
    const std::uint16_t othersBits = rights.mode & kAllBits;
    std::uint16_t groupBits = othersBits;
    for (const AccessListEntry& entry : same->list)
        if (entry.tag == AccessListEntry::OwningGroup && group == rights.group) groupBits = entry.permissions;
    // A named user may be in the group or not; a named group's members outside it get the others' bits (inside,
    // what the group's entry gives them besides); the group's own members get the group's bits.
    for (const AccessListEntry& entry : same->list) {
        const std::uint16_t most = entry.tag == AccessListEntry::User          ? groupBits | othersBits
                                   : entry.tag == AccessListEntry::Group       ? othersBits
                                   : entry.tag == AccessListEntry::OwningGroup ? groupBits
                                                                               : entry.permissions;
        if ((most & ~entry.permissions) != 0) return std::nullopt;
    }
    return (same->mode & 0700) | mode_t(groupBits) << 3 | othersBits;
}

}  // namespace veredan
