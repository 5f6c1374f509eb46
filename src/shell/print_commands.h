#pragma once

namespace veredan {

class MainWindow;
class OpenDocument;

// Wires Ctrl+P, the toolbar button "Print" and its menu's print entries to the
// print commands of the open document.
void connectPrintCommands(MainWindow& window, OpenDocument& document);

}  // namespace veredan
