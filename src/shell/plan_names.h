#pragma once

#include <QList>
#include <QString>

#include "shell/document_operations.h"

namespace veredan {

// The window caption: the last component of the plan name followed by "* - "
// when modified or " - " when not, then the product title, a blank and the
// version. A blank plan name gives the product title and version alone.
QString windowCaption(const QString& planName, bool modified);

// The last component of a path without its final ".vrd" (any letter case);
// another extension, or none, is kept whole. "" for "".
QString documentDisplayName(const QString& path);

// True when the text, in capitals, contains ".VRD" anywhere.
bool mentionsDocumentExtension(const QString& text);
// True when the text names a folder ("/" anywhere in it).
bool hasFolderPart(const QString& text);
// The path without its last ".vrd" extension (any letter case).
QString withoutDocumentExtension(const QString& path);

// The file of a plan name or recent entry: ".vrd" appended unless the text
// already mentions the extension (".VRD" when only that file exists); a text
// without folder lies in plansFolder.
QString planFileOf(const QString& entry, const QString& plansFolder);

// The plan name of a document file: its name without extension when it lies
// in plansFolder (or when nameOnly is set), else its path without extension.
QString planNameOfFile(const QString& path, const QString& plansFolder, bool nameOnly);

// A plan file exists under the name with ".vrd" or ".VRD".
bool planFileExists(const QString& folder, const QString& name);
// The existing one of folder/name.vrd and folder/name.VRD ("" when neither).
QString existingPlanFile(const QString& folder, const QString& name);

// "План n" for the first n from 1 whose file is not in the folder.
QString firstFreePlanName(const QString& folder, const QString& baseName);

// The folder of new plans: the setting when that folder exists, else the
// plans folder when it exists, else the program folder.
QString newPlanFolder(const QString& setting, const QString& plansFolder, const QString& programFolder);

}  // namespace veredan
