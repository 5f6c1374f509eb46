#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace veredan {

class GridModel;
class XmlDocument;
struct SettingsTemplate;

// Reading a request document back into the settings window's page: the parts
// that need no window.

// The declarant kind a "Declarant" request's text names: 0 person,
// 1 organisation, 2 public authority, 3 foreign organisation (the last two
// only when four kinds are offered).
int DeclarantKindOfRequest(const QString& requestXml, bool fourKinds);

// A check box value ticks the box: "1", "true" or "да" in any letter case.
bool IsTickingRequestValue(const QString& value);

// A date as the document holds it (yyyy-MM-dd) or as the page shows it
// (dd.MM.yyyy); nothing for any other text. Never the system's short form.
std::optional<QDate> ReadRequestDate(const QString& value);
// The date shown as dd.MM.yyyy; a text that is no date is shown as it stands.
QString RequestDateText(const QString& value);

// What the document holds for one field key.
struct RequestFieldValue {
    bool found = false;  // false: the document has no element at the key's path
    QString text;        // the attribute's value, or all the element's text
    QString elementXml;  // the element with its content (placeholder declarations of Doc2 removed)
    bool hasChildren = false;
};

// The value of a field key in a parsed request document. The element is
// looked up at its path from the document, then below the root (where the
// save puts paths that do not begin with the root's name); for a window
// opened on a copy of a map-plan or zone document, also by its last step
// anywhere in the document.
RequestFieldValue ReadRequestField(const XmlDocument& document, const QString& key, bool openedOnCopy);

// The same for a structured field, whose value is an XML fragment: the save
// puts the fragment's root element in the place of the path's element, so
// when the path names nothing, the fragment is the element below the path's
// parent that no other of fieldKeys names.
RequestFieldValue ReadRequestFragmentField(const XmlDocument& document, const QString& key,
                                           const QStringList& fieldKeys);

// Fills the grid of the table field `tableKey` from the document. Row
// elements are found wherever the save placed them; the k-th row element of
// a column fills grid row k (rows are added, never removed), and leaves that
// share one row element fill consecutive rows. Cells no element reaches keep
// their text. Date columns (kind 30) show dd.MM.yyyy, classifier columns the
// classifier text of the code, fragment columns the fragment's XML; an empty
// summary column (kind 20) of a fragment table describes the row's fragment.
void ReadRequestTable(const XmlDocument& document, const SettingsTemplate& settingsTemplate, const QString& tableKey,
                      GridModel& grid);

// A value of a template column that should be a number ("20", "30", "1"):
// nothing when it is empty or not a number.
std::optional<double> TemplateNumber(const QString& value);

// The text a classifier field or column shows for a stored code: the
// classifier's text when the classifier holds codes and knows this one,
// otherwise the code as it stands (so the next save keeps it).
QString ShownClassifierText(const SettingsTemplate& settingsTemplate, const QString& code, const QString& classifier);

}  // namespace veredan
