#pragma once

#include <QString>
#include <QStringList>

namespace veredan {

class MainToolbar;
class SettingsStore;

// The recent-file list: ten plan names, entry 0 the newest, stored in the
// section "User" under "LastFiles0" to "LastFiles9". Entries are kept and
// compared exactly as written, letter case included.
inline constexpr int kRecentFileCount = 10;

QStringList readRecentEntries(const SettingsStore& settings);
void storeRecentEntries(SettingsStore& settings, const QStringList& entries);

// The list with the entry at its head: an equal entry moves up (the lowest
// one when the list holds it twice), otherwise the oldest drops out.
QStringList withRecentEntryFirst(const QStringList& entries, const QString& entry);

// Rebuilds the recent items of the Open menu: a separator after the menu's
// own items, then one item per non-empty entry, in list order.
void showRecentEntries(MainToolbar& toolbar, const QStringList& entries);

}  // namespace veredan
