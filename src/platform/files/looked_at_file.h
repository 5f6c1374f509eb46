#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/stat.h>

#include "platform/files/file_replacement.h"
#include "platform/files/found_records.h"
#include "platform/files/unique_descriptor.h"

namespace veredan {

// Opens the folder of the file at path (the path's own folder, however it
// leads there) for reading where the user may list it, else only to reach
// the names in it (O_PATH): a folder of mode 0300, or 0730 for a member of
// its group, is used as any other, save that nothing in it is found by a
// listing. Invalid, errno telling why, where the folder cannot be reached.
UniqueDescriptor OpenFolderOf(const QByteArray& path);

// A file that the look for rewrites cut short is about, open once in its
// folder (relative to the folder's descriptor, never through a link): every
// check and every write goes through these descriptors.
struct LookedAtFile {
    QByteArray path;  // the file the calls work on for the path (FileCalls::fileAtPath)
    QByteArray name;  // in its folder
    UniqueDescriptor folder;  // as OpenFolderOf opens it
    UniqueDescriptor descriptor;
    struct stat info {};
    bool writable = false;  // open for writing, and its mode lets somebody write it

    // None where the path leads to no regular file, or into a folder the
    // calls refuse (FileCalls::checkFolder).
    static std::optional<LookedAtFile> open(const QString& path, const FileCalls& calls);

    // Whether a found record is this file's: by the file's number its name and
    // its head give (not the device: each computer numbers a share's its own
    // way), or by the file's name in its head (a file copied aside and moved
    // back has another number).
    bool isRecordedIn(const FoundRecord& found) const;
};

}  // namespace veredan
