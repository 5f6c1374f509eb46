/*
 * Answers folder lookups through Qt's standard paths and registry reads with a constant.
 */
#include "platform/special_folders.h"

#include <QStandardPaths>

namespace veredan {

QString GetSpecialFolderPath(std::int32_t folderId) {
    if (folderId == kDocumentsFolderId) return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QString();
}

// The parameters are unnamed because the result depends on none of them.
std::int32_t ReadRegistryDword(std::int32_t, const QString&, const QString&) { return 0; }

}  // namespace veredan
