#include "settings_window/request_validation.h"

#include "common/text_helpers.h"
#include "document/document_pages.h"
#include "document/element_numbers.h"
#include "editing/classifier_lookups.h"
#include "output/protocol/protocol.h"
#include "platform/grid_view.h"
#include "settings_window/password_field.h"
#include "settings_window/settings_table_rules.h"
#include "settings_window/settings_template.h"

namespace veredan {
namespace {

// The field whose "dXML" code "2" says a zone request needs no attached file.
const QString kZoneXmlTextKey = QStringLiteral("Document/MapPlan/XMLTextNode&Document/ZoneToGKN/XMLTextNode");
const QStringList kAttachedFileKeys = {QStringLiteral("Document/ZoneToGKN/DocI3:AppliedFile/@Kind"),
                                       QStringLiteral("Document/ZoneToGKN/DocI3:AppliedFile/@Name")};
// The check box that adds the land plot's data, and the fields it governs.
const QString kParcelCheckBoxKey = QStringLiteral("NewParcel/XMLTextNode");
const QStringList kParcelKeys = {QStringLiteral("NewParcel/Utilization/@ByDoc"),
                                 QStringLiteral("NewParcel/TerritorialZone/AccountNumber"),
                                 QStringLiteral("NewParcel/TerritorialZone/NameZone")};
// The four document quantities; the last one carries the check of all four.
const QStringList kQuantityKeys = {
    QStringLiteral("Applied_Document/Quantity/@Original"), QStringLiteral("Applied_Document/Quantity/@Original_Sheet"),
    QStringLiteral("Applied_Document/Quantity/@Copy"), QStringLiteral("Applied_Document/Quantity/@Copy_Sheet")};

}  // namespace

RequestValidator::RequestValidator(const SettingsTemplate& settingsTemplate, const DocumentPages& pages,
                                   Protocol& protocol, QString documentsFilter, bool noAgentData)
    : m_template(settingsTemplate),
      m_pages(pages),
      m_protocol(protocol),
      m_documentsFilter(std::move(documentsFilter)),
      m_noAgentData(noAgentData) {}

void RequestValidator::ValidateElement(int element) {
    const int field = fieldIndexOfElement(element);
    if (field < 0 || field >= m_template.definition.fieldCount()) return;  // no such field: nothing to check
    const ElementFindings found = findingsOf(element);
    m_currentTabName = found.tabName;
    for (const FieldFinding& finding : found.findings) {
        ProtocolCall call = ProtocolCall::freeText(kSavingProtocolMode, finding.message,
                                                   finding.warning ? kWarningSeverity : kErrorSeverity);
        // A table can give a finding per cell: reading the whole file back
        // after each would make the save quadratic. The save's summary,
        // written whenever there are findings, reads it back once.
        call.bSkipReadBack = true;
        m_protocol.WriteProtocol(call);
    }
}

ElementFindings RequestValidator::findingsOf(int element) const {
    ElementFindings result;
    const int field = fieldIndexOfElement(element);
    const DocumentDefinition& d = m_template.definition;
    if (field < 0 || field >= d.fieldCount()) return result;  // no such field: nothing to check
    result.tabName = tabNameOf(field, copyOfElement(element));
    if (d.sFieldControlKinds.value(field) == QStringLiteral("Таблица"))
        result.findings = tableFindings(field, element, result.tabName);
    else if (d.sFieldControlKinds.value(field) != QStringLiteral("Пароль") || !KeepsStoredPassword(m_pages, element))
        // An untouched password field keeps its stored record: it is filled, and there is no typed text to check.
        result.findings = checkFieldRules(fieldInput(field, element, result.tabName));
    return result;
}

QString RequestValidator::tabNameOf(int field, int copy) const {
    const DocumentDefinition& d = m_template.definition;
    const int kind = int(d.sSectionKindKeys.indexOf(d.sFieldSectionKinds.value(field)));
    const QString caption = kind >= 0 ? d.sSectionKindCaptions.value(kind) : QString();
    return copy >= 2 ? caption + QLatin1Char('(') + QString::number(copy) + QLatin1Char(')') : caption;
}

std::optional<QString> RequestValidator::otherFieldText(const QString& key) const {
    const int field = m_template.definition.НомерЗакладки(key);
    if (field < 0) return std::nullopt;
    return m_pages.fieldText(elementNumber(1, field));
}

FieldRuleInput RequestValidator::fieldInput(int field, int element, const QString& tabName) const {
    const DocumentDefinition& d = m_template.definition;
    FieldRuleInput input;
    input.requestKind = d.sSectionKindKeys.value(0);
    input.key = d.sFieldKeys.value(field);
    input.caption = d.sFieldCaptions.value(field);
    input.tabName = tabName;
    input.controlKind = d.sFieldControlKinds.value(field);
    input.value = m_pages.fieldText(element).value_or(QString());
    input.requiredFlag = m_template.sXMLOM.value(field);
    input.browseMode = m_template.redM().value(field);
    input.lengthRule = m_template.kolSimvM.value(field);
    input.classifier = d.sFieldDictionaries.value(field);
    input.numberFormat = m_template.sOkrM.value(field);
    input.noAgentData = m_noAgentData;
    input.classifiers = &d;
    input.documentsFilter = m_documentsFilter;

    if (kAttachedFileKeys.contains(input.key)) {
        const std::optional<QString> zoneXml = otherFieldText(kZoneXmlTextKey);
        input.attachedFileNotNeeded =
            zoneXml && НайтиВКлассификаторе(d, *zoneXml, QStringLiteral("dXML")) == QLatin1String("2");
    }
    if (kParcelKeys.contains(input.key)) {
        const int checkBox = d.НомерЗакладки(kParcelCheckBoxKey);
        if (checkBox >= 0) {
            input.parcelDataTicked = m_pages.fieldChecked(elementNumber(1, checkBox));
            input.parcelCheckBoxCaption = d.sFieldCaptions.value(checkBox);
        }
    }
    if (input.key == kQuantityKeys.last()) {
        // Only when all four fields are there can they all be empty.
        input.noDocumentQuantity = true;
        for (const QString& key : kQuantityKeys) {
            const std::optional<QString> text = otherFieldText(key);
            if (!text || !CleanCellText(*text, true).isEmpty()) input.noDocumentQuantity = false;
        }
    }
    return input;
}

QList<FieldFinding> RequestValidator::tableFindings(int field, int element, const QString& tabName) const {
    const DocumentDefinition& d = m_template.definition;
    TableRuleInput table;
    table.caption = d.sFieldCaptions.value(field);
    table.tabName = tabName;
    table.requiredFlag = m_template.sXMLOM.value(field);
    table.grid = m_pages.grid(element);
    const GridView* view = m_pages.gridView(element);
    // The grid's own state, not that of a page or frame around it.
    table.enabled = view && !view->testAttribute(Qt::WA_ForceDisabled);
    table.classifiers = &d;
    const QString tableKey = d.sFieldKeys.value(field);
    const std::optional<int> first = d.НомерНачальныйТаблицы(tableKey);
    // The table's own columns, in grid order.
    for (int row = first.value_or(d.columnCount()); row < d.columnCount(); ++row) {
        if (d.sColumnTables.value(row).compare(tableKey, Qt::CaseInsensitive) != 0) break;
        table.columns.append({d.sColumnKeys.value(row), d.sColumnCaptions.value(row), d.sColumnKinds.value(row),
                              m_template.kolSimvTM.value(row), m_template.idCSTM.value(row),
                              m_template.sXMLOTM.value(row)});
    }
    return checkTableRules(table);
}

}  // namespace veredan
