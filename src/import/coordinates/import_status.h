#pragma once

#include <QString>

namespace veredan {

// The status of a coordinate import that ends without changing the plan.
inline const QString kImportNotDone = QStringLiteral("Импорт не выполнен.");

}  // namespace veredan
