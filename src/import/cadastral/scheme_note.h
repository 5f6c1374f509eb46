#pragma once

#include <QString>

namespace veredan {

class ImportHost;

// The note on the scheme of a territory's cadastral plan in one section copy
// (copyOffset = (copy - 1) * 1000): the name field "СхКПТНаимXML" ("-" counts
// as empty), a line break when it is filled, then the authors of column 1 of
// the table "СхемаКПТАвтор" joined by ", " (empty cells and "-" left out).
// Blanks at the ends and a final comma are removed. A field the document
// does not define adds nothing, so the built-in definition gives "".
QString СхКПТНаимФункция(const ImportHost& host, int copyOffset);

}  // namespace veredan
