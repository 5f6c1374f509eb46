/*
 * Answers questions about the fields of a request page for the code that saves and checks it. A
 * field is weighed by its key (does it belong to the chosen declarant, is it one of the realty
 * lists), by its control kind, and by its live control, which may be locked. The fixed lists are
 * static and handed out by reference, so they stay valid for the whole run. Nothing here changes
 * the page, so the functions can be called in any order.
 */
#include "settings_window/request/request_page.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>

#include "document/document_pages.h"
#include "document/document_state.h"
#include "document/element_numbers.h"
#include "settings_window/settings_template.h"

namespace veredan {

// With two kinds, a key belongs to the person if it contains "Person", and every other key goes
// with any kind but 0. With four kinds, a key is dropped only when it names another kind's block,
// so shared fields stay.
bool fieldAppliesToDeclarant(const QString& key, const DeclarantChoice& choice) {
    if (!choice.declarantRequest) return true;
    if (!choice.fourKinds) {
        const bool person = key.contains(QLatin1String("Person"));
        return choice.kind == 0 ? person : !person;
    }
    // Four kinds: a field of another kind's block is left out.
    static const QStringList blocks = {QStringLiteral("GKN1:Person"), QStringLiteral("GKN1:Organization"),
                                       QStringLiteral("GKN1:Governance"), QStringLiteral("GKN1:ForeignOrganization")};
    // With kind 1, a key holding "GKN1:Governance" meets block 2 and is left out. The "GKN1:"
    // prefix matters: without it the organisation block would also match foreign organisation
    // keys.
    for (int block = 0; block < blocks.size(); ++block)
        if (block != choice.kind && key.contains(blocks.at(block))) return false;
    // Kind 4 means that nothing is ticked: even the fields that name no block are then left out.
    return choice.kind >= 0 && choice.kind < blocks.size();
}

const QStringList& realtyOrganisationKeys() {
    static const QStringList keys = {QStringLiteral("Requests_GZK_Realty/Organization_RR/Name_RR"),
                                     QStringLiteral("Requests_GZK_Realty/Organization_RR/INN_RR"),
                                     QStringLiteral("Requests_GZK_Realty/Organization_RR/KPP_RR"),
                                     QStringLiteral("Requests_GZK_Realty/Organization_RR/OGRN_RR"),
                                     QStringLiteral("Requests_GZK_Realty/Organization_RR/Code_RR"),
                                     QStringLiteral("Requests_GZK_Realty/Paper")};
    return keys;
}

const QStringList& realtyDeliveryKeys() {
    static const QStringList keys = {QStringLiteral("Requests_GZK_Realty/Kind_Delivery"),
                                     QStringLiteral("Requests_GZK_Realty/Recipient"),
                                     QStringLiteral("Requests_GZK_Realty/Address")};
    return keys;
}

bool isOrganisationListKey(const QString& key) {
    return realtyOrganisationKeys().contains(key) || realtyDeliveryKeys().contains(key);
}

// A missing control counts as not locked. The two multi-line editors are separate Qt classes, so
// each needs its own cast.
bool isControlLocked(const DocumentPages& pages, int element) {
    const QWidget* control = pages.control(element, kElementMain);
    if (!control) return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(control)) return line->isReadOnly() || !line->isEnabled();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(control)) return text->isReadOnly() || !text->isEnabled();
    if (const auto* rich = qobject_cast<const QTextEdit*>(control)) return rich->isReadOnly() || !rich->isEnabled();
    return !control->isEnabled();
}

// An invalid field index gives an empty list. The copy count is raised to at least 1, and absent
// copies are passed over: field 5 with copies 1 and 3 present gives 5 and 2005.
QList<int> presentFieldElements(const SettingsTemplate& t, const DocumentPages& pages, int field) {
    QList<int> elements;
    if (!isFieldIndex(field)) return elements;
    const int kind = t.definition.НомерРаздела(t.definition.sFieldSectionKinds.value(field));
    const int copies = std::clamp(pages.state().copyCount(kind), 1, kMaxCopies);
    for (int copy = 1; copy <= copies; ++copy)
        if (pages.state().copyPresent(kind, copy)) elements << elementNumber(copy, field);
    return elements;
}

bool isEditKind(const QString& kind) {
    static const QStringList kinds = {
        QStringLiteral("Текст"),  QStringLiteral("ТекстДата"), QStringLiteral("Обзор"), QStringLiteral("Шрифт"),
        QStringLiteral("Цвет"),   QStringLiteral("Исправить"), QStringLiteral("ТекстН"), QStringLiteral("Расчет"),
        QStringLiteral("Комбо"), QStringLiteral("Выбор"),     QStringLiteral("Пароль")};
    return kinds.contains(kind);
}

bool isValidatedKind(const QString& kind) { return kind == QStringLiteral("Таблица") || isEditKind(kind); }

}  // namespace veredan

namespace veredan {

QString fieldTabName(const SettingsTemplate& t, int field) {
    const DocumentDefinition& d = t.definition;
    const int kind = int(d.sSectionKindKeys.indexOf(d.sFieldSectionKinds.value(field)));
    return kind >= 0 ? d.sSectionKindCaptions.value(kind) : QString();
}

}  // namespace veredan
