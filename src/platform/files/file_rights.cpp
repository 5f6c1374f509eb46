#include "platform/files/file_rights.h"

#include <QByteArrayList>

#include <cerrno>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/access_list_rights.h"
#include "platform/files/extended_attributes.h"

namespace veredan {

namespace {

// The file's access list into list (none where it has none, or its file
// system keeps none); false where it cannot be read.
bool readAccessList(int file, std::optional<QByteArray>& list, const ExtendedAttributeCalls& calls) {
    QByteArray value;
    const int error = calls.read(file, kAccessListAttribute, value);
    list.reset();
    if (error == 0) list = value;
    return error == 0 || error == ENODATA || error == ENOTSUP;
}

// The old file's extended attributes other than its access list go to the
// new one (the user's own attributes among them); one the file system or
// the user's rights do not allow is left out.
void keepOtherExtendedAttributesOf(int oldFile, int descriptor, const ExtendedAttributeCalls& calls) {
    QByteArray names;
    if (calls.list(oldFile, names) != 0) return;
    for (const QByteArray& name : names.split('\0')) {
        if (name.isEmpty() || name == kAccessListAttribute) continue;
        QByteArray value;
        if (calls.read(oldFile, name.constData(), value) == 0) (void)calls.set(descriptor, name.constData(), value);
    }
}

// The new file takes the access list (none: any list it inherited from its
// folder's default list goes), then the mode. The list first: it sets the
// mode's permission bits as they are to be, so that the group's bits never
// stand for more than the list's mask allows, even for a moment.
void giveListAndMode(int descriptor, const std::optional<QByteArray>& list, mode_t mode,
                     const ExtendedAttributeCalls& calls) {
    if (list) (void)calls.set(descriptor, kAccessListAttribute, *list);
    else (void)calls.remove(descriptor, kAccessListAttribute);
    (void)::fchmod(descriptor, mode);
}

// Whether the new file holds the mode and the access list given (none: no list), as read back from it.
bool holdsListAndMode(int descriptor, const std::optional<AccessList>& list, mode_t mode,
                      const ExtendedAttributeCalls& calls) {
    struct stat made {};
    std::optional<QByteArray> value;
    if (::fstat(descriptor, &made) != 0 || (made.st_mode & 07777) != mode || !readAccessList(descriptor, value, calls))
        return false;
    if (!value || !list) return !value && !list;
    const std::optional<AccessList> held = ParseAccessList(*value);
    return held && SortedAccessList(*held) == SortedAccessList(*list);
}

// Leaves the new file its owner's alone: first the mode, which also narrows
// any access list it holds to its owner, then the list goes.
void closeToOthers(int descriptor, const ExtendedAttributeCalls& calls) {
    (void)::fchmod(descriptor, 0600);
    (void)calls.remove(descriptor, kAccessListAttribute);
}

// The new file takes the old file's mode bits without an access list, where
// they give nobody more in the group it has (GroupModeFor).
RightsGiven giveTheGroupsRights(const FileRights& old, const struct stat& made, int descriptor,
                                const ExtendedAttributeCalls& calls) {
    const std::optional<mode_t> mode = GroupModeFor(old, made.st_uid, made.st_gid);
    if (!mode) return RightsGiven::OwnersOnly;
    // Whatever an attempt at a list left, the file is its owner's alone before the list goes.
    closeToOthers(descriptor, calls);
    (void)::fchmod(descriptor, *mode);
    return holdsListAndMode(descriptor, std::nullopt, *mode, calls) ? RightsGiven::ByTheGroup
                                                                   : RightsGiven::OwnersOnly;
}

// The file's rights, its access list read from it; none where they cannot be read.
std::optional<FileRights> rightsOf(int file, const ExtendedAttributeCalls& calls) {
    struct stat info {};
    std::optional<QByteArray> value;
    if (::fstat(file, &info) != 0 || !readAccessList(file, value, calls)) return std::nullopt;
    FileRights rights{info.st_uid, info.st_gid, info.st_mode & 07777, std::nullopt};
    if (value && !(rights.list = ParseAccessList(*value))) return std::nullopt;
    return rights;
}

// The rights' owner, group and access list where they can be given exactly; else the same users' rights by a
// list (SameRightsFor); else the group's (GroupModeFor); else the owner's alone. afterOwner runs once the owner
// and group are given, before the list and the mode.
RightsGiven giveRights(const FileRights& rights, int descriptor, bool withOwner, const ExtendedAttributeCalls& calls,
                       const std::function<void()>& afterOwner) {
    // Owner and group first: a change of either may clear the set-group-ID bit the mode then gives back.
    if (withOwner) (void)::fchown(descriptor, rights.owner, rights.group);
    (void)::fchown(descriptor, static_cast<uid_t>(-1), rights.group);
    struct stat made {};
    if (::fstat(descriptor, &made) != 0) return RightsGiven::OwnersOnly;
    afterOwner();
    const mode_t mode = rights.mode & 07777;
    if (made.st_uid == rights.owner && made.st_gid == rights.group) {
        giveListAndMode(descriptor, rights.list ? std::optional(AccessListValue(*rights.list)) : std::nullopt, mode,
                        calls);
        if (holdsListAndMode(descriptor, rights.list, mode, calls)) return RightsGiven::AsTheOldFile;
        return giveTheGroupsRights(rights, made, descriptor, calls);
    }
    // Another owner or group: an access list names the rights' owner and group with what they may.
    if (const std::optional<SameRights> same = SameRightsFor(rights, made.st_uid, made.st_gid)) {
        giveListAndMode(descriptor, AccessListValue(same->list), same->mode, calls);
        if (holdsListAndMode(descriptor, same->list, same->mode, calls)) return RightsGiven::ToTheSameUsers;
    }
    return giveTheGroupsRights(rights, made, descriptor, calls);
}

// The old file's rights (see giveRights), and its other extended attributes with them.
RightsGiven giveRightsOf(int oldFile, int descriptor, bool withOwner, const ExtendedAttributeCalls& calls) {
    const std::optional<FileRights> rights = rightsOf(oldFile, calls);
    if (!rights) return RightsGiven::OwnersOnly;
    return giveRights(*rights, descriptor, withOwner, calls,
                      [&] { keepOtherExtendedAttributesOf(oldFile, descriptor, calls); });
}

// Rights that cannot be given as they are give none: only the owner may read the file.
RightsGiven givenOrOwnersOnly(RightsGiven given, int descriptor, const ExtendedAttributeCalls& calls) {
    if (given == RightsGiven::OwnersOnly) closeToOthers(descriptor, calls);
    return given;
}

}  // namespace

RightsGiven keepPermissionsOf(int oldFile, int descriptor, const ExtendedAttributeCalls& calls, bool withOwner) {
    return givenOrOwnersOnly(giveRightsOf(oldFile, descriptor, withOwner, calls), descriptor, calls);
}

RightsGiven keepPermissionsOf(const FileRights& rights, int descriptor, const ExtendedAttributeCalls& calls,
                              bool withOwner) {
    return givenOrOwnersOnly(giveRights(rights, descriptor, withOwner, calls, [] {}), descriptor, calls);
}

std::optional<FileRights> RightsOfFile(int descriptor, const ExtendedAttributeCalls& calls) {
    return rightsOf(descriptor, calls);
}

}  // namespace veredan
