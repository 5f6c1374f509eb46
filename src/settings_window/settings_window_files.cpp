/*
 * Writes and reads back the value lists and table settings that the settings window keeps for
 * itself. Saving gathers lines from the template and the current controls, adds them to the two
 * list files and rewrites the table settings; opening carries the list files back into the
 * controls. PageLists stands between the pages and the file routines, so the longer
 * saveSettingsWindowFiles works with other sources of the same data. Results and notices go back
 * to the caller, and only a restarted list file is reported here, through the status.
 */
#include "settings_window/settings_window_files.h"

#include <QDir>
#include <QFileInfo>

#include "document/document_pages.h"
#include "document/page_lists.h"
#include "document/table_settings_file.h"
#include "platform/status_sink.h"
#include "settings_window/settings_classifier_lists.h"
#include "settings_window/settings_template.h"

namespace veredan {
namespace {

const QString kListColumnKind = QStringLiteral("10");

// The lines after the header.
QStringList itemLinesOf(QStringList lines) {
    // The list is a copy, so the caller's lines stay whole. removeFirst must not be called on an
    // empty list.
    if (!lines.isEmpty()) lines.removeFirst();
    return lines;
}

void reportRestarted(const ListFileAppend& write, const QString& path, StatusSink& status) {
    if (!write.restarted) return;
    status.showStatus(kBadListFileStatus + QStringLiteral(" Файл начат заново, прежний сохранен в ") +
                      QFileInfo(backupPathFor(path)).fileName() + QLatin1Char('.'));
}

}  // namespace

QString settingsTableSettingsPath(const QString& programFolder) {
    return QDir(programFolder).filePath(QString::fromLatin1(kSettingsTableSettingsFileName));
}

QString settingsFieldListPath(const QString& programFolder) {
    // listFilePath completes the stem to listMvrd.txt; the stem with a double t below gives the
    // file of the column lists.
    return listFilePath(programFolder, QStringLiteral("listM"));
}

QString settingsTableListPath(const QString& programFolder) {
    return listFilePath(programFolder, QStringLiteral("listtM"));
}

QStringList settingsTableListLines(const SettingsTemplate& t, const ColumnListsTarget& lists) {
    const DocumentDefinition& d = t.definition;
    QStringList lines;
    for (int row = 0; row < d.columnCount(); ++row) {
        // Columns with a classifier are left out because openSettingsTableLists fills them from
        // the classifier again.
        if (d.sColumnKinds.value(row) != kListColumnKind || !t.idCSTM.value(row).isEmpty() || !lists.hasColumnList(row))
            continue;
        // Section, table and column together identify the list on reading. A column with the items
        // "a" and "b" gives two lines with the same three keys.
        const QStringList keys = {d.sColumnSections.value(row), d.sColumnTables.value(row), d.sColumnKeys.value(row)};
        for (const QString& item : lists.columnListItems(row)) lines.append(listItemLine(keys, item));
    }
    return lines;
}

SettingsFilesWrite saveSettingsWindowFiles(const SettingsTemplate& t, const ComboListsView& combos,
                                           const ColumnListsTarget& lists, const TableGridsView& grids,
                                           const QString& programFolder, StatusSink& status) {
    SettingsFilesWrite result;
    const QString fieldPath = settingsFieldListPath(programFolder);
    // The header is cut off because these lines are added to a file that has its own;
    // settingsTableListLines below produces none to cut. No result stops the sequence: all three
    // writers run even if an earlier one reports trouble.
    result.fieldLists = appendListFileLines(fieldPath, itemLinesOf(fieldListFileLines(t.definition, combos)));
    reportRestarted(result.fieldLists, fieldPath, status);
    const QString tablePath = settingsTableListPath(programFolder);
    result.tableLists = appendListFileLines(tablePath, settingsTableListLines(t, lists));
    reportRestarted(result.tableLists, tablePath, status);
    result.tableSettings = writeTableSettingsFile(settingsTableSettingsPath(programFolder), t.definition, grids);
    return result;
}

SettingsFilesWrite saveSettingsWindowFiles(const SettingsTemplate& t, const DocumentPages& pages,
                                           const QString& programFolder) {
    const PageLists lists(pages);
    // One PageLists serves as all three views: combo lists, column lists and grids.
    return saveSettingsWindowFiles(t, lists, lists, lists, programFolder, pages.status());
}

FileNotice openSettingsFieldLists(DocumentPages& pages, const QString& programFolder, bool newestOnly, int kind) {
    PageLists lists(pages);
    return openFieldLists(settingsFieldListPath(programFolder), pages.definition(), newestOnly, kind, lists,
                          pages.status());
}

FileNotice openSettingsTableLists(DocumentPages& pages, const QString& programFolder) {
    // Has to come before the reading, which adds only items a list lacks: a file item already in
    // the classifier is then not entered twice.
    FillClassifierColumnLists(pages);
    PageLists lists(pages);
    return openTableLists(settingsTableListPath(programFolder), pages.definition(), lists, pages.status());
}

}  // namespace veredan
