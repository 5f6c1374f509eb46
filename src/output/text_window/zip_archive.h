#pragma once

#include <QString>

#include "platform/file_notice.h"

namespace veredan {

struct ZipArchiveResult {
    bool ok = false;
    QString archivePath;
    QString error;  // why no archive was made, for the user
    // The reading's of the file packed, for the caller to show: the file is
    // read as the readers of text_file.h read it.
    FileNotice notice;
};

// Packs one file into a ZIP archive beside it: "План 1.xml" gives
// "План 1.zip" in the same folder. An archive of that name is replaced; the
// archive is written whole or not at all.
ZipArchiveResult zipFileBeside(const QString& filePath);

}  // namespace veredan
