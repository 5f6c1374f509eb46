#pragma once

#include <QString>

namespace veredan {

// The file a name typed in a file dialog's name field stands for. The whole
// text is one name, quotes and blanks included: `ООО "Берёзка" план.vrd` is
// that file, not the list of names Qt's own dialog reads in quoted text. A
// relative name is taken in the dialog's folder, a leading "~" is the home
// folder; ".." and doubled separators are resolved. Empty text names nothing.
QString typedFilePath(const QString& typed, const QString& folder, const QString& home);

}  // namespace veredan
