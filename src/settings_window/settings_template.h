#pragma once

#include <QString>
#include <QStringList>

#include "document/document_definition.h"
#include "platform/file_notice.h"
#include "settings_window/settings_window_opening.h"

#include <functional>

namespace veredan {

// The texts the settings window builds its template from. Each is a run of
// records, every value followed by one apostrophe; values are taken as they
// stand. A field record has 17 values, a grid-column record 11, a
// dictionary record 4.
struct SettingsTemplateTexts {
    QString fields;
    QString gridColumns;
    QString dictionary;
    // Document mode: the section kinds, records of 7 values (key, title,
    // caption, then the flags required, several copies, raster, graphic as
    // "1" or other). Settings mode has its one built-in kind.
    QString sectionKinds = {};

    // The window's own template: five fields of the kind "Настройки" (the
    // update service's address and time-out, a separator, the login and the
    // password), no grid columns, no dictionary entries.
    static SettingsTemplateTexts builtin();
};

// The settings window's own table-settings file in the program folder.
inline constexpr char kSettingsTableSettingsFileName[] = "iniMvrd.txt";

// The settings window's template. The lists the main window's definition also
// has live in `definition` (so the page code, the layout and the list and
// dictionary code are the main window's); the columns only this window has
// stand beside it, one entry per field or per grid column.
//
// Field column → list: 0 sFieldSectionKinds, 1 sFieldKeys, 2 sFieldCaptions,
// 3 sFieldNotes, 4 sFieldControlKinds, 5 sFieldSizes (current rows),
// sFieldDefaultSizes (built-in rows), sFieldLayoutSizes (working height) and
// lFieldFirstColumns, 6 sFieldHighlightFlags, 7 sFieldBrowseModes (read-only
// flag, or a browse mode), 8 sFieldXmlPaths, 12 sFieldDictionaries.
// Grid-column column → list: 0 sColumnSections, 1 sColumnTables, 2
// sColumnKeys, 3 sColumnCaptions, 4 sColumnWidths and sColumnDefaultWidths,
// 5 sColumnKinds, 6 sColumnFormats, 8 sColumnDictionaries (also idCSTM). Dictionary: sDictionaryNames, Codes,
// Texts, Flags.
class GridModel;
class OwnerWindow;

struct SettingsTemplate {
    DocumentDefinition definition;

    // Field columns beside the definition.
    QStringList sXMLOM;    // 9: printed document only
    QStringList iorM;      // 10: colour a table's printed-only columns
    QStringList kolSimvM;  // 11: most characters; "" no limit
    QStringList VXMLM;     // 13
    QStringList sFCadNM;   // 14
    QStringList sFiltrM;   // 15
    QStringList sOkrM;     // 16: "-2" whole number

    // Grid-column columns beside the definition.
    QStringList kolSimvTM;  // 7
    QStringList idCSTM;     // 8
    QStringList sXMLOTM;    // 9
    QStringList sFCadNTM;   // 10

    // Document mode (see settings_document_template.h).
    bool kindMissing = false;                  // no kind of the window is the one asked for
    bool ownerMissing = false;                 // no open window carries the owner's caption
    GridModel* oOwnerGrid = nullptr;           // the owner's grid whose row is edited
    OwnerWindow* owner = nullptr;              // the window whose field or row is edited
    OwnerWindow* oParentSettingsWindow = nullptr;  // the owner when it is a settings window
    bool bDeclarant03 = false;                 // the kind asked for was "Declarant03"
    QStringList shownToolbarButtons;           // keys of toolbar buttons the kind shows

    // What the reading of iniMvrd.txt found, for the user (see FileNotice).
    FileNotice tableSettingsNotice;

    // Column 7 of a field: read-only when it reads as the number 1.
    bool isReadOnly(int field) const;
    const QStringList& redM() const { return definition.sFieldBrowseModes; }
};

// Cuts a template text at every apostrophe into records of `width` values.
// The text after the last apostrophe is no value; values that do not fill a
// whole record are dropped.
QList<QStringList> templateRecords(const QString& text, int width);

// Builds the settings-mode template: the one kind "Настройки", the records of
// that kind (exact comparison of column 0; others are dropped whole), the
// first-field table, the table starts, then the "Размер" and column-width
// lines of iniMvrd.txt in the program folder (an empty folder reads no file).
SettingsTemplate BuildSettingsTemplate(const SettingsTemplateTexts& texts, const QString& programFolder);

// Finds the owner window by its caption; nullptr when none carries it.
using OwnerWindowFinder = std::function<OwnerWindow*(const QString& caption)>;

// The same for the window as opened: in document mode the one kind asked
// for (letter case ignored) from texts.sectionKinds, the generated fields
// for the printed document read from the owner, the renamed kinds and the
// toolbar buttons of the declarant kinds. A kind the window lacks leaves
// kindMissing set and the rest empty; an owner nobody carries leaves
// ownerMissing set.
SettingsTemplate BuildSettingsTemplate(const SettingsTemplateTexts& texts, const QString& programFolder,
                                       const SettingsWindowOpening& opening, const OwnerWindowFinder& findOwner);

}  // namespace veredan
