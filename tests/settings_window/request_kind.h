#pragma once

#include <QString>

namespace veredan::testing {

// The section kind of the request itself, the one the tests of its window edit.
inline const QString kRequestKind = QStringLiteral("RequestGRP");

}  // namespace veredan::testing
