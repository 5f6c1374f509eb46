/*
 * Gathers the XML output settings from the page controls into one record of texts. A single reader
 * serves text and date fields alike, and the recipient alone goes through a classifier search that
 * replaces the shown text by its code. The record is a snapshot: later edits on the pages reach it
 * only when it is gathered again.
 */
#include "shell/page_settings/xml_output_parameters.h"

#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "editing/classifier_lookups.h"

namespace veredan {
namespace {

// The value text of copy 1 of a field (text, combo or date); "" when absent.
QString settingText(const DocumentPages& pages, const QString& key) {
    const int element = pages.definition().НомерЗакладки(key);
    if (element < 0)
        return QString();
    if (const std::optional<QString> text = pages.fieldText(element))
        return *text;
    // Asked only when the field has no text to give. Day and month are padded to two digits, and
    // an invalid date gives an empty text.
    if (const std::optional<QDate> date = pages.fieldDate(element))
        return date->toString(QStringLiteral("dd.MM.yyyy"));
    return QString();
}

}  // namespace

QString regionCodeOf(const DocumentPages& pages, const QString& shownText) {
    return НайтиВКлассификаторе(pages.definition(), shownText, QStringLiteral("dRegions"));
}

std::optional<XmlOutputParameters> запомнитьПараметрыXML(const DocumentPages& pages, const DocumentState& state) {
    // An empty optional lets the caller tell "not now" from settings that are really blank, which
    // come back as a record of empty texts.
    if (state.flags.bDocumentLoading)
        return std::nullopt;
    XmlOutputParameters parameters;
    parameters.guid = settingText(pages, QStringLiteral("МПГУИД"));
    parameters.prefix = settingText(pages, QStringLiteral("МПXMLПрефикс"));
    parameters.date = settingText(pages, QStringLiteral("МПXMLДата"));
    parameters.recipientCode = regionCodeOf(pages, settingText(pages, QStringLiteral("МПXMLПолучатель")));
    parameters.sender = settingText(pages, QStringLiteral("МПXMLОтправитель"));
    parameters.decreeDate = settingText(pages, QStringLiteral("МПXMLДатаУказ"));
    return parameters;
}

}  // namespace veredan
