#pragma once

#include <QList>
#include <QString>

#include "settings_window/settings_field_rules.h"

namespace veredan {

class DocumentPages;
class Protocol;
struct SettingsTemplate;

// The findings of one element and the tab they name.
struct ElementFindings {
    QString tabName;
    QList<FieldFinding> findings;
};

// Checks the elements of the settings window before a save stores them: a
// field against the rules of its template row and the rules bound to its key,
// a table cell by cell against its columns. Fields other than the one checked
// are read from copy 1. Nothing in the window changes; findings go to the
// saving protocol, which the save started, as errors or warnings, in the
// order they are found.
//
//   RequestValidator validator(settingsTemplate, pages, protocol, opening.filtrDoc, noAgentData);
//   for (each element to check) validator.ValidateElement(element);
//   if (protocol.lProtocolErrors() > 0) ... stop the save
class RequestValidator {
public:
    // documentsFilter: the code prefix of the recommended document kinds ("" none);
    // noAgentData: the request holds no value in a field whose key names a representative.
    RequestValidator(const SettingsTemplate& settingsTemplate, const DocumentPages& pages, Protocol& protocol,
                     QString documentsFilter = QString(), bool noAgentData = false);

    // Element number: (copy - 1) * 1000 + field index. Appends the findings
    // to the protocol's file and counters (its text is read back by the
    // save's summary) and remembers the element's tab name.
    void ValidateElement(int element);
    // The findings ValidateElement writes, without writing them.
    ElementFindings findingsOf(int element) const;
    // The tab name of the element validated last (the save quotes it).
    const QString& sCurrentTabName() const { return m_currentTabName; }

private:
    QString tabNameOf(int field, int copy) const;
    // The text of another field of the request, copy 1; nullopt when the
    // request has no such field or it shows no text.
    std::optional<QString> otherFieldText(const QString& key) const;
    FieldRuleInput fieldInput(int field, int element, const QString& tabName) const;
    QList<FieldFinding> tableFindings(int field, int element, const QString& tabName) const;

    const SettingsTemplate& m_template;
    const DocumentPages& m_pages;
    Protocol& m_protocol;
    QString m_documentsFilter;
    bool m_noAgentData;
    QString m_currentTabName;
};

}  // namespace veredan
