#include "document/remembered_values.h"

#include <QTabBar>

#include "common/dates.h"
#include "common/text_helpers.h"
#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "document/element_numbers.h"
#include "platform/settings_store.h"

namespace veredan {
namespace {

const QString kPlanFolderKey = QStringLiteral("МППутьПлана");
const QString kTableKind = QStringLiteral("Таблица");
const QString kPasswordKind = QStringLiteral("Пароль");
const QString kDateForm = QStringLiteral("dd.MM.yyyy");

// The copy number of a tab: the digits of its caption, none read as copy 1.
int copyOfTab(const SectionTab& tab) {
    const double digits = DigitsToNumber(tab.caption);
    if (digits == 0)
        return 1;
    return digits <= kMaxCopies ? int(digits) : -1;
}

int lastFieldIndex(const DocumentDefinition& definition) {
    return std::min(definition.fieldCount(), kFieldsPerCopy) - 1;
}

}  // namespace

void loadRememberedValues(const DocumentDefinition& definition, const SettingsStore& store,
                          const QList<SectionTab>& tabs, const QString& sectionKey, const QString& firstKey,
                          const QString& lastKey, RememberedValuesTarget& target) {
    const int first = std::max(0, definition.НомерЗакладки(firstKey));
    for (const SectionTab& tab : tabs) {
        if (tab.sectionKey != sectionKey)
            continue;
        const int copy = copyOfTab(tab);
        if (!isCopyNumber(copy))
            continue;
        for (int j = first; j <= lastFieldIndex(definition); ++j) {
            const QString& key = definition.sFieldKeys[j];
            if (definition.sFieldSectionKinds[j] == sectionKey && !key.isEmpty() && key != kPlanFolderKey &&
                definition.sFieldControlKinds.value(j) != kPasswordKind) {
                const QString value = store.value(kSettingsSection, key);
                if (!value.isEmpty())
                    target.setValueText(elementNumber(copy, j), value);
            }
            if (lastKey != kToLastField && key == lastKey)
                break;
        }
    }
}

void storeRememberedValues(const DocumentDefinition& definition, SettingsStore& store, const QList<SectionTab>& tabs,
                           const QString& sectionKey, const QString& firstKey, const QString& lastKey,
                           const RememberedValuesTarget& target) {
    const int kind = definition.НомерРаздела(sectionKey);
    bool shown = false;
    for (const SectionTab& tab : tabs) {
        const int copy = copyOfTab(tab);
        if (tab.sectionKey == sectionKey && kind >= 0 && isCopyNumber(copy) && target.copyPresent(kind, copy))
            shown = true;
    }
    if (!shown)
        return;
    const int first = std::max(0, definition.НомерЗакладки(firstKey));
    const int last = lastKey == kToLastField ? lastFieldIndex(definition)
                                             : std::min(definition.НомерЗакладки(lastKey), lastFieldIndex(definition));
    for (int j = first; j <= last; ++j) {
        const QString& key = definition.sFieldKeys[j];
        if (definition.sFieldSectionKinds[j] != sectionKey)
            continue;
        const QString& kind = definition.sFieldControlKinds[j];
        if (!key.isEmpty() && kind == kTableKind) {
            target.rememberTable(j, key);
        } else if (!key.isEmpty() && key != kPlanFolderKey && kind != kPasswordKind) {
            if (const std::optional<QString> value = target.valueText(j))
                store.setValue(kSettingsSection, key, *value);
        }
        if (lastKey != kToLastField && key == lastKey)
            break;
    }
}

bool PageValueTexts::copyPresent(int kind, int copy) const { return m_pages.state().copyPresent(kind, copy); }

std::optional<QString> PageValueTexts::valueText(int element) const {
    if (const std::optional<bool> checked = m_pages.fieldChecked(element))
        return *checked ? QStringLiteral("1") : QStringLiteral("0");
    if (const std::optional<QDate> date = m_pages.fieldDate(element)) return date->toString(kDateForm);
    return m_pages.fieldText(element);
}

bool PageValueTexts::setValueText(int element, const QString& text) {
    if (m_pages.fieldChecked(element)) {
        bool isNumber = false;
        const int state = text.trimmed().toInt(&isNumber);
        if (!isNumber) return false;
        return m_pages.setFieldChecked(element, state != 0);
    }
    if (m_pages.fieldDate(element)) {
        const QDate date = ReadDate(text);
        return date.isValid() && m_pages.setFieldDate(element, date);
    }
    return m_pages.setFieldText(element, text);
}

QList<SectionTab> sectionTabsOf(const DocumentPages& pages) {
    QList<SectionTab> tabs;
    const QTabBar* strip = pages.tabStrip();
    for (int i = 0; i < strip->count(); ++i) tabs.append({pages.tabKey(i), strip->tabText(i)});
    return tabs;
}

}  // namespace veredan
