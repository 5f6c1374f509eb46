/*
 * Default rows from a text file are put into the first copy's grids. The file is read whole,
 * parsed into blocks keyed by table field, and each block is matched against the template's
 * fields.
 */
#include "settings_window/settings_default_tables.h"

#include <QDir>

#include "document/default_tables.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "document/element_numbers.h"
#include "platform/grid_model.h"
#include "platform/grid_update.h"
#include "platform/text_file.h"
#include "settings_window/settings_template.h"
#include "settings_window/settings_window_editing.h"

namespace veredan {
namespace {

// A default table file is a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxDefaultTablesBytes = 16LL * 1024 * 1024;

}  // namespace

QString settingsDefaultTablesPath(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("tablM.txt"));
}

void fillSettingsDefaultTables(DocumentPages& pages, const SettingsTemplate& t, const QString& programFolder) {
    const TextFileRead file = readTextFile(settingsDefaultTablesPath(programFolder), kMaxDefaultTablesBytes);
    if (!file.ok) return;
    const DocumentDefinition& d = t.definition;
    // Declared before the loop so that it lives until the function returns, covering all the grid
    // changes below.
    GridUpdateGuard gridUpdating(pages.state().bGridUpdating);
    for (const DefaultTableRows& table : parseDefaultTables(file.lines.join(QStringLiteral("\r\n")))) {
        for (int field = 0; field < d.fieldCount() && isFieldIndex(field); ++field) {
            // The search goes on after a match, so one block fills each field that carries its
            // key.
            if (d.sFieldKeys.at(field) != table.fieldKey) continue;
            GridModel* grid = pages.grid(elementNumber(1, field));
            if (!grid) continue;
            fillDefaultTableGrid(*grid, table);
            // Marking comes after filling because it has to cover the rows just added.
            MarkStructuredCells(*grid, t, field);
        }
    }
}

}  // namespace veredan
