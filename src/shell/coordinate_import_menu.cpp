/*
 * Ties the menu command "ImpToch" to a run of the coordinate import over the window and its
 * document. Connecting only registers a callback. Each time the command fires, the callback builds
 * the host, dialogs, table reader and converter as locals, gathers them in one context and hands
 * that to ImportCoordinatesFromFile.
 */
#include "shell/coordinate_import_menu.h"

#include <QCoreApplication>

#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "document/element_registry.h"
#include "drawing/tab_point_numbers.h"
#include "import/coordinates/coordinate_import_command.h"
#include "import/coordinates/coordinate_import_host.h"
#include "import/coordinates/qt_coordinate_import_dialogs.h"
#include "import/coordinates/qt_table_import_dialogs.h"
#include "platform/office/office_conversion_service.h"
#include "platform/office/office_converter.h"
#include "platform/qt_long_work.h"
#include "platform/settings_store.h"
#include "platform/status_sink.h"
#include "shell/main_window.h"
#include "shell/open_document.h"
#include "shell/pages_coordinate_host.h"
#include "shell/user_manual.h"

namespace veredan {

namespace {

void runCoordinateImport(MainWindow& window, OpenDocument& document) {
    const AppContext& context = window.context();
    // Without prompts the command does nothing, silently; the reference below must not be bound to
    // null.
    if (!context.prompts) return;
    Prompts& prompts = *context.prompts;
    WindowCoordinateImport run(window, document, prompts);
    RememberedFolders& folders = window.rememberedFolders();
    // Built anew on each run, so the options, point styles and columns are asked of the window at
    // the time of the import, not when the menu was connected.
    CoordinateImportContext importContext{run.host,
                                          run.dialogs,
                                          prompts,
                                          run.status,
                                          run.settings,
                                          folders.sImpPath,
                                          context.programFolder,
                                          window.insertionOptions(),
                                          window.newPointStyles(),
                                          window.mifColumns()};
    // A .doc or .xls is converted off the window's thread, with Cancel.
    QtLongWorkRunner longWork(&window, QStringLiteral("Импорт координат"));
    OfficeConversionService converter(window.libreOffice(), longWork);
    QtTableImportDialogs tableDialogs(&window, prompts, window.status(), run.openManual);
    TableImportEnvironment tables{window.tableImportSettings(), tableDialogs, converter};
    // The context holds a bare pointer to a local, so neither it nor the tables may be used after
    // this function returns.
    importContext.tables = &tables;
    ImportCoordinatesFromFile(importContext);
}

}  // namespace

void connectCoordinateImport(MainWindow& window, OpenDocument& document) {
    // Both are captured by reference: the window and the document must outlive this connection.
    window.menuCommands().connect(QStringLiteral("ImpToch"),
                                  [&window, &document] { runCoordinateImport(window, document); });
}

}  // namespace veredan
