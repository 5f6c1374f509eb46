#pragma once

#include <QString>

namespace veredan {

class DocumentPages;

// Where the plan's files go: the plans folder of the program folder, the
// folder box settings and the plan name box (TextFile) of the main window.
struct PlanFolders {
    QString plansFolder;  // the standard plans folder: a full path, as the program folder's "Планы ВРД"
};

// The folder part of a path: everything before its last "/" ("/" for a file
// of the root folder, "" for a name without folder).
QString folderPartOf(const QString& path);

// Locks or unlocks the folder fields of the settings section by the check box
// "МПВсеФайлыОдинПуть" (copy 1): while it is ticked МППутьПлана and
// МППутьНовыхПланов are editable and МППутьФайлМП, МППутьДокументы (and
// МППутьXMLПапка when the definition has it) are locked with their browse
// buttons disabled; while it is not ticked, the reverse.
//
// fill is set when the user switched the box. Ticked: the folder of the plan
// name (the plans folder when the name has none) goes into МППутьПлана and the
// plan name keeps its last part only. Cleared: the folder of МППутьПлана,
// unless it is the standard plans folder, goes back in front of the plan name.
// planName is the text of the plan name box, read and written.
void ApplySingleFolderOption(DocumentPages& pages, bool fill, QString& planName, const PlanFolders& folders);

}  // namespace veredan
