#pragma once

#include <QString>
#include <QStringList>

namespace veredan {

inline constexpr int kLandUseTextCount = 189;

// The permitted land-use texts, index 0 to 188, in the classifier's order.
const QStringList& landUseTexts();

// The field's text after choosing a land-use text: the chosen text goes on a
// new line (CR LF) after a field that holds anything but blanks, otherwise
// straight after what the field holds.
QString appendLandUseText(const QString& fieldText, const QString& chosen);

}  // namespace veredan
