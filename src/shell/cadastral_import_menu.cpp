#include "shell/cadastral_import_menu.h"

#include "drawing/document_point_numbers.h"
#include "drawing/point_insertion_prompt.h"
#include "import/cadastral/first_generation_driver.h"
#include "import/cadastral/import_command.h"
#include "import/cadastral/pages_import_host.h"
#include "import/cadastral/parcel_readers.h"
#include "import/cadastral/qt_import_dialogs.h"
#include "platform/settings_store.h"
#include "shell/document_commands.h"
#include "shell/main_window.h"
#include "shell/open_document.h"
#include "shell/user_manual.h"

namespace veredan {

namespace {

void runCadastralImport(MainWindow& window, OpenDocument& document) {
    const AppContext& context = window.context();
    if (!context.prompts) return;
    Prompts& prompts = *context.prompts;
    MemorySettingsStore noSettings;
    SettingsStore& settings = context.settings ? *context.settings : noSettings;

    PagesImportHost host(document.pages(), window.status(),
                         {[&document] { document.refreshTitle(); },
                          [&window] {
                              if (DocumentCommands* commands = window.documentCommands()) {
                                  commands->rememberRecentFile();
                              }
                          }});
    const auto openManual = [&context, &prompts] {
        openUserManual(context.programFolder, prompts, desktopUrlOpener());
    };
    // The start number offered counts no table points until the drawing tables answer for themselves.
    const ListedPointNumbers pointNumbers;
    QtPointInsertionOptionsPrompt insertionOptions(&window, settings, pointNumbers, openManual);
    RememberedFolders& folders = window.rememberedFolders();
    QtImportDialogs dialogs({&window, prompts, insertionOptions, window.insertionOptions(), folders.sTxtLineW,
                             openManual});
    NoParcelReaders readers;
    FirstGenerationDriver firstGeneration(readers, window.newPointStyles());
    CadastralImportEnvironment environment{host,     dialogs,          prompts,
                                           settings, folders.sImpPath, context.programFolder,
                                           {&firstGeneration, nullptr, nullptr, nullptr}};
    ImportCadastralXml(environment);
}

}  // namespace

void connectCadastralImport(MainWindow& window, OpenDocument& document) {
    window.menuCommands().connect(QStringLiteral("ImpXML"),
                                  [&window, &document] { runCadastralImport(window, document); });
}

}  // namespace veredan
