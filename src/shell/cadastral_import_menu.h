#pragma once

namespace veredan {

class MainWindow;
class OpenDocument;

// Connects "Импорт сведений из XML-файла..." to the cadastral import over
// the document's pages, with the window's insertion options, default point
// styles, remembered import folder and line width.
void connectCadastralImport(MainWindow& window, OpenDocument& document);

}  // namespace veredan
