#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>

#include "platform/files/file_identity.h"

// The side file whose flock() an editor holds while it changes a lock of its
// folder (see LockChangeGuard) on disk: made and removed relative to the
// folder's descriptor, so that a folder renamed or replaced meanwhile is never
// written in its stead. Whom the guard lets in is LockChangeGuard's; these
// calls only make and remove.
namespace veredan::lock_change_files {

// The side file's name in its folder: one short name for the whole folder. No
// plan's lock (".~lock.<name>#") nor temporary file (".~vrd" and ten letters)
// is ever so named.
inline constexpr char kName[] = ".~vrd.lock";
// Its mode: readable by everyone who may read the folder, whatever the umask
// (an flock needs no more); written by nobody.
constexpr mode_t kMode = 0444;

// Whether the side file's mode keeps some user who may read the folder from
// opening it: it is no side file whole (see kMode).
inline bool closedToOthers(const struct stat& info) {
    return (info.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)) != (S_IRUSR | S_IRGRP | S_IROTH);
}

// Makes the side file in the folder, held (flocked) by this editor from the
// first: whole with its mode under a temporary name, then linked under its
// name, which never replaces a file standing there. However the editor ends
// meanwhile, no other editor meets the side file without its mode. Where the
// file system takes no links it is created under its name and given its mode
// after, as a file system without links allows. made (when given) is called
// once the file is created, before it has its mode or its name. Answers 0
// with fd its open descriptor, EEXIST where another editor made one
// meanwhile, or the system's error number.
int make(int folder, const std::function<void()>& made, int& fd);

// Removes the side file that others may not open (closedToOthers) standing under its name while it
// is still the one found: it is moved aside under a temporary name (see lock_temporaries) first, and
// put back where it proves another, or one open to all by now. 0 once it is removed or gone; EPERM
// or EACCES where the folder keeps it (a folder with the sticky bit keeps each user's files from the
// others; one this user may not write keeps them all); else the system's error number.
int removeIfStill(int folder, const FileIdentity& found);

}  // namespace veredan::lock_change_files
