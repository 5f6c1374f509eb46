#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <sys/types.h>
#include <vector>

namespace veredan {

// POSIX access lists as Linux keeps them in a file's extended attribute system.posix_acl_access: a 4-byte version (2),
// then 8-byte entries of a tag, the permission bits and the number of a named user or group.
inline constexpr char kAccessListAttribute[] = "system.posix_acl_access";

struct AccessListEntry {
    enum Tag : std::uint16_t {
        Owner = 0x01,
        User = 0x02,         // a named user
        OwningGroup = 0x04,  // the file's own group
        Group = 0x08,        // a named group
        Mask = 0x10,         // the most a named entry or the file's group may have
        Others = 0x20,
    };
    std::uint16_t tag = 0;
    std::uint16_t permissions = 0;  // read 4, write 2, execute 1
    std::uint32_t id = 0;           // of a named user or group; ~0 for the others
    bool operator==(const AccessListEntry&) const = default;
};
using AccessList = std::vector<AccessListEntry>;

// The entries the attribute's value holds; none where it is no list of that form.
std::optional<AccessList> ParseAccessList(const QByteArray& value);

// The attribute's value for the entries, in the order the system keeps and requires them: by tag, then by number.
QByteArray AccessListValue(AccessList entries);

// The entries in that order, for a comparison of two lists.
AccessList SortedAccessList(AccessList entries);

// What the mask leaves of the named entries and the file's group: all where the list has none.
std::uint16_t MaskOf(const AccessList& list);

// The rights a file gives: its owner, its group, its mode and its access list (none where it has none).
struct FileRights {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    std::optional<AccessList> list;
};

// How a file of another owner or group gives every user the same rights: its access list and its mode.
struct SameRights {
    AccessList list;
    mode_t mode = 0;
};

// The access list by which a file of that owner and group gives each user the rights the file of `rights` gives them,
// as the system judges an access: the first file's owner by a named entry of the owner's bits (its new owner reads and
// writes it, as a user who may write the first file); its group by a named entry of what the group may; its named
// entries as they are, within its mask; its other users as they are. The new file's own group takes what the first file
// gives that group by a named entry, else what it gives other users: where that is more than some group of the first
// file may, a user in both would get more, and none is answered. The special bits (set-user-ID, set-group-ID, sticky)
// are not given.
std::optional<SameRights> SameRightsFor(const FileRights& rights, uid_t owner, gid_t group);

// The mode by which a file of that owner and group, without an access list, gives each user at most what the file of
// `rights` gives them, where no access list can be given: the owner's and the others' bits of the list SameRightsFor
// gives, and its group's entry where the group is the first file's (in another group, whose members may be anyone, the
// others' bits). None where that list is none, or where the mode would give some user more than its entries: a named
// user, in the group or not; a member of a named group outside the group; a member of the group, where it is another
// that the first file names with less. The special bits are not given.
std::optional<mode_t> GroupModeFor(const FileRights& rights, uid_t owner, gid_t group);

}  // namespace veredan
