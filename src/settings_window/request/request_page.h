#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace veredan {

class DocumentPages;
struct SettingsTemplate;

// The declarant kind chosen in a "Declarant" request: which fields of the
// page belong to the request document.
struct DeclarantChoice {
    bool declarantRequest = false;  // the request kind is "Declarant"
    bool fourKinds = false;         // person, organisation, authority, foreign organisation
    // The first ticked kind; one more than the last when none is.
    int kind = 0;
};

// Whether a field with this key belongs to the document of the chosen kind.
bool fieldAppliesToDeclarant(const QString& key, const DeclarantChoice& choice);

// The fields of a realty request that the person box locks: the
// organisation's (editable when it is ticked) and the delivery's (editable
// when it is clear). A locked one stays out of the document and every check.
const QStringList& realtyOrganisationKeys();
const QStringList& realtyDeliveryKeys();
bool isOrganisationListKey(const QString& key);

// Whether a field's control in that element is locked: a read-only text box,
// or any other control disabled.
bool isControlLocked(const DocumentPages& pages, int element);

// The element numbers of a field in every present copy of its section kind,
// copy by copy: (copy - 1) * 1000 + field.
QList<int> presentFieldElements(const SettingsTemplate& settingsTemplate, const DocumentPages& pages, int field);

// The kinds a save treats as edited texts, and the kinds it validates.
bool isEditKind(const QString& kind);
bool isValidatedKind(const QString& kind);

}  // namespace veredan

namespace veredan {

// The caption of the tab a field is shown on (its section kind's caption).
QString fieldTabName(const SettingsTemplate& settingsTemplate, int field);

}  // namespace veredan
