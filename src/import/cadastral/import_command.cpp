/*
 * Runs one import from file choice to final status. The parsed document is dispatched to a route,
 * which either starts that generation's driver or ends in failure at once. Drivers report back
 * through the shared import state, whose flags are read after the switch to pick the closing
 * status, so the state must be reset before anything else uses it.
 */
#include "import/cadastral/import_command.h"

#include "import/cadastral/import_dialogs.h"
#include "import/cadastral/import_file_choice.h"
#include "import/cadastral/import_host.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/schema_dispatch.h"
#include "import/cadastral/xml_selections.h"
#include "platform/prompts.h"
#include "platform/xml/xml_document.h"

namespace veredan {
namespace {

// Runs a driver; a generation without one is not imported.
bool runDriver(SchemaDriver* driver, ImportSession& session, int argument) {
    if (!driver) {
        session.state.bImportFailed = true;
        return false;
    }
    // True says only that a driver ran; whether the import succeeded is read from the state.
    driver->run(session, argument);
    return true;
}

}  // namespace

void ImportCadastralXml(CadastralImportEnvironment& environment) {
    ImportHost& host = environment.host;
    ImportState state;
    state.resetForCommand();

    XmlDocument document;
    ImportFileChoice choice{host, environment.prompts, environment.settings, environment.importFolder,
                            environment.programFolder};
    choice.longWork = environment.longWork;
    if (!ChooseAndLoadImportFile(choice, document)) return;

    XmlSelections selections(document);
    ImportSession session{document,    selections, state, host, environment.dialogs, environment.prompts,
                          environment.longWork};
    const SchemaDispatch dispatch = DispatchCadastralSchema(document, selections);
    const SchemaDriverSet& drivers = environment.drivers;
    bool finalStatus = false;
    switch (dispatch.route) {
        case SchemaRoute::ExchangeFile:
            finalStatus = runDriver(drivers.exchangeFile, session, 0);
            break;
        case SchemaRoute::GroundRating:
            // Such a file holds nothing this document takes.
            state.bImportFailed = true;
            finalStatus = true;
            break;
        case SchemaRoute::FirstGeneration:
            // The result is dropped because this driver shows its own closing status, which a
            // final one would overwrite. If the driver is absent, the failure flag still brings up
            // the "not done" text below.
            runDriver(drivers.firstGeneration, session, dispatch.kind);
            break;
        case SchemaRoute::SecondGeneration:
            runDriver(drivers.secondGeneration, session, dispatch.kind);
            break;
        case SchemaRoute::Newest:
            finalStatus = runDriver(drivers.newest, session, 0);
            break;
        case SchemaRoute::VersionUnknown:
            environment.prompts.warn(kVersionUnknownMessage);
            state.bImportFailed = true;
            break;
        case SchemaRoute::NoPackage:
            environment.prompts.warn(kNoPackageMessage);
            state.bImportFailed = true;
            break;
    }
    // Tested first because a run that imported nothing also raises bImportFailed, and would
    // otherwise get the failed text on a route with a final status.
    if (state.bListingCancelled || state.bNothingImported) {
        host.showStatus(kImportNotDoneStatus);
    } else if (finalStatus) {
        // The plus binds tighter than the conditional, so the note is added to the success text
        // only.
        host.showStatus(state.bImportFailed ? kImportFailedStatus : kImportDoneStatus + state.sStatusNote);
    } else if (state.bImportFailed) {
        host.showStatus(kImportNotDoneStatus);
    }
}

}  // namespace veredan
