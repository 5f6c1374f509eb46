#pragma once

#include <QString>

#include <optional>

namespace veredan {

class DocumentPages;
class DocumentState;

// The settings of XML output, as the settings fields of copy 1 held them when
// they were last gathered. A field the document lacks gives an empty text.
struct XmlOutputParameters {
    QString guid;           // МПГУИД
    QString prefix;         // МПXMLПрефикс
    QString date;           // МПXMLДата
    QString recipientCode;  // МПXMLПолучатель, as its code in the list "dRegions"
    QString sender;         // МПXMLОтправитель
    QString decreeDate;     // МПXMLДатаУказ
    bool operator==(const XmlOutputParameters&) const = default;
};

// The code of the "dRegions" entry the text names (НайтиВКлассификаторе);
// "" when no entry matches.
QString regionCodeOf(const DocumentPages& pages, const QString& shownText);

// запомнитьПараметрыXML: the XML output settings of the open document;
// nothing while a document is being loaded (the caller keeps what it had).
std::optional<XmlOutputParameters> запомнитьПараметрыXML(const DocumentPages& pages, const DocumentState& state);

}  // namespace veredan
