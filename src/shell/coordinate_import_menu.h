#pragma once

namespace veredan {

class MainWindow;
class OpenDocument;

// Connects "Импорт координат..." to the coordinate import over the document's
// pages, with the window's insertion options, new-point styles, remembered
// import folder and line width.
void connectCoordinateImport(MainWindow& window, OpenDocument& document);

}  // namespace veredan
