#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "platform/file_notice.h"

namespace veredan {

class DocumentDefinition;

// The table-settings file of the program folder (Windows-1251, CR LF).
inline constexpr char kTableSettingsFileName[] = "inivrd.txt";

QString tableSettingsFilePath(const QString& programFolder);

// The lines of the table-settings file that the program reads: those before
// the first empty line (an empty line ends the reading). A missing or
// unreadable file gives no lines. The notice is the reading's, for the user.
struct TableSettingsLines {
    QStringList lines;
    FileNotice notice;
    // The file exists but could not be read whole: its lines are unknown.
    bool unread = false;
};
TableSettingsLines readTableSettingsLines(const QString& path);

// The size a "Размер" value text stands for: its leading number rounded to
// the nearest whole number, halves to the even one; 0 when the text holds no
// number; nothing when the number lies outside the 32-bit range.
std::optional<int> sizeSettingValue(const QString& valueText);

// Applies every line "Размер","<field key>","<size>": the field found by its
// key (in any letter case) gets the size in sFieldSizes only. Other lines,
// lines with fewer than three fields and unknown keys change nothing.
void applySizeOverrides(DocumentDefinition& definition, const QStringList& lines);

// Applies the column-width records: a record names a table (found in any
// letter case), then the column key is searched among the rows whose table
// key is exactly that name. A width is taken only when it is a whole number
// from 0 to 99 and the column's current width is not -1. "Размер" lines and
// unknown keys change nothing.
void applyColumnWidthOverrides(DocumentDefinition& definition, const QStringList& lines);

}  // namespace veredan
