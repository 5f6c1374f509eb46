#pragma once

#include <QString>

namespace veredan {

class DocumentPages;
struct SettingsTemplate;

// The settings window's default table contents: tablM.txt of the program folder.
QString settingsDefaultTablesPath(const QString& programFolder);

// Fills the grids of a fresh page set from tablM.txt: each block names a
// table field by its exact key; copy 1's grid of every such field gets one
// data row per row text, then its rows are numbered and its structured
// cells marked. A missing, empty or unreadable file changes nothing.
void fillSettingsDefaultTables(DocumentPages& pages, const SettingsTemplate& t, const QString& programFolder);

}  // namespace veredan
