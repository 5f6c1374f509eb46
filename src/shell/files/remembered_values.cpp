/*
 * Carries field values between the settings store and the open section tabs. Loading walks the
 * tabs and puts the stored value of a field into each copy shown; storing goes the other way once
 * for the whole section, since the store has one value per field key and not one per copy. Both
 * work on a range of fields bounded by two keys, where kToLastField means up to the end.
 */
#include "shell/files/remembered_values.h"

#include "common/text_helpers.h"
#include "document/document_definition.h"
#include "document/element_numbers.h"
#include "platform/settings_store.h"

namespace veredan {
namespace {

// Loading and storing both pass this key over, so its value is neither filled in nor overwritten
// here.
const QString kPlanFolderKey = QStringLiteral("МППутьПлана");

// The copy number of a tab: the digits of its caption, none read as copy 1.
int copyOfTab(const SectionTab& tab) {
    const double digits = DigitsToNumber(tab.caption);
    if (digits == 0)
        return 1;
    // The limit is checked before the conversion, as a double too large for int has no defined
    // result. Beyond it -1 is returned, and both callers put the result through isCopyNumber.
    return digits <= kMaxCopies ? int(digits) : -1;
}

int lastFieldIndex(const DocumentDefinition& definition) {
    // Bounded by both the definition and the numbering of one copy. With no fields this is -1, and
    // the loops from first do not run.
    return std::min(definition.fieldCount(), kFieldsPerCopy) - 1;
}

}  // namespace

void loadRememberedValues(const DocumentDefinition& definition, const SettingsStore& store,
                          const QList<SectionTab>& tabs, const QString& sectionKey, const QString& firstKey,
                          const QString& lastKey, RememberedValuesTarget& target) {
    // A negative index for firstKey becomes 0, so the range then starts at the first field.
    const int first = std::max(0, definition.НомерЗакладки(firstKey));
    for (const SectionTab& tab : tabs) {
        if (tab.sectionKey != sectionKey)
            continue;
        const int copy = copyOfTab(tab);
        if (!isCopyNumber(copy))
            continue;
        for (int j = first; j <= lastFieldIndex(definition); ++j) {
            const QString& key = definition.sFieldKeys[j];
            if (definition.sFieldSectionKinds[j] == sectionKey && !key.isEmpty() && key != kPlanFolderKey) {
                // An empty stored value counts as nothing remembered: the field keeps what it has.
                const QString value = store.value(kSettingsSection, key);
                if (!value.isEmpty())
                    target.setValueText(elementNumber(copy, j), value);
            }
            // Tested after the field is handled, so lastKey itself belongs to the range. It is
            // tested for fields of other sections too, which end the range all the same.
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
        // One valid tab whose copy is present is enough. The kind is checked first, so copyPresent
        // is not asked with a negative one.
        if (tab.sectionKey == sectionKey && kind >= 0 && isCopyNumber(copy) && target.copyPresent(kind, copy))
            shown = true;
    }
    // Without a shown copy the stored values stay as they are.
    if (!shown)
        return;
    const int first = std::max(0, definition.НомерЗакладки(firstKey));
    // The named last field is also held to the last index; a negative index for lastKey leaves the
    // loop with nothing to store.
    const int last = lastKey == kToLastField ? lastFieldIndex(definition)
                                             : std::min(definition.НомерЗакладки(lastKey), lastFieldIndex(definition));
    for (int j = first; j <= last; ++j) {
        const QString& key = definition.sFieldKeys[j];
        if (definition.sFieldSectionKinds[j] != sectionKey)
            continue;
        if (!key.isEmpty() && key != kPlanFolderKey && definition.sFieldControlKinds[j] != QStringLiteral("Таблица")) {
            // The plain field index is used, without elementNumber, so no copy is chosen here. No
            // value leaves the store untouched, while an empty text is written and then skipped by
            // the next loading.
            if (const std::optional<QString> value = target.valueText(j))
                store.setValue(kSettingsSection, key, *value);
        }
        if (lastKey != kToLastField && key == lastKey)
            break;
    }
}

}  // namespace veredan
