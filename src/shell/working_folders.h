#pragma once

#include <QString>
#include <QStringList>

#include "platform/remembered_folders.h"

namespace veredan {

class SettingsStore;

// The working folders created under the program folder when missing, in
// their order: plans, rasters, output documents, import, export. The
// templates and archive folders are not among them.
QStringList workingFolderNames();

// Creates each missing working folder (one level); an existing one is left
// as it is and a folder that cannot be created stays missing.
void ensureWorkingFolders(const QString& programFolder);

// Reads the remembered folders from the section "User". An absent value takes
// its default under the program folder; a stored empty text stays empty.
RememberedFolders readRememberedFolders(const SettingsStore& settings, const QString& programFolder);

}  // namespace veredan
