/*
 * Measures a file's age in whole seconds from its modification time.
 */
#include "platform/files/file_age_rules.h"

#include <ctime>

namespace veredan {

qint64 SecondsSinceChange(const struct stat& info) { return qint64(std::time(nullptr)) - qint64(info.st_mtime); }

// The bound is exclusive: with seconds 10, age 9 counts, 10 does not.
bool ChangedWithin(const struct stat& info, qint64 seconds, qint64 now) { return now - qint64(info.st_mtime) < seconds; }

}  // namespace veredan
