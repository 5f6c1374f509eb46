// Keyboard focus across tab switches: the keys a user presses after switching tabs reach a control of the
// page now shown, never a control of a page that is hidden (where a Down key would change a date unseen).

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>

#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/element_numbers.h"

namespace veredan {

namespace {

bool takesKeyboardFocus(const QWidget* widget) {
    return widget && widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
}

// The section kind whose fields include the field; -1 for none.
int kindOfField(const DocumentDefinition& definition, int field) {
    const QList<int>& firsts = definition.lSectionKindFirstFields;
    for (int kind = 0; kind + 1 < firsts.size(); ++kind)
        if (field >= firsts[kind] && field < firsts[kind + 1]) return kind;
    return -1;
}

}  // namespace

void DocumentPages::rememberFocusedControl(QObject* watched) {
    const int element = ЭлементНомер(watched);
    const ElementControls* controls = m_registry.find(element);
    if (!controls || !controls->main) return;
    const int field = fieldIndexOfElement(element);
    const int kind = kindOfField(m_definition, field);
    const int copy = copyOfElement(element);
    // While a page is left, Qt passes the focus along the controls being hidden: only a control of the
    // page shown counts as the one the user focused there.
    if (kind < 0 || kind != m_definition.НомерРаздела(selectedTabKey()) || copy != selectedTabCopy()) return;
    m_lastFocusedControls.insert({kind, copy}, controls->main);
}

QWidget* DocumentPages::firstControlOfPage(int kind, int copy) const {
    if (kind < 0 || kind + 1 >= m_definition.lSectionKindFirstFields.size()) return nullptr;
    const int first = std::max(m_definition.lSectionKindFirstFields[kind], 0);
    const int end = std::min(m_definition.lSectionKindFirstFields[kind + 1], m_definition.fieldCount());
    for (int field = first; field < end; ++field) {
        const ElementControls* controls = m_registry.find(elementNumber(copy, field));
        if (controls && takesKeyboardFocus(controls->main)) return controls->main;
    }
    return nullptr;
}

bool DocumentPages::pageControlHasFocus() const {
    const QWidget* focus = activeControl();
    // The tab strip keeps the focus it has (arrow keys go on switching tabs); so do the panels every page shares.
    return focus && focus != m_tabBar && focus != m_infoText && focus != m_pageScroll && focus != m_tableScroll;
}

void DocumentPages::moveFocusToShownPage(bool pageHadFocus) {
    // Hiding the focused control of the page left lets Qt pass the focus on along the tab chain, out of the
    // pages or onto another hidden control; the focus is placed here instead.
    const QWidget* focus = window()->focusWidget();
    if (!pageHadFocus && (!focus || focus->isVisible())) return;
    const int kind = m_definition.НомерРаздела(selectedTabKey());
    const int copy = selectedTabCopy();
    QWidget* target = m_lastFocusedControls.value({kind, copy});
    if (!takesKeyboardFocus(target)) target = firstControlOfPage(kind, copy);
    if (target) {
        target->setFocus(Qt::OtherFocusReason);
    } else {
        // A page without a control that takes keys: the tab strip, which is always shown.
        m_tabBar->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace veredan
