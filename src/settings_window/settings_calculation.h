#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace veredan {

class DocumentDefinition;
class DocumentPages;
class Prompts;

// Расчет: fills the current field of a request from its other fields.
// "NotXML_ИДДРеквДокумента" gets a document's requisites without its name,
// "NotXML_ИДДНаимДокумента" its name and requisites without its issuing body;
// any other highlighted field the general composition, which also reads
// every visible, non-printed cell of the tables. Printed-document fields
// never contribute. A filled field asks first.
class SettingsCalculation {
public:
    SettingsCalculation(DocumentPages& pages, Prompts& prompts, std::function<void()> markModified)
        : m_pages(pages), m_prompts(prompts), m_markModified(std::move(markModified)) {}

    // The field is the active control's, or the grid entered last when an
    // overlay cell editor is active.
    void Расчет(QWidget* active);

    // The two compositions, over the first copy's fields.
    QString documentsComposition(const QString& leftOutKey) const;
    QString generalComposition() const;

private:
    DocumentPages& m_pages;
    Prompts& m_prompts;
    std::function<void()> m_markModified;
};

// АдресИзXML: the sixteen address parts of a Location fragment (KLADR and
// OKATO codes, postal code, region by its name in the "dRegionsRF"
// classifier, district, city, locality, street, levels, apartment and the
// rest), each followed by an apostrophe but the last. Another root, an empty
// or malformed text, or nesting deeper than a Location ever is gives "".
// No DTD is read and no entity expanded.
QString АдресИзXML(const QString& xml, const DocumentDefinition& classifiers);

}  // namespace veredan
