#pragma once

namespace veredan {

class MainWindow;
class OpenDocument;

// Connects the menu item "InsPic" (insert a raster from a file) to the raster
// insertion over the open document's selected section copy.
void connectRasterCommands(MainWindow& window, OpenDocument& document);

}  // namespace veredan
