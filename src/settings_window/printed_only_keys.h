#pragma once

#include <QLatin1String>

namespace veredan {

// Field and column keys beginning with this prefix name values that go only
// into the printed documents: the request document never holds them, and the
// rest of the key names the owner's column the value is printed from.
inline constexpr QLatin1String kPrintedOnlyPrefix("NotXML_");

}  // namespace veredan
