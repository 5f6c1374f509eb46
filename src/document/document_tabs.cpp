// Tab switching and page scrolling.

#include <QFontMetrics>
#include <QGroupBox>
#include <QScrollBar>
#include <QTabBar>

#include "common/text_helpers.h"
#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/document_state.h"

namespace veredan {

// An index outside the strip, such as the -1 a tab bar reports when it has no current tab, gives
// an empty key.
QString DocumentPages::tabKey(int index) const {
    return index >= 0 && index < m_tabBar->count() ? m_tabBar->tabData(index).toString() : QString();
}

// The copy number is not stored with the tab but read back from the caption that rebuildTabs
// wrote: a " (3)" at its end gives 3, a caption without digits gives 1. The caption format and
// this reading must change together.
int DocumentPages::tabCopy(int index) const {
    if (index < 0 || index >= m_tabBar->count()) return 1;
    const double digits = DigitsToNumber(m_tabBar->tabText(index));
    // The copy number is at most 300; digits beyond that name no copy.
    if (digits < 1 || digits > kMaxCopies) return digits < 1 ? 1 : kMaxCopies + 1;
    return static_cast<int>(digits);
}

QString DocumentPages::selectedTabKey() const { return tabKey(m_tabBar->currentIndex()); }

int DocumentPages::selectedTabCopy() const { return tabCopy(m_tabBar->currentIndex()); }

void DocumentPages::selectTab(int index) {
    if (index < 0 || index >= m_tabBar->count()) return;
    // The tab bar signals nothing when the current index is set again, so the handler is called
    // directly to lay the page out anew.
    if (index == m_tabBar->currentIndex()) {
        onTabChanged();
    } else {
        m_tabBar->setCurrentIndex(index);  // its change signal runs the tab click
    }
}

// The order matters: TS1_BeforeClick stores the scroll position under the tab being left, and
// TS1_Click then overwrites that tab's key and copy and moves the scroll bar.
void DocumentPages::onTabChanged() {
    TS1_BeforeClick();
    TS1_Click();
}

void DocumentPages::TS1_BeforeClick() {
    if (m_shownTabKey.isEmpty()) return;
    const int kind = m_definition.НомерРаздела(m_shownTabKey);
    m_state.setPageScrollPosition(kind, std::max(m_shownTabCopy, 1), m_pageScroll->value());
}

void DocumentPages::TS1_Click() {
    // The tab now selected is the one a later tab change leaves.
    m_shownTabKey = selectedTabKey();
    m_shownTabCopy = selectedTabCopy();
    // Read before any layout, because hiding a control takes the focus away from it.
    const bool pageHadFocus = pageControlHasFocus();

    УбратьКомбо();
    HideBrowseButtons();
    m_state.bPageRelayout = false;
    m_state.bLayoutAbsentCopies = true;
    const QString key = selectedTabKey();
    const int kind = m_definition.НомерРаздела(key);
    const int copy = selectedTabCopy();

    // Moving the bar to 0 runs the scroll handler, which lays out the old page again, so the hide
    // flag has to stay set until after setValue.
    if (m_pageScroll->value() != 0) {
        m_state.bPageRelayout = true;
        LayoutPage(m_state.sCurrentSectionKey, m_state.lCurrentCopy);
        m_pageScroll->setValue(0);
        m_state.bPageRelayout = false;
    }
    if (!m_state.sCurrentSectionKey.isEmpty() && m_state.sCurrentSectionKey != key) {
        LayoutPage(m_state.sCurrentSectionKey, m_state.lCurrentCopy);
    } else if (key == m_state.sCurrentSectionKey && copy != m_state.lCurrentCopy) {
        // Between two copies of one section the key is the same, so the hiding of the old copy is
        // asked for through the flag.
        m_state.bPageRelayout = true;
        LayoutPage(m_state.sCurrentSectionKey, m_state.lCurrentCopy);
        m_state.bPageRelayout = false;
    }

    m_pageScroll->setMinimum(0);
    m_pageScroll->setMaximum(m_definition.fieldCount());
    const int remembered = m_state.pageScrollPosition(kind, copy);
    // Setting the bar to 0 when it already stands at 0 signals no change, so a remembered 0 needs
    // a direct layout here.
    if (key != m_state.sCurrentSectionKey || remembered == 0) {
        if (remembered <= m_pageScroll->maximum()) m_pageScroll->setValue(remembered);
        if (kind >= 0 && kind < m_definition.sSectionKindTitles.size())
            setFrameTitle(m_definition.sSectionKindTitles[kind]);
        int shownCopy = copy;
        LayoutPage(key, shownCopy);
        m_state.sCurrentSectionKey = key;
        m_state.lCurrentCopy = copy;
    } else if (remembered <= m_pageScroll->maximum()) {
        // The scroll handler lays out whatever page the state names, so key and copy are set
        // before the bar moves.
        m_state.sCurrentSectionKey = key;
        m_state.lCurrentCopy = copy;
        m_pageScroll->setValue(remembered);  // its change handler lays the page out
    }

    moveFocusToShownPage(pageHadFocus);
    Подсказка(-3);
    m_state.bLayoutAbsentCopies = true;
    int offeredCopy = copy;
    AskToAddOptionalSection(kind, offeredCopy);
}

void showElidedTitle(QGroupBox* box, const QString& title) {
    // A title longer than its box ends in an ellipsis; the tool tip holds it whole.
    box->setProperty(kFullTitleProperty, title);
    // Two average characters are kept free for the box's edges; a very narrow box gives 0, not a
    // negative width.
    const int room = std::max(box->width() - 2 * box->fontMetrics().averageCharWidth(), 0);
    const QString shown = box->fontMetrics().elidedText(title, Qt::ElideRight, room);
    box->setTitle(shown);
    box->setToolTip(shown == title ? QString() : title);
}

void DocumentPages::setFrameTitle(const QString& title) { showElidedTitle(m_frame, title); }

// Shortens again from the stored full title, since the title on the box may already have lost its
// end. A box that was never given a title has no such property and is skipped.
void DocumentPages::showFrameTitle() {
    for (QGroupBox* box : {m_frame, m_infoPanel}) {
        const QVariant title = box->property(kFullTitleProperty);
        if (title.isValid()) showElidedTitle(box, title.toString());
    }
}

void DocumentPages::onPageScrolled() { LayoutPage(m_state.sCurrentSectionKey, m_state.lCurrentCopy); }

}  // namespace veredan
