#pragma once

#include <QString>

namespace veredan {

// What the opener sets before the settings window loads.
struct SettingsWindowOpening {
    bool rejim = true;                      // settings mode; false: document mode
    QString sRVers = QStringLiteral("Настройки");    // the section kind edited
    QString formname = QStringLiteral("Настройки");  // the window's title
    int qMain = -1;    // document mode: the owner's table field
    int kMain = -1;    // document mode: the element of the owner's table field
    int rowMain = -1;  // document mode: the owner's row
    QString filtrDoc;  // document mode: filter of the documents dictionary
    QString isOwner;   // the opening window's caption, blanks normalised
    bool itsCopy = false;
    bool setFocusOnLogin = false;  // select the second tab and focus the login

    // The settings mode as the main window's "Настройки" button opens it.
    static SettingsWindowOpening forSettings(const QString& ownerCaption, bool itsCopy, bool focusOnLogin);
};

}  // namespace veredan
