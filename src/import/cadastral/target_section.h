#pragma once

#include "import/cadastral/import_targets.h"

namespace veredan {

class GridModel;
class ImportHost;
class Prompts;

// The points table of a target's section copy; null when the target keeps no points.
GridModel* TargetPointTable(const ImportHost& host, const ImportTargets& targets, int kindIndex, int copy);

// Asks the main window for one more copy of the selected section. True when
// it added one; copy is then the copy selected after it.
bool AddSectionCopy(ImportHost& host, int& copy);

// What the answer to "Таблица с координатами не пуста..." asks for.
enum class FilledTableChoice {
    Keep,          // "Нет": the points are added to the table
    Clear,         // "Да": cleared once the import is confirmed
    AddCopyLater,  // "Отмена" on a kind of several copies: added once the import is confirmed
    CopyAdded,     // "Отмена": a copy was added at once
    Refused,       // "Отмена": the main window refused a copy (with its message)
};

// Asks the question about a filled points table. A kind with one copy is
// asked for the copy at once, so that its refusal ends the import before
// anything changed.
FilledTableChoice AskAboutFilledPointTable(Prompts& prompts, ImportHost& host, int section, int& copy);

}  // namespace veredan
