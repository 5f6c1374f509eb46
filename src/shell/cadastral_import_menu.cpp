/*
 * Ties the import menu command to a full import run over the open document. Each run builds its
 * host, dialogs, readers and one driver per file generation as locals, gathers them in an
 * environment and hands that to the import command. The readers share one set of links to the
 * document's styles and numbering. Nothing is kept between runs except what the window, the
 * document and the settings hold.
 */
#include "shell/cadastral_import_menu.h"

#include "drawing/tab_point_numbers.h"
#include "drawing/point_insertion_prompt.h"
#include "import/cadastral/exchange_file_driver.h"
#include "import/cadastral/first_generation_driver.h"
#include "import/cadastral/first_generation_readers.h"
#include "import/cadastral/import_command.h"
#include "import/cadastral/import_driver.h"
#include "import/cadastral/later_schema_readers.h"
#include "import/cadastral/pages_import_host.h"
#include "import/cadastral/parcel_readers.h"
#include "import/cadastral/plan_objects_import.h"
#include "import/cadastral/qt_import_dialogs.h"
#include "platform/memory_release.h"
#include "platform/qt_long_work.h"
#include "platform/settings_store.h"
#include "shell/document_commands.h"
#include "shell/main_window.h"
#include "shell/open_document.h"
#include "shell/user_manual.h"

namespace veredan {

namespace {

// Runs one import from start to end. The prompts are required, and without them the command
// returns silently; the settings are optional.
void runCadastralImport(MainWindow& window, OpenDocument& document) {
    const AppContext& context = window.context();
    if (!context.prompts) return;
    Prompts& prompts = *context.prompts;
    // Stands in when the context has no settings store. It is declared in the function's own scope
    // because the reference below may bind to it; what is written to it lasts for this run only.
    MemorySettingsStore noSettings;
    SettingsStore& settings = context.settings ? *context.settings : noSettings;

    PagesImportHost host(document.pages(), window.status(),
                         {[&document] { document.refreshTitle(); },
                          [&window] {
                              // The window may have no document commands; the recent file is then
                              // not remembered, while the title is still refreshed by the other
                              // callback.
                              if (DocumentCommands* commands = window.documentCommands()) {
                                  commands->rememberRecentFile();
                              }
                          }});
    const auto openManual = [&context, &prompts] {
        openUserManual(context.programFolder, prompts, documentOpener(context));
    };
    // The points already in the drawing tables: the start number offered and same-point designations.
    const TabPointNumbers pointNumbers(document.pages());
    QtPointInsertionOptionsPrompt insertionOptions(&window, settings, pointNumbers, openManual);
    RememberedFolders& folders = window.rememberedFolders();
    QtImportDialogs dialogs({&window, prompts, insertionOptions, window.insertionOptions(), folders.sTxtLineW,
                             openManual});
    // The options are asked for through a callback, so the dialog opens when a reader needs them,
    // not here. If it yields no value, the window's current insertion options are used.
    const FirstGenerationReaderLinks readerLinks{
        [&dialogs, &window] { return dialogs.runOptions().value_or(window.insertionOptions()); },
        window.newPointStyles(), pointNumbers, document.pages().styleImages(), document.pages().state().bGridUpdating};
    FirstGenerationReaders readers(readerLinks);
    FirstGenerationDriver firstGeneration(readers, window.newPointStyles());
    LaterSchemaReaders secondReaders(ImportGeneration::Second, readerLinks);
    PlanObjectsImport secondPlan(ImportGeneration::Second, readerLinks);
    // The second and the newest generation share one driver class and differ by the generation
    // passed in. Each has its own readers and plan import, which must be given the same generation
    // as their driver.
    LaterSchemaDriver secondGeneration(ImportGeneration::Second, {secondReaders, window.newPointStyles(), &secondPlan});
    LaterSchemaReaders newestReaders(ImportGeneration::Newest, readerLinks);
    PlanObjectsImport newestPlan(ImportGeneration::Newest, readerLinks);
    LaterSchemaDriver newest(ImportGeneration::Newest, {newestReaders, window.newPointStyles(), &newestPlan});
    ExchangeFileDriver exchangeFile({[&dialogs, &window] { return dialogs.runOptions().value_or(window.insertionOptions()); },
                                     pointNumbers, document.pages().styleImages(), document.pages().state().bGridUpdating},
                                    window.newPointStyles());
    // The environment refers to the drivers by pointer, so they have to be declared before it and
    // stay alive until the import returns.
    CadastralImportEnvironment environment{host,     dialogs,          prompts,
                                           settings, folders.sImpPath, context.programFolder,
                                           {&firstGeneration, &secondGeneration, &newest, &exchangeFile}};
    QtLongWorkRunner longWork(&window, kImportDialogTitle);
    // Must be set before the import starts, since the braces above do not supply it.
    environment.longWork = &longWork;
    ImportCadastralXml(environment);
    // The file's tree and the collected points are gone: their memory goes
    // back to the system rather than stay with the program.
    ReleaseFreedMemory();
}

}  // namespace

void connectCadastralImport(MainWindow& window, OpenDocument& document) {
    // The lambda keeps references, so the window and the document must outlive the connection.
    // Options and styles are read anew at each run.
    window.menuCommands().connect(QStringLiteral("ImpXML"),
                                  [&window, &document] { runCadastralImport(window, document); });
}

}  // namespace veredan
