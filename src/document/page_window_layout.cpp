// Laying the page on screen out in the component's widgets.

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QDateEdit>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QTabBar>

#include <cmath>

#include "common/numbers.h"
#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "document/element_numbers.h"
#include "document/page_layout.h"
#include "document/page_layout_apply.h"
#include "document/wrapped_text_measurer.h"
#include "platform/grid_model.h"
#include "platform/grid_view.h"

namespace veredan {

namespace {

// The layout calculation is that of a whole window: it keeps the toolbar's
// room above the tab strip and the toolbar's and status bar's room in the
// height. Both bars lie outside this component, which is the area between them.
constexpr int kToolbarRoomAbove = 420;
constexpr int kBarsRoomInHeight = 400 + 345;
// The field frame is the window's width less this.
constexpr int kFrameRoomInWidth = 2 * page_layout::kMargin + 575;

}  // namespace

class DocumentPages::LayoutWidgets final : public PageLayoutWidgets {
public:
    explicit LayoutWidgets(const DocumentPages& pages) : m_pages(pages) {}

    QWidget* region(PageRegion region) const override {
        switch (region) {
        case PageRegion::TabStrip: return m_pages.m_tabPane;
        case PageRegion::FieldFrame: return m_pages.m_frame;
        case PageRegion::InfoPanel: return m_pages.m_infoPanel;
        case PageRegion::InfoText: return m_pages.m_infoText;
        case PageRegion::PortalPanel: return nullptr;  // the window has no second panel
        case PageRegion::PageScrollBar: return m_pages.m_pageScroll;
        case PageRegion::TableScrollBar: return m_pages.m_tableScroll;
        case PageRegion::HelpButton:
        case PageRegion::CancelButton:
        case PageRegion::OkButton: return m_pages.m_dialogButtons.value(int(region)).data();
        }
        return nullptr;
    }

