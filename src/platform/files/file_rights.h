#pragma once

#include <QByteArray>

#include <optional>

#include "platform/files/access_list_rights.h"

namespace veredan {

class ExtendedAttributeCalls;

// How a new file of a save (or of the look for a save cut short) took the rights of the old file it stands in for: the
// first way that holds, as read back from the new file. None gives any user more than the old file gives.
enum class RightsGiven {
    // Its owner (where asked), group, access list and mode, exactly.
    AsTheOldFile,
    // Its owner or group could not be given: an access list gives every user the same rights (see SameRightsFor).
    ToTheSameUsers,
    // No access list could be given (its file system keeps none, or none can say the same): the old file's group and
    // mode bits, without a list, so its owner reaches it as a member of the group, and every member the old file lets
    // write may write it; where the old file's group could not be given, the group the new file has, judged as the old
    // file's others (see GroupModeFor).
    ByTheGroup,
    // None of these, or even the group's bits would give someone more: no rights but its owner's (mode 0600, no access
    // list). Whoever else may write the old file cannot read it.
    OwnersOnly,
};

// The new file (created 0600 and open as descriptor) takes the rights of the old file open as oldFile, the first way of
// RightsGiven that holds: its group, its access list (or none, where it has none: a list the new file inherited from
// its folder's default list goes) and its mode, and with withOwner its owner too; where the user is not that owner, or
// not in that group, an access list with a named entry for each; then the group's bits. Each is given only where it
// holds exactly, as read back from the new file, and in an order in which the file is never open to more users, even
// for a moment. The user's own extended attributes go with it where the system allows. The calls make every
// extended-attribute call of it.
RightsGiven keepPermissionsOf(int oldFile, int descriptor, const ExtendedAttributeCalls& calls,
                              bool withOwner = true);
// The same for rights read before (see RightsOfFile) from a file that need not stand anywhere now; its other extended
// attributes do not go with them.
RightsGiven keepPermissionsOf(const FileRights& rights, int descriptor, const ExtendedAttributeCalls& calls,
                              bool withOwner = true);

// The rights of the file open as descriptor: its owner, group, mode and access list (none where it has none, or its
// file system keeps none). None where they cannot be read.
std::optional<FileRights> RightsOfFile(int descriptor, const ExtendedAttributeCalls& calls);

}  // namespace veredan
