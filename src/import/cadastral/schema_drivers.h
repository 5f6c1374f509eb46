#pragma once

namespace veredan {

class ImportDialogs;
class ImportHost;
class LongWorkRunner;
class Prompts;
class XmlDocument;
class XmlSelections;
struct ImportState;

// Everything one import hands to the driver of its schema generation: the
// parsed file and its kept selections, the import state, the open document,
// the import's dialogs and the prompts; and what runs long reads with
// progress and Cancel (none: they run at once, unwatched).
struct ImportSession {
    const XmlDocument& document;
    XmlSelections& selections;
    ImportState& state;
    ImportHost& host;
    ImportDialogs& dialogs;
    Prompts& prompts;
    LongWorkRunner* longWork = nullptr;
};

// The driver of one schema generation. A driver reports what it refuses or
// cancels itself and raises bImportFailed of the state for it; the first- and
// second-generation drivers write their own closing status on success.
class SchemaDriver {
public:
    virtual ~SchemaDriver() = default;
    // argument: the document kind code (0 cadastral plan of a territory, 1
    // extract, 2 cadastral passport) for the first and second generations, 0
    // for the newest, and the quiet flag (0: messages shown) for exchange files.
    virtual void run(ImportSession& session, int argument) = 0;
};

// The drivers the import command dispatches to. A generation whose driver is
// missing is not imported: the status then reads "Импорт не выполнен.".
struct SchemaDriverSet {
    SchemaDriver* firstGeneration = nullptr;   // eDocument versions 07, 04, 03
    SchemaDriver* secondGeneration = nullptr;  // root versions 08, 05, 04
    SchemaDriver* newest = nullptr;            // every root not recognised otherwise
    SchemaDriver* exchangeFile = nullptr;      // UkrainianCadastralExchangeFile
};

}  // namespace veredan