    QWidget* control(int element, PageControlRole role) const override {
        const ElementControls* controls = m_pages.m_registry.find(element);
        if (!controls) return nullptr;
        switch (role) {
        case PageControlRole::Main: return controls->main.data();
        case PageControlRole::Caption: return controls->caption.data();
        case PageControlRole::Note: return controls->note.data();
        case PageControlRole::BrowseButton: return controls->button.data();
        }
        return nullptr;
    }

private:
    const DocumentPages& m_pages;
};

int DocumentPages::twips(int pixels, bool horizontal) const {
    const double dpi = horizontal ? logicalDpiX() : logicalDpiY();
    if (dpi <= 0) return 0;
    return static_cast<int>(std::lround(pixels * 1440.0 / dpi));
}

int DocumentPages::windowWidthTwips() const { return twips(width(), true); }
int DocumentPages::windowHeightTwips() const { return twips(height(), false); }

void DocumentPages::LayoutPage(const QString& sectionKey, int& copy) {
    if (window()->isMinimized()) return;
    if (copy == 0) copy = 1;

    PageLayoutInput in;
    in.frame = m_options.frame;
    in.windowWidth = windowWidthTwips();
    // Pages between a toolbar and a status bar take the window's height with
    // the bars; pages that fill their window take their own.
    in.windowHeight = windowHeightTwips() + (m_options.fillsWindow ? 0 : kBarsRoomInHeight);
    in.infoPanelShown = m_infoPanelShown;
    in.infoPanelHeight = twips(m_infoPanel->height(), false);
    in.tableScrollBarHeight = twips(m_tableScroll->height(), false);
    const int kinds = m_definition.sectionKindCount();
    for (int k = 0; k < kinds && k + 1 < m_definition.lSectionKindFirstFields.size(); ++k) {
        PageLayoutSection section;
        section.firstField = std::max(m_definition.lSectionKindFirstFields[k], 0);
        const int end = std::min(m_definition.lSectionKindFirstFields[k + 1], m_definition.fieldCount());
        for (int f = section.firstField; f < end; ++f) {
            const double size = ReadLeadingNumber(m_definition.sFieldSizes.value(f));
            PageLayoutRow row = pageLayoutRowFromDefinition(
                m_definition.sFieldControlKinds.value(f),
                static_cast<int>(std::clamp(size, -double(page_layout::kMaxRowLines), double(page_layout::kMaxRowLines))),
                m_definition.sFieldCaptions.value(f), m_definition.sFieldNotes.value(f));
            row.readOnly = fieldReadOnly(f);
            row.leftOut = m_options.leftOutOfLayout && m_options.leftOutOfLayout(f);
            section.rows.push_back(row);
        }
        in.sections.push_back(std::move(section));
    }
    in.selectedSection = m_definition.НомерРаздела(selectedTabKey());
    in.requestedSection = kindIndexExact(sectionKey);
    in.copy = copy;
    in.copyCount = m_state.copyCount(in.requestedSection);
    in.copyPresent = m_state.copyPresent(in.requestedSection, copy);
    in.scrollValue = m_pageScroll->value();
    in.pageRelayout = m_state.bPageRelayout;
    in.layoutAbsentCopies = m_state.bLayoutAbsentCopies;

    const double dpiX = logicalDpiX();
    const double dpiY = logicalDpiY();
    // Captions stand in the caption column and notes in the control column,
    // each as wide as the layout will make it.
    const int frameWidth = std::max(in.windowWidth - kFrameRoomInWidth, 0);  // as the layout makes it
    const int captionColumn = std::max(frameWidth / 2 - 2 * page_layout::kMargin, 0);
    const int controlColumn = std::max(frameWidth - frameWidth / 2 - 2 * page_layout::kMargin, 0);
    const QSet<QString> notes(m_definition.sFieldNotes.cbegin(), m_definition.sFieldNotes.cend());
    const WrappedTextMeasurer measurer(font(), dpiY, [&](const QString& text) {
        return notes.contains(text) ? controlColumn : captionColumn;
    });
    PageLayoutResult layout = veredan::LayoutPage(in, measurer);
    if (!layout.laidOut) return;
    copy = layout.copy;
    for (RegionPlacement& region : layout.regions) {
        if (m_options.fillsWindow) break;
        if (region.geometry.top && region.region != PageRegion::InfoText) *region.geometry.top -= kToolbarRoomAbove;
    }

    const LayoutWidgets widgets(*this);
    applyRegionPlacements(layout.regions, widgets, dpiX, dpiY);
    if (layout.tableRowWidth) {
        bool applyPercentages = false;
        bool keepPercentages = false;
        m_hooks->applyTableColumnWidths(*layout.tableRowWidth, applyPercentages, keepPercentages);
    }
    for (const PageRowHeight& row : layout.rowHeights) {
        if (row.field >= 0 && row.field < m_definition.sFieldLayoutSizes.size())
            m_definition.sFieldLayoutSizes[row.field] = QString::number(row.height);
    }
    {
        // The range and value follow the page; this is no scroll by the user.
        const QSignalBlocker blocker(m_pageScroll);
        m_pageScroll->setRange(layout.scroll.minimum, layout.scroll.maximum);
        m_pageScroll->setPageStep(layout.scroll.largeChange);
        m_pageScroll->setSingleStep(1);
        m_pageScroll->setValue(layout.scroll.value);
    }
    УбратьКомбо();
    applyControlPlacements(layout.controls, widgets, dpiX, dpiY);
    const int controlColumnPixels = twipsToPixels(layout.columns.controlWidth, dpiX);
    for (const ControlPlacement& placement : layout.controls) {
        if (!placement.placed || placement.role != PageControlRole::Main) continue;
        if (placement.enabled) showHeaderColours(grid(placement.element), *placement.enabled);
        fitHeaderHeight(gridView(placement.element));
        // A date picker is never narrower than its date, as long as the column has room.
        if (auto* date = qobject_cast<QDateEdit*>(control(placement.element, kElementMain))) {
            const int wanted = std::min(std::max(date->width(), date->sizeHint().width()), controlColumnPixels);
            date->resize(std::max(wanted, 0), date->height());
        }
    }
    showFrameTitle();
    if (layout.lastShownElement) m_state.lLastShownElement = *layout.lastShownElement;
    m_hooks->applySingleFolderOption(false);
    УбратьКомбо();
    bool applyPercentages = false;
    bool keepPercentages = false;
    m_hooks->applyTableColumnWidths(-1, applyPercentages, keepPercentages);
    update();
}

void DocumentPages::Form_Resize() {
    if (!m_formLoaded) return;
    m_state.dGridWidthBeforeResize = MeasureTableGridWidth();
    LayoutPage(m_state.sCurrentSectionKey, m_state.lCurrentCopy);
    m_state.dGridWidthBeforeResize = 0;
}

double DocumentPages::MeasureTableGridWidth() const {
    for (int f = 0; f < m_definition.fieldCount(); ++f) {
        if (m_definition.sFieldControlKinds.value(f) != QStringLiteral("Таблица")) continue;
        const QString sectionKey = m_definition.sFieldSectionKinds.value(f);
        const int kind = m_definition.НомерРаздела(sectionKey);
        for (int t = 0; t < m_tabBar->count(); ++t) {
            if (tabKey(t) != sectionKey) continue;
            const int copy = tabCopy(t);
            if (!m_state.copyPresent(kind, copy)) continue;
            if (const GridView* view = gridView(elementNumber(copy, f))) return view->pixelsToTwips(view->width());
        }
    }
    return -1;
}

}  // namespace veredan
