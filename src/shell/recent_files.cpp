/*
 * Keeps the recent-file list as a plain QStringList that goes from the settings through the
 * reordering, then back to the settings and into the Open menu. The functions share no state, so a
 * caller has to store and show a changed list itself. Reading past the end of a list gives an
 * empty text, which pads short lists to ten places.
 */
#include "shell/recent_files.h"

#include <QMenu>

#include "platform/settings_store.h"
#include "shell/main_toolbar.h"

namespace veredan {

namespace {

QString recentKey(int i) { return QStringLiteral("LastFiles%1").arg(i); }

}  // namespace

QStringList readRecentEntries(const SettingsStore& settings) {
    QStringList entries;
    for (int i = 0; i < kRecentFileCount; ++i) entries.append(settings.value(kUserSection, recentKey(i)));
    return entries;
}

void storeRecentEntries(SettingsStore& settings, const QStringList& entries) {
    for (int i = 0; i < kRecentFileCount; ++i) settings.setValue(kUserSection, recentKey(i), entries.value(i));
}

QStringList withRecentEntryFirst(const QStringList& entries, const QString& entry) {
    // Entries 1 to 10 are the old list; the highest equal one leaves it.
    QStringList list{entry};
    // Padding to eleven texts keeps list.at(p) in range for p up to 10.
    for (int i = 0; i < kRecentFileCount; ++i) list.append(entries.value(i));
    // With A, B, A and the entry A the list is A, A, B, A; position 3 goes and A, A, B stays.
    for (int p = kRecentFileCount; p >= 1; --p) {
        if (list.at(p) == entry) {
            list.removeAt(p);
            break;
        }
    }
    return list.mid(0, kRecentFileCount);
}

void showRecentEntries(MainToolbar& toolbar, const QStringList& entries) {
    const QString open = QStringLiteral("Open");
    QMenu* menu = toolbar.menu(open);
    if (!menu) return;
    const int fixed = toolbar.openMenuFixed();
    // A menu with its own items and just the separator gets a second separator here, and the loop
    // below deletes the old one that was pushed down.
    if (menu->actions().size() < fixed + 2) toolbar.insertMenuItem(open, fixed + 1, QStringLiteral("-"));
    QList<QAction*> actions = menu->actions();
    for (qsizetype i = fixed + 1; i < actions.size(); ++i) {
        menu->removeAction(actions.at(i));
        delete actions.at(i);
    }
    for (int i = 0; i < kRecentFileCount; ++i) {
        const QString entry = entries.value(i);
        if (!entry.isEmpty()) toolbar.insertMenuItem(open, static_cast<int>(menu->actions().size()) + 1, entry);
    }
}

}  // namespace veredan
