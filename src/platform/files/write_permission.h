#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <vector>

#include "platform/files/access_list_rights.h"

namespace veredan {

class ExtendedAttributeCalls;

// Whether the user of that number may change the content of the file that
// the descriptor holds open (info: its fstat), as the system judges an open
// for writing: root may; the owner by the owner's bits; another user by the
// file's access list where it has one (a named entry first, else the entries
// of the user's groups, limited by the mask), else by the group's bits where
// the file's group is one of the user's, else by the other users' bits.
// The user's groups are this process's own where the user is this process's
// user, else those the system's user database gives. It fails closed: an
// access list that cannot be read whole (whatever its size) or is malformed
// lets nobody but the owner and root write; a user whose groups cannot be
// known may write only where any of them, or none, would let them.
bool UserMayWrite(uid_t user, const struct stat& info, int descriptor);

// Whether the rights of a file give no user more than the other rights do (read, write or execute), whatever
// their groups: its owner, the other's and each named user as UserMayWrite knows their groups (where they
// cannot be known, whatever they may be), anyone else by the entries of the groups they may be in. Special bits
// aside.
bool GivesNoMoreThan(const FileRights& file, const FileRights& than);

// Who the rights of a file give more than the other rights do, as GivesNoMoreThan judges it: each user, group,
// or all other users once.
struct GivenMore {
    enum Kind { User, Group, Others } kind = Others;
    unsigned id = 0;  // the user's or the group's number
    bool operator==(const GivenMore&) const = default;
};
std::vector<GivenMore> WhoIsGivenMore(const FileRights& file, const FileRights& than);

// Whether the open file (info: its fstat) is a regular file of one link whose rights (read through the attribute
// calls) give no one more than those of the file open as than: what a save may act on among the files others may
// put beside its own.
bool OneLinkFileNoWiderThan(int descriptor, int than, const ExtendedAttributeCalls& attributes, struct stat& info);

// Whether a look may act on the open file beside the file open as file: a regular file of one link no wider than
// the file (OneLinkFileNoWiderThan), of this user, or of a user who may write the file and, where one is given,
// the file it would write into.
bool TrustedBeside(int descriptor, int file, const ExtendedAttributeCalls& attributes, struct stat& info,
                   int writtenInto = -1);

// Whether the group is one of the user's, known as UserMayWrite knows them;
// false where the user's groups cannot be known.
bool UserInGroup(uid_t user, gid_t group);

// Whether the folder's sticky bit keeps the user (by default this process's) from replacing a name of that owner in
// it: another user's, in a folder not the user's.
bool StickyFolderKeeps(const struct stat& folder, uid_t owner, uid_t user = ::geteuid());

}  // namespace veredan
