#pragma once

#include <QString>

#include "import/cadastral/import_targets.h"
#include "import/cadastral/schema_drivers.h"

namespace veredan {

class CadastralPlanImport;
class ParcelReaders;
struct NewPointStyles;

// The schema generations of cadastral files. One driver serves all three;
// they differ in the points below.
//  - refusal text: by kind code (first, second), one text (newest);
//  - a missing copy of the selected section is added (first only);
//  - status "Импорт участка N": N counts from 1 (first, newest) or is the
//    listed index itself (second);
//  - single land use: attribute "Name" "02" (first, second), or else the first
//    child "Name" (newest), which also reads the parcel's geometry as if it
//    were none and reads its composite entries rather than its parts;
//  - neighbour tables after a parcel written into a text section (newest);
//  - the cadastral plan's own objects: after or instead of the parcels (second:
//    plans of a territory into a section that takes a raster; newest: any
//    graphic target); none for the first generation;
//  - bLateSchemaImport is raised exactly while the newest driver runs;
//  - failure status: "Импорт не выполнен." (first, second), "Импорт
//    невыполнен." (newest).
enum class ImportGeneration { First, Second, Newest };

// What a driver hands its work to.
struct ImportDriverLinks {
    ParcelReaders& readers;
    NewPointStyles& styles;
    CadastralPlanImport* plan = nullptr;  // none: a plan's own objects are not imported
};

// One run of the driver: checks the selected tab, settles data already there,
// asks the insertion options, the default styles (graphic target) and the
// parcels, hands each chosen parcel to the readers, and ends with the title,
// the recent files and the status. Nothing is cleared or added before every
// question is answered: a cancel anywhere leaves the document as it was and
// ends with the generation's failure status.
void RunImportDriver(ImportSession& session, ImportGeneration generation, int kindCode, ImportDriverLinks links);

// The refusal of a section that takes no cadastral data.
QString LaterSchemaRefusal(ImportGeneration generation, const QString& tabCaption, int kindCode);

// The driver of second-generation files (version on the root: 08, 05, 04) or
// of the newest ones (every other root).
class LaterSchemaDriver final : public SchemaDriver {
public:
    LaterSchemaDriver(ImportGeneration generation, ImportDriverLinks links) : m_generation(generation), m_links(links) {}
    void run(ImportSession& session, int kindCode) override { RunImportDriver(session, m_generation, kindCode, m_links); }

private:
    ImportGeneration m_generation;
    ImportDriverLinks m_links;
};

}  // namespace veredan
