#pragma once

#include <QString>
#include <QStringList>

namespace veredan {

inline constexpr int kLandUseTextCount = 189;

// The permitted land-use texts, index 0 to 188, in the classifier's order.
const QStringList& landUseTexts();


}  // namespace veredan
