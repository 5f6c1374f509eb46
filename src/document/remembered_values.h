#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace veredan {

class DocumentDefinition;
class DocumentPages;
class SettingsStore;

// A tab of the window: its section key and its caption (the copy number in its digits).
struct SectionTab {
    QString sectionKey;
    QString caption;
};

// The main controls of the window, their values as text: a check box as "0"
// or "1", a date as dd.MM.yyyy, a text box or combo as its text.
class RememberedValuesTarget {
public:
    virtual ~RememberedValuesTarget() = default;
    virtual bool copyPresent(int kind, int copy) const = 0;
    // Nothing when the element has no main control.
    virtual std::optional<QString> valueText(int element) const = 0;
    // False when the element has no main control or refuses the value.
    virtual bool setValueText(int element, const QString& text) = 0;
    // A table field of a stored run (copy 1's element): tables never go into
    // the settings, a window may keep them elsewhere. Nothing by default.
    virtual void rememberTable(int /*element*/, const QString& /*fieldKey*/) const {}
};

// The main controls of a window's pages, their copy tables from the pages' state.
class PageValueTexts : public RememberedValuesTarget {
public:
    explicit PageValueTexts(DocumentPages& pages) : m_pages(pages) {}
    bool copyPresent(int kind, int copy) const override;
    std::optional<QString> valueText(int element) const override;
    bool setValueText(int element, const QString& text) override;

protected:
    DocumentPages& pages() const { return m_pages; }

private:
    DocumentPages& m_pages;
};

// The tabs of the pages' tab strip, in order.
QList<SectionTab> sectionTabsOf(const DocumentPages& pages);

// The last key that stands for "to the end of the definition".
inline const QString kToLastField = QStringLiteral("-1");

// Puts the values stored in the section "Settings" into the fields of the
// section from the first key up to the last key, for every tab of the
// section. Empty stored values and the field МППутьПлана are never put back.
// Password fields are left out both ways: their records hold only the
// encrypted password, and a typed password is never stored in clear.
void loadRememberedValues(const DocumentDefinition& definition, const SettingsStore& store,
                          const QList<SectionTab>& tabs, const QString& sectionKey, const QString& firstKey,
                          const QString& lastKey, RememberedValuesTarget& target);

// Stores the values of copy 1's fields of the section from the first key up
// to the last key (not tables, not МППутьПлана, not passwords), when a tab of
// the section shows a present copy. Each table field of the run is handed to
// the target's rememberTable.
void storeRememberedValues(const DocumentDefinition& definition, SettingsStore& store, const QList<SectionTab>& tabs,
                           const QString& sectionKey, const QString& firstKey, const QString& lastKey,
                           const RememberedValuesTarget& target);

}  // namespace veredan
