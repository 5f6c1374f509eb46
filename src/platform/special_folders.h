#pragma once

#include <QString>
#include <cstdint>

namespace veredan {

// The shell folder id of the user's documents folder.
constexpr std::int32_t kDocumentsFolderId = 5;

// The path of a special folder named by its shell folder id; "" for an id the
// desktop has no folder for. The documents folder is the user's documents location.
QString GetSpecialFolderPath(std::int32_t folderId);

// A 4-byte value of the system registry. This platform has no registry, so
// every value reads as missing: 0.
std::int32_t ReadRegistryDword(std::int32_t rootKey, const QString& subKey, const QString& valueName);

}  // namespace veredan
