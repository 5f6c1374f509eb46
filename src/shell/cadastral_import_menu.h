#pragma once

namespace veredan {

class MainWindow;
class OpenDocument;

// Connects "Импорт сведений из XML-файла..." to the cadastral import over
// the document's pages, with the window's insertion options, default point
// styles, remembered import folder and line width. The window connects it
// once parcel readers that write the chosen parcels are plugged in: with
// readers that write nothing, the import would report success for a plan it
// left as it was.
void connectCadastralImport(MainWindow& window, OpenDocument& document);

}  // namespace veredan
