#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/stat.h>

#include "platform/files/file_replacement.h"
#include "platform/files/found_records.h"
#include "platform/files/unique_descriptor.h"

namespace veredan {

// A file that the look for rewrites cut short is about, open once in its
// folder (relative to the folder's descriptor, never through a link): every
// check and every write goes through these descriptors.
struct LookedAtFile {
    QByteArray path;  // the file the calls work on for the path (FileCalls::fileAtPath)
    QByteArray name;  // in its folder
    UniqueDescriptor folder;
    UniqueDescriptor descriptor;
    struct stat info {};
    bool writable = false;  // open for writing, and its mode lets somebody write it

    // What the folder is opened for: to list its names (the look for a
    // rewrite's records), or, where the user may not list it, only to reach
    // them (a save into a folder of mode 0300, where no record can be found).
    enum class FolderUse { Listed, ListedWherePossible };

    // None where the path leads to no regular file.
    static std::optional<LookedAtFile> open(const QString& path, const FileCalls& calls,
                                            FolderUse use = FolderUse::Listed);

    // Whether a found record is this file's: by the identity its name and its
    // head give, or by the file's name in its head (a file copied aside and
    // moved back, or a device numbered anew, has another identity).
    bool isRecordedIn(const FoundRecord& found) const;
};

}  // namespace veredan
