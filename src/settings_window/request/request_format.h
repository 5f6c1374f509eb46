#pragma once

#include <QString>
#include <QStringList>

#include "settings_window/request/request_page.h"

namespace veredan {

class DocumentPages;
class PasswordCipher;
struct SettingsTemplate;

// What building a page into its request document gives.
struct RequestBuild {
    // The document's text; empty when the root element holds nothing.
    QString text;
    // The neighbours' cadastral numbers as written, joined by ", ".
    QString neighbours;
    // One message per XML fragment that could not be parsed (its element is
    // written empty), naming the field or the cell.
    QStringList fragmentWarnings;
    // A password could not be encrypted: it was left out of the document.
    bool passwordFailed = false;
};

// Builds the request document of a document-mode page: every field with a
// key (but printed-document fields and separators) of every present copy
// that belongs to the chosen declarant kind, at the path of its key, and
// every table row by row at its columns' paths. A password goes in as the
// Base64 text of its cipher record, never in the clear; a password field
// still showing the placeholder it was loaded with keeps the record that
// previousText (the document saved before) holds at its path.
RequestBuild BuildRequestDocument(const SettingsTemplate& settingsTemplate, const DocumentPages& pages,
                                  const DeclarantChoice& declarant, PasswordCipher& cipher,
                                  const QString& previousText = QString());

// The root element's name: the last step of the first field's section key.
QString requestRootName(const SettingsTemplate& settingsTemplate);

}  // namespace veredan
