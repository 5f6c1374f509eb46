// The document reset, adding and deleting section copies and emptying them.

#include <QComboBox>
#include <QTabBar>

#include "document/clear_table.h"
#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "document/element_numbers.h"
#include "platform/grid_checks.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"
#include "platform/status_sink.h"

namespace veredan {

namespace {

// At most this many tabs, and this many copies of one section kind.
constexpr int kMaxTabs = 255;

const QString kNotAdded = QStringLiteral("Невозможно добавить раздел.");
const QString kNotDeleted = QStringLiteral("Раздел не был удален.");
const QString kDeleted = QStringLiteral("Раздел удален.");
const QString kAskNewPart = QStringLiteral("QNewPart");

}  // namespace

// Sets the document back to its start: the controls go first, then the copy tables, and last the
// tabs. A required kind begins with copy 1 present, while an optional kind begins with no copy but
// still gets a tab, from which a copy can be added.
void DocumentPages::ResetDocument() {
    clearElementControls();
    // The QPointer entries turn null when a combo box was already destroyed elsewhere, and
    // deleting null does nothing, so no list is deleted twice.
    for (const QPointer<QComboBox>& list : std::as_const(m_cmT)) delete list.data();
    m_cmT.clear();

    m_state.eraseCopyTables();
    // The count and the presence marks must agree: required gives copy 1 present and count 1,
    // optional gives copy 1 absent and count 0.
    for (int k = 0; k < m_definition.sectionKindCount() && DocumentState::isKind(k); ++k) {
        const bool required = m_definition.bRequiredSectionKinds.value(k);
        m_state.setCopyPresent(k, 1, required);
        m_state.setCopyCount(k, required ? 1 : 0);
    }
    m_hooks->loadTableSettings();
    УбратьКомбо();
    HideBrowseButtons();

    // QTabBar emits currentChanged while tabs are removed and added, so the flag stays up until
    // the first tab is selected. The shown tab is then recorded by hand below.
    m_rebuildingTabs = true;
    while (m_tabBar->count() > 0) m_tabBar->removeTab(m_tabBar->count() - 1);
    for (int k = 0; k < m_definition.sectionKindCount(); ++k) {
        const int index = m_tabBar->addTab(m_definition.sSectionKindCaptions.value(k));
        m_tabBar->setTabData(index, m_definition.sSectionKindKeys[k]);
    }
    m_tabBar->setCurrentIndex(0);
    m_rebuildingTabs = false;
    m_shownTabKey = selectedTabKey();
    m_shownTabCopy = selectedTabCopy();
}

// The refusals come before any copy table changes, so a refused add leaves the document as it was.
// quiet silences only the tab limit message; the other two refusals are still shown.
void DocumentPages::ДобавитьРаздел(QString& sectionKey, bool quiet) {
    if (m_tabBar->count() >= kMaxTabs) {
        if (!quiet)
            m_prompts.warn(QStringLiteral(
                "Невозможно добавить раздел, т.к. это превысит максимально допустимое количество разделов: 255."));
        return;
    }
    // Only hands the key back to a caller that passed an empty one; the key given does not choose
    // the kind.
    if (sectionKey.isEmpty()) sectionKey = selectedTabKey();
    // The kind is always the selected tab's: callers select the target tab first.
    const int kind = kindIndexExact(selectedTabKey());
    if (!DocumentState::isKind(kind)) return;
    const bool multiCopy = m_definition.bMultiCopySectionKinds.value(kind);
    if (!multiCopy && m_state.copyPresent(kind, 1)) {
        m_status.showStatus(kNotAdded);
        m_prompts.warn(QStringLiteral(
            "Невозможно добавить раздел, т.к. в документе этот раздел может быть только в одном экземпляре."));
        return;
    }
    int count = m_state.copyCount(kind);
    if (count >= kMaxCopies) {
        m_status.showStatus(kNotAdded);
        m_prompts.warn(QStringLiteral(
                           "Невозможно добавить раздел, т.к. это превысит максимально допустимое количество "
                           "экземпляров раздела: ") +
                       QString::number(kMaxCopies) + QStringLiteral("."));
        return;
    }
    bool somePresent = false;
    // Copy 1 is looked at even when the count is 0. The count covers copies handed out, including
    // deleted ones, so a count above 0 does not prove that a copy is present.
    for (int c = 1; c <= std::max(count, 1) && !somePresent; ++c) somePresent = m_state.copyPresent(kind, c);
    // With count 3 and some copy present, a multi-copy kind goes to 4 and the new copy is 4. With
    // count 3 and none present, the count stays 3 and the copy of the selected tab is brought back
    // instead. With count 0 it becomes 1.
    if (count == 0 || somePresent) count = multiCopy ? count + 1 : 1;
    m_state.setCopyCount(kind, count);
    const int newCopy = somePresent ? count : selectedTabCopy();
    m_state.setCopyPresent(kind, newCopy, true);

    // A further copy needs pages of its own, so the pages are built again. A first or revived copy
    // uses the tab that is already there and only has its lists opened.
    if (count > 1 && somePresent) {
        m_state.bPageRelayout = true;
        LayoutPage(m_state.sCurrentSectionKey, m_state.lCurrentCopy);
        m_state.bPageRelayout = false;
        BuildSectionPages(true, kind);
    } else {
        m_hooks->openLists(true, kind);
    }
    const int selectedCopy = selectedTabCopy();
    m_state.lCurrentCopy = selectedCopy > 0 && count == 1 ? selectedCopy : count;
    LayoutPage(m_state.sCurrentSectionKey, m_state.lCurrentCopy);
    m_state.flags.bModified = true;
    m_hooks->refreshTitle();
    m_status.showStatus(QStringLiteral("Раздел был добавлен."));

    m_state.lCurrentCopy = count;
    const QString key = selectedTabKey();
    // Searched from the right, so that the last tab of the section is selected among several with
    // the same key.
    for (int t = m_tabBar->count() - 1; t >= 0; --t) {
        if (tabKey(t) == key) {
            selectTab(t);
            break;
        }
    }
}

// Checks the selected tab's copy and asks the user, then leaves the work to removeSelectedCopy. An
// absent copy is refused before the question, a required one after it.
void DocumentPages::DeleteSectionCopy() {
    const int kind = m_definition.НомерРаздела(selectedTabKey());
    const int copy = selectedTabCopy();
    if (!m_state.copyPresent(kind, copy)) {
        m_prompts.warn(QStringLiteral("Этот раздел можно только добавить, но нельзя удалить."));
        m_status.showStatus(kNotDeleted);
        return;
    }
    m_state.bLayoutAbsentCopies = false;
    if (m_prompts.message({QStringLiteral("Удалить текущий раздел?"), MessageButtons::YesNo, MessageIcon::Exclamation,
                           1}) != Answer::Yes)
        return;
    // A required kind must keep one present copy: with copies 1 and 2 present either may go, but
    // the one left is then refused.
    if (m_definition.bRequiredSectionKinds.value(kind) && !otherCopyPresent(kind, copy)) {
        m_prompts.warn(QStringLiteral("Этот раздел нельзя удалить, так как он является обязательным."));
        m_status.showStatus(kNotDeleted);
        return;
    }
    removeSelectedCopy();
}

// Runs over the numbers handed out and skips gaps: with count 3 and copy 2 deleted, asking for
// copy 1 still finds copy 3. A count of 0 gives false.
bool DocumentPages::otherCopyPresent(int kind, int copy) const {
    const int count = m_state.copyCount(kind);
    for (int c = 1; c <= count; ++c) {
        if (c != copy && m_state.copyPresent(kind, c)) return true;
    }
    return false;
}

// Removes without asking, so callers must have checked that the copy is present. The copy count is
// not lowered here: after deleting copy 2 of 3 the next add makes copy 4, unless WithdrawAddedCopy
// puts the count back.
void DocumentPages::removeSelectedCopy() {
    const int kind = m_definition.НомерРаздела(selectedTabKey());
    const int copy = selectedTabCopy();
    const int count = m_state.copyCount(kind);
    if (m_definition.bMultiCopySectionKinds.value(kind) && count >= 1 && !otherCopyPresent(kind, copy)) {
        // The last copy of an optional kind: its tab stays and shows the emptied page.
        m_state.setCopyPresent(kind, copy, false);
        // The fields emptied are those of the state's current key and copy, whereas the presence
        // mark goes by the selected tab; both must name the same copy.
        очиститьВкладку(m_state.sCurrentSectionKey, m_state.lCurrentCopy);
        // The copy is already marked absent, so the flag is raised for this one layout and lowered
        // at once.
        m_state.bLayoutAbsentCopies = true;
        LayoutPage(m_state.sCurrentSectionKey, m_state.lCurrentCopy);
        m_state.bLayoutAbsentCopies = false;
        m_state.flags.bModified = true;
        m_hooks->refreshTitle();
        m_status.showStatus(kDeleted);
        return;
    }
    очиститьВкладку(m_state.sCurrentSectionKey, m_state.lCurrentCopy);
    m_state.bPageRelayout = true;
    LayoutPage(m_state.sCurrentSectionKey, m_state.lCurrentCopy);
    m_state.bPageRelayout = false;
    // Marked absent only after the page was emptied and laid out, but before the pages are built
    // again without this copy.
    m_state.setCopyPresent(kind, copy, false);
    BuildSectionPages(true, -1);
    m_state.lCurrentCopy -= 1;
    LayoutPage(m_state.sCurrentSectionKey, m_state.lCurrentCopy);
    m_state.flags.bModified = true;
    m_hooks->refreshTitle();
    m_status.showStatus(kDeleted);
    for (int t = m_tabBar->count() - 1; t >= 0; --t) {
        if (tabKey(t) == m_state.sCurrentSectionKey) {
            selectTab(t);
            break;
        }
    }
}

// Takes back an add, given the count and the shown copy from before it. Unless the selected tab
// still shows that copy and it is present, nothing changes and the answer is false.
bool DocumentPages::WithdrawAddedCopy(int copy, int countBefore, int shownCopy) {
    const int kind = m_definition.НомерРаздела(selectedTabKey());
    if (!DocumentState::isKind(kind) || selectedTabCopy() != copy || !m_state.copyPresent(kind, copy)) return false;
    removeSelectedCopy();
    // The add counted the copy among those handed out, and the file lists
    // every copy handed out: the count goes back too.
    m_state.setCopyCount(kind, countBefore);
    // removeSelectedCopy may have selected another tab of the section, so the tab shown before the
    // add is looked up again. If none matches, the selection stays and the answer is still true.
    const QString key = m_definition.sSectionKindKeys.value(kind);
    for (int t = 0; t < m_tabBar->count(); ++t) {
        if (tabKey(t) == key && tabCopy(t) == shownCopy) {
            selectTab(t);
            break;
        }
    }
    return true;
}

// A copy number below 1 becomes 1 for the caller too, even when no question follows. kind serves
// only the presence check; the add itself works on the selected tab.
void DocumentPages::AskToAddOptionalSection(int kind, int& copy) {
    if (copy < 1) copy = 1;
    if (m_state.copyPresent(kind, copy)) return;
    // Nothing is asked while the program fills the grids (a plan being read):
    // its tabs are switched by the program, not the user.
    if (m_state.bGridUpdating.isRaised()) return;
    // A missing setting counts as "1", so the question is asked until Cancel stores "0". No stores
    // nothing, and the question returns next time.
    if (m_settings.value(kUserSection, kAskNewPart, QStringLiteral("1")) != QStringLiteral("1")) return;
    const Answer answer = m_prompts.message(
        {QStringLiteral("Этот раздел не является обязательным в документе и заполняется по мере необходимости. "
                        "Раздел необходимо сначала добавить кнопкой \"Добавить раздел\" в панели кнопок, а затем "
                        "вводить его содержимое. Добавить раздел сейчас? Да/Нет, Отмена - не выводить больше это "
                        "сообщение."),
         MessageButtons::YesNoCancel, MessageIcon::Information, 1});
    if (answer == Answer::Yes) {
        QString key;
        ДобавитьРаздел(key, false);
    } else if (answer == Answer::Cancel) {
        m_settings.setValue(kUserSection, kAskNewPart, QStringLiteral("0"));
    }
}

// Copies of one kind share the kind's title. A tab whose key is unknown keeps the tool tip it has.
void DocumentPages::SetTabToolTips() {
    for (int t = 0; t < m_tabBar->count(); ++t) {
        const int kind = kindIndexExact(tabKey(t));
        if (kind >= 0 && kind < m_definition.sSectionKindTitles.size())
            m_tabBar->setTabToolTip(t, m_definition.sSectionKindTitles[kind]);
    }
}

// Empties the fields of one copy without touching its presence mark or the copy count. Labels,
// separators and the two ГалочкаДа and ГалочкаНет kinds keep their state.
void DocumentPages::очиститьВкладку(const QString& sectionKey, int copy) {
    for (int f = 0; f < m_definition.fieldCount(); ++f) {
        if (m_definition.sFieldSectionKinds.value(f) != sectionKey) continue;
        const int element = elementNumber(copy, f);
        if (element < 0) continue;
        const QString kind = m_definition.sFieldControlKinds.value(f);
        if (kind == QStringLiteral("Таблица")) {
            GridModel* model = grid(element);
            if (model && !IsGridEmpty(model, 0)) ОчиститьТаблицу(model);
        } else if (kind == QStringLiteral("Дата")) {
            // A date field is not blanked but starts again at today's date.
            setFieldDate(element, QDate::currentDate());
        } else if (kind != QStringLiteral("Надпись") && kind != QStringLiteral("Разделитель") &&
                   kind != QStringLiteral("ГалочкаДа") && kind != QStringLiteral("ГалочкаНет")) {
            setFieldText(element, QString());
        }
    }
}

// The namespace must be written out: inside the class the plain name finds this one-argument
// member and hides the two-argument function.
void DocumentPages::ОчиститьТаблицу(GridModel* model) { veredan::ОчиститьТаблицу(model, m_state.bGridUpdating); }

}  // namespace veredan
