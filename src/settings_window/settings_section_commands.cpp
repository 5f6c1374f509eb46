/*
 * Carries out the section commands of the settings window: adding and deleting copies, clearing
 * fields, and telling whether a section holds data. Clearing asks first, then either has the
 * caller's callback build everything anew or empties one group of fields in place, and at the end
 * reports the change through the second callback. Fields are found by walking the definition and
 * joining field index and copy into an element number.
 */
#include "settings_window/settings_section_commands.h"

#include <QTabBar>

#include "common/text_helpers.h"
#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "document/element_numbers.h"
#include "platform/grid_checks.h"
#include "platform/prompts.h"
#include "platform/status_sink.h"
#include "settings_window/printed_only_keys.h"

namespace veredan {
namespace {


// Kinds whose value ОчиститьГруппуПолей empties.
bool isEmptiedByGroupClear(const QString& kind) {
    // Kinds outside this list, such as "Дата", "Пароль" and the check boxes, keep their values in
    // a group clear. Tables are missing because the caller empties them through their grid.
    static const QStringList kinds = {"Текст",     "ТекстДата", "Обзор", "Шрифт", "Цвет",
                                      "Исправить", "ТекстН",    "Расчет", "Комбо"};
    return kinds.contains(kind);
}

// Labels and separators have nothing to fill in, and a check box is in some state from the start,
// so its tick does not make a section count as filled.
bool holdsNoValue(const QString& kind) {
    return kind == QStringLiteral("Надпись") || kind == QStringLiteral("Разделитель") ||
           kind == QStringLiteral("ГалочкаДа") || kind == QStringLiteral("ГалочкаНет");
}

int copyOfDigits(const QString& text) {
    const int copy = static_cast<int>(DigitsToNumber(text));
    // Copies count from 1, so zero or a negative result falls back to the first copy.
    return copy > 0 ? copy : 1;
}

}  // namespace

SettingsSectionCommands::SettingsSectionCommands(DocumentPages& pages, Prompts& prompts,
                                                 std::function<void()> createFile, std::function<void()> markModified)
    : m_pages(pages), m_prompts(prompts), m_createFile(std::move(createFile)),
      m_markModified(std::move(markModified)) {}

void SettingsSectionCommands::addSection() {
    QString key;
    m_pages.ДобавитьРаздел(key, false);
}

void SettingsSectionCommands::deleteSection() { m_pages.DeleteSectionCopy(); }

void SettingsSectionCommands::ОчиститьПоля(int iClearMode) {
    // Any answer but Yes leaves the fields, the status text and the modified mark as they were.
    if (m_prompts.message({QStringLiteral("Данное действие невозможно отменить. Очистить поля?"),
                           MessageButtons::YesNo, MessageIcon::Question, 1}) != Answer::Yes)
        return;
    m_pages.status().showStatus(QStringLiteral("Идет удаление сведений..."));
    // -1 starts afresh through the callback. Of the other modes, 0 empties the printed-only fields
    // and any other number the remaining ones.
    if (iClearMode == -1) {
        if (m_createFile) m_createFile();
    } else {
        ОчиститьГруппуПолей(iClearMode);
    }
    m_pages.status().showStatus(QStringLiteral("Поля успешно очищены."));
    if (m_markModified) m_markModified();
}

void SettingsSectionCommands::ОчиститьГруппуПолей(int iClearMode) {
    const DocumentDefinition& d = m_pages.definition();
    const QTabBar* tabs = m_pages.tabStrip();
    for (int t = 0; t < tabs->count(); ++t) {
        const QString key = m_pages.tabKey(t);
        const int copy = m_pages.tabCopy(t);
        // A section can have a tab while its copy is not present; such a copy is passed over and
        // keeps its contents.
        if (!m_pages.state().copyPresent(d.НомерРаздела(key), copy)) continue;
        for (int f = 0; f < d.fieldCount(); ++f) {
            if (d.sFieldSectionKinds.value(f) != key) continue;
            const bool printedOnly = d.sFieldKeys.value(f).startsWith(kPrintedOnlyPrefix);
            // In mode 0 a key with the prefix gives true != true, so it goes on to be cleared,
            // while one without gives false != true and is skipped. In mode 1 the two change
            // places.
            if (printedOnly != (iClearMode == 0)) continue;
            // Copy 2 of field 15 is element 1015.
            const int element = elementNumber(copy, f);
            const QString kind = d.sFieldControlKinds.value(f);
            if (kind == QStringLiteral("Таблица")) {
                if (GridModel* grid = m_pages.grid(element)) m_pages.ОчиститьТаблицу(grid);
            } else if (isEmptiedByGroupClear(kind)) {
                m_pages.setFieldText(element, QString());
            }
        }
    }
}

// The first field found with a value ends the search, so true says nothing about the rest of the
// section.
bool SettingsSectionCommands::РазделЗаполнен(const QString& text) const {
    const DocumentDefinition& d = m_pages.definition();
    const int copy = copyOfDigits(text);
    for (int f = 0; f < d.fieldCount(); ++f) {
        if (d.sFieldSectionKinds.value(f) != text) continue;
        const int element = elementNumber(copy, f);
        const QString kind = d.sFieldControlKinds.value(f);
        if (kind == QStringLiteral("Дата")) {
            const std::optional<QDate> date = m_pages.fieldDate(element);
            // Today's date counts as not filled in, so only another date marks the section as
            // filled.
            if (date && *date != QDate::currentDate()) return true;
        } else if (kind == QStringLiteral("Таблица")) {
            if (!IsGridEmpty(m_pages.grid(element), 0)) return true;
        } else if (!holdsNoValue(kind)) {
            // A field without a text value is treated like an empty one.
            if (!m_pages.fieldText(element).value_or(QString()).isEmpty()) return true;
        }
    }
    return false;
}

}  // namespace veredan
