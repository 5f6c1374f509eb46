#pragma once

namespace veredan {

class MainWindow;
class OpenDocument;

// Connects "Импорт координат из MapInfo" and "Импорт изображения из MapInfo"
// to the map imports over the document's pages. MapInfo never runs beside
// the editor here: both commands reach the link that reports it is not open.
void connectMapInfoImport(MainWindow& window, OpenDocument& document);

}  // namespace veredan
