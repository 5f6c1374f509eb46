#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "document/value_list_files.h"
#include "platform/text_file.h"

namespace veredan {

class DocumentPages;
class StatusSink;
class TableGridsView;
struct SettingsTemplate;

// The settings window keeps its own files beside the main window's, in the
// same formats: iniMvrd.txt (table sizes and column widths), listMvrd.txt
// (values typed into list fields) and listtMvrd.txt (items of list columns).
QString settingsTableSettingsPath(const QString& programFolder);
QString settingsFieldListPath(const QString& programFolder);
QString settingsTableListPath(const QString& programFolder);

// The lines offered to listtMvrd.txt: every item of the list of each list
// column (kind 10) without a classifier, in list order and as it stands
// (empty items and "-" too).
QStringList settingsTableListLines(const SettingsTemplate& t, const ColumnListsTarget& lists);

// What the three writers did.
struct SettingsFilesWrite {
    ListFileAppend fieldLists;
    ListFileAppend tableLists;
    TextFileWrite tableSettings;

    QList<FileNotice> notices() const { return {fieldLists.notice, tableLists.notice, tableSettings.notice}; }
};

// The writers at the end of a save, in this order: the field lists and the
// table lists (old lines stay, new ones are added), then the table settings
// (rewritten whole). Each file is copied to its "_bak" name first. A list
// file that had lost its header is begun anew and the status says so.
SettingsFilesWrite saveSettingsWindowFiles(const SettingsTemplate& t, const ComboListsView& combos,
                                           const ColumnListsTarget& lists, const TableGridsView& grids,
                                           const QString& programFolder, StatusSink& status);
// The same, reading the controls of the window's pages.
SettingsFilesWrite saveSettingsWindowFiles(const SettingsTemplate& t, const DocumentPages& pages,
                                           const QString& programFolder);

// ОткрытьСписки: the items of listMvrd.txt go into the list fields of every
// present copy, or with newestOnly only into the newest copy of the section
// kind `kind`. A file without its header adds nothing and says so. Answers
// the reading's notice.
FileNotice openSettingsFieldLists(DocumentPages& pages, const QString& programFolder, bool newestOnly, int kind);
// ОткрытьСпискиТаблиц: the classifier columns' lists are filled from their
// classifiers, then the items of listtMvrd.txt (trimmed) go into the column
// lists that lack them; records naming a table or column the
// template does not have are skipped. Answers the reading's notice.
FileNotice openSettingsTableLists(DocumentPages& pages, const QString& programFolder);

}  // namespace veredan
