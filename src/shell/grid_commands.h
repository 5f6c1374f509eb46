#pragma once

namespace veredan {

class MainWindow;
class OpenDocument;

// Connects the row commands (Insert, Delete, "RowAdd", "RowDel") and the
// clipboard commands (copy and paste keys, "Copy", "Paste", "keyCopy",
// "keyP") to the grid or field that has the focus.
void connectGridCommands(MainWindow& window, OpenDocument& document);

}  // namespace veredan
