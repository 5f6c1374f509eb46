#pragma once

#include <QString>

struct zip;

namespace veredan {

// Why libzip failed on the archive, for the user: a failure of the system (a
// full disk, missing rights) by its reason as every writer words it, any
// other in libzip's own words.
QString zipFailureText(struct zip* archive);

}  // namespace veredan
