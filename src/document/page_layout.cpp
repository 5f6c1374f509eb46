#include "document/page_layout.h"

#include "common/text_helpers.h"
#include "document/element_numbers.h"

#include <algorithm>
#include <climits>

namespace veredan {

using namespace page_layout;

namespace {

constexpr long long kMaxRowHeight = static_cast<long long>(kMaxRowLines) * kLineHeight;
constexpr int kTabStripTop = 420;    // below the top offset
constexpr int kFieldFrameTop = 800;  // below the top offset
constexpr int kStatusAndToolbarRoom = 400 + 345;
constexpr int kFrameRoomInTabStrip = 375;  // with the top offset
// Room a dialog frame keeps for its buttons: under the tab strip (panel
// hidden) and at the bottom of the field frame; the gap around the buttons.
constexpr int kButtonStripUnderTabs = 500;
constexpr int kButtonStripInFrame = 400;
constexpr int kButtonGap = 150;
constexpr int kInfoPanelGap = 80;
constexpr int kScrollBarGap = 60;
constexpr int kScrollBarTopOffset = 80;

int clampTwips(long long value, long long low, long long high) {
    return static_cast<int>(std::clamp(value, low, high));
}

// A length that cannot be negative: a window too small for a region gives it no room.
int length(long long value) { return clampTwips(value, 0, INT_MAX); }

int rowLines(const PageLayoutRow& row) { return std::clamp(row.sizeLines, -kMaxRowLines, kMaxRowLines); }

int controlHeight(const PageLayoutRow& row) { return length(static_cast<long long>(rowLines(row)) * kLineHeight); }

// Lines a text takes in a column: whole-number division of the widths, plus one.
// A column without room counts the text as one line.
long long textLines(int textWidth, int columnWidth) {
    if (columnWidth <= 0) return 1;
    return std::max(textWidth, 0) / columnWidth + 1;
}

QString labelText(const PageLayoutRow& row) { return row.hasCaption ? row.caption : QString(); }


struct Regions {
    int tabLeft = 0, tabTop = 0, tabWidth = 0, tabHeight = 0;
    int frameLeft = 0, frameTop = 0, frameWidth = 0, frameHeight = 0;
    int panelHeight = 0;
};

Regions computeRegions(const PageLayoutInput& in) {
    Regions r;
    const long long dy = in.frame.topOffset;
    // With the panel shown the buttons go under it, so the tab strip and the
    // frame keep no room of their own for them.
    const bool buttonRoom = in.frame.dialogButtons && !in.infoPanelShown;
    r.panelHeight = in.infoPanelShown ? std::max(in.infoPanelHeight, 0) : 0;
    r.tabLeft = kMargin;
    r.tabTop = clampTwips(dy + kTabStripTop, INT_MIN, INT_MAX);
    r.tabWidth = length(static_cast<long long>(in.windowWidth) - 2 * kMargin);
    r.tabHeight = length(static_cast<long long>(in.windowHeight) - 2 * dy - kStatusAndToolbarRoom - r.panelHeight -
                         (buttonRoom ? kButtonStripUnderTabs : 0));
    r.frameLeft = 2 * kMargin;
    r.frameTop = clampTwips(dy + kFieldFrameTop, INT_MIN, INT_MAX);
    r.frameWidth = length(static_cast<long long>(in.windowWidth) - 2 * kMargin - 575);
    r.frameHeight = length(static_cast<long long>(r.tabHeight) - dy - kFrameRoomInTabStrip -
                           (buttonRoom ? kButtonStripInFrame : 0));
    return r;
}

std::vector<RegionPlacement> placeRegions(const PageLayoutInput& in, const Regions& r) {
    std::vector<RegionPlacement> out;
    const TwipGeometry tab{r.tabLeft, r.tabTop, r.tabWidth, r.tabHeight};
    const TwipGeometry frame{r.frameLeft, r.frameTop, r.frameWidth, r.frameHeight};
    if (!in.infoPanelShown) {
        out.push_back({PageRegion::InfoPanel, {}, false});
        out.push_back({PageRegion::PortalPanel, {}, false});
        out.push_back({PageRegion::TabStrip, tab, std::nullopt});
        out.push_back({PageRegion::FieldFrame, frame, std::nullopt});
    } else {
        out.push_back({PageRegion::PortalPanel, {}, false});
        out.push_back({PageRegion::TabStrip, tab, std::nullopt});
        out.push_back({PageRegion::FieldFrame, frame, std::nullopt});
        const int panelTop = clampTwips(static_cast<long long>(r.tabTop) + r.tabHeight + kInfoPanelGap, 0, INT_MAX);
        out.push_back({PageRegion::InfoPanel, {r.tabLeft, panelTop, r.tabWidth, std::nullopt}, true});
        out.push_back({PageRegion::InfoText,
                       {r.tabLeft + 50, std::nullopt, length(static_cast<long long>(r.tabWidth) - 250), std::nullopt},
                       std::nullopt});
    }
    if (in.frame.dialogButtons) {
        // Помощь at the right edge of the tab strip, Отмена and OK to its left.
        const long long top = static_cast<long long>(r.tabTop) + r.tabHeight + kButtonGap;
        const int w = std::max(in.frame.buttonWidth, 0);
        long long left = static_cast<long long>(r.tabLeft) + r.tabWidth - w;
        for (PageRegion button : {PageRegion::HelpButton, PageRegion::CancelButton, PageRegion::OkButton}) {
            out.push_back({button,
                           {clampTwips(left, INT_MIN, INT_MAX), clampTwips(top, INT_MIN, INT_MAX), w,
                            std::max(in.frame.buttonHeight, 0)},
                           std::nullopt});
            left -= w + kButtonGap;
        }
    }
    const int barLeft = clampTwips(static_cast<long long>(r.frameLeft) + r.frameWidth + kScrollBarGap, 0, INT_MAX);
    const int barTop = r.frameTop + kScrollBarTopOffset;
    const int tableBarHeight = std::max(in.tableScrollBarHeight, 0);
    const int barHeight = length(static_cast<long long>(r.frameHeight) - kScrollBarTopOffset - tableBarHeight);
    out.push_back({PageRegion::PageScrollBar, {barLeft, barTop, kScrollBarWidth, barHeight}, std::nullopt});
    out.push_back({PageRegion::TableScrollBar,
                   {barLeft, clampTwips(static_cast<long long>(barTop) + barHeight, 0, INT_MAX), kScrollBarWidth,
                    std::nullopt},
                   std::nullopt});
    return out;
}

PageColumns computeColumns(int frameWidth) {
    const int half = frameWidth / 2;
    PageColumns c;
    c.captionLeft = kMargin;
    c.captionWidth = length(static_cast<long long>(half) - 2 * kMargin);
    c.controlLeft = half + kMargin;
    c.controlWidth = length(static_cast<long long>(frameWidth - half) - 2 * kMargin);
    c.rowLeft = kMargin;
    c.rowWidth = length(static_cast<long long>(frameWidth) - 2 * kMargin);
    return c;
}

// The working height of a row: its control (and note) or its caption, whichever is taller.
int workingHeight(const PageLayoutRow& row, const PageColumns& columns, const PageTextMeasurer& measurer) {
    if (row.sizeLines == 0) return 0;
    const long long captionHeight =
        static_cast<long long>(std::max(measurer.textHeight(row.caption), 0)) *
        textLines(measurer.textWidth(row.caption), columns.captionWidth);
    long long height = static_cast<long long>(rowLines(row)) * kLineHeight;
    if (!row.note.isEmpty()) {
        const long long noteHeight = static_cast<long long>(std::max(measurer.textHeight(row.note), 0)) *
                                     textLines(measurer.textWidth(row.note), columns.controlWidth);
        height += std::min(noteHeight, kMaxRowHeight) + kNoteGap;
    }
    return clampTwips(std::max(height, captionHeight), 0, kMaxRowHeight);
}

// The scroll range over the rows of the selected kind. A row left out by the
// filter neither adds height nor counts; when some rows are left out the
// range runs over the rows that stay in.
PageScrollRange scrollRange(const std::vector<int>& heights, const std::vector<bool>& leftOut, int frameHeight,
                            int requestedValue) {
    const int fields = static_cast<int>(heights.size());
    const int kept = static_cast<int>(std::count(leftOut.begin(), leftOut.end(), false));
    long long total = kFirstRowTop;
    int fitting = 0;
    for (int i = fields - 1; i >= 0; --i) {
        if (leftOut[static_cast<size_t>(i)]) continue;
        if (heights[static_cast<size_t>(i)] != 0) total += heights[static_cast<size_t>(i)] + kMargin;
        if (frameHeight >= total) {
            ++fitting;
        } else {
            break;
        }
    }
    // The last row can always be scrolled to, even when it is taller than the
    // frame: scrolling past it would show an empty page.
    if (kept > 0) fitting = std::max(fitting, 1);
    PageScrollRange range;
    range.maximum = kept - fitting;
    range.largeChange = fitting > 1 ? fitting - 1 : 1;
    range.value = std::clamp(requestedValue, 0, range.maximum);
    return range;
}

struct RowContext {
    const PageLayoutRow& row;
    int element = 0;
    int top = 0;
    int height = 0;
    bool present = true;
    const PageColumns& columns;
};

ControlPlacement placed(int element, PageControlRole role, TwipGeometry geometry, bool enabled) {
    ControlPlacement p;
    p.element = element;
    p.role = role;
    p.placed = true;
    p.geometry = geometry;
    p.enabled = enabled;
    return p;
}

ControlPlacement unplaced(int element, PageControlRole role) {
    ControlPlacement p;
    p.element = element;
    p.role = role;
    return p;
}

std::optional<ControlPlacement> placeMain(const RowContext& rc);

// A read-only field disables every control but a text box (which is locked instead).
std::optional<ControlPlacement> placeMainControl(const RowContext& rc) {
    std::optional<ControlPlacement> p = placeMain(rc);
    if (p && p->placed && rc.row.readOnly && p->enabled && rc.row.control != PageRowControl::Text)
        p->enabled = false;
    return p;
}

std::optional<ControlPlacement> placeMain(const RowContext& rc) {
    const PageColumns& c = rc.columns;
    const int sizeHeight = controlHeight(rc.row);
    const int e = rc.element;
    switch (rc.row.control) {
    case PageRowControl::None:
    case PageRowControl::Label:
        return std::nullopt;
    case PageRowControl::Unmoved:
        return unplaced(e, PageControlRole::Main);
    case PageRowControl::Separator: {
        ControlPlacement p = unplaced(e, PageControlRole::Main);
        p.placed = true;
        const bool acrossRow = TrimBlanks(labelText(rc.row)).isEmpty();
        const int x1 = acrossRow ? kMargin : c.controlLeft;
        const int x2 = acrossRow ? x1 + c.rowWidth : x1 + c.captionWidth;
        p.line = TwipLine{x1, x2, rc.top + kLineHeight / 2};
        return p;
    }
    case PageRowControl::Table:
        return placed(e, PageControlRole::Main, {c.rowLeft, rc.top, c.rowWidth, sizeHeight}, rc.present);
    case PageRowControl::Combo: {
        ControlPlacement p =
            placed(e, PageControlRole::Main, {c.controlLeft, rc.top, c.controlWidth, std::nullopt}, rc.present);
        p.unlock = true;
        return p;
    }
    case PageRowControl::Date:
        return placed(e, PageControlRole::Main,
                      {c.controlLeft, rc.top, std::min(c.controlWidth, kDatePickerMaxWidth), sizeHeight}, rc.present);
    case PageRowControl::Check:
        return placed(e, PageControlRole::Main, {c.controlLeft, rc.top, std::nullopt, std::nullopt}, rc.present);
    case PageRowControl::Text:
        if (rc.row.hasBrowseButton) {
            ControlPlacement p = placed(e, PageControlRole::Main,
                                        {c.controlLeft, rc.top, length(c.controlWidth - kBrowseButtonWidth), sizeHeight},
                                        rc.present && !rc.row.choiceOnly);
            p.unlock = !rc.row.choiceOnly;
            p.lock = rc.row.choiceOnly;
            return p;
        }
        if (rc.row.readOnly) {
            // Locked, so the value can still be selected and copied.
            ControlPlacement p = placed(e, PageControlRole::Main, {c.controlLeft, rc.top, c.controlWidth, sizeHeight},
                                        rc.present);
            p.enabled.reset();
            p.lock = true;
            return p;
        }
        return placed(e, PageControlRole::Main, {c.controlLeft, rc.top, c.controlWidth, sizeHeight}, rc.present);
    }
    return std::nullopt;
}

// Every control of one row: placed at rc.top when `place` is set, then shown or hidden.
void emitRow(const RowContext& rc, bool place, bool visible, std::vector<ControlPlacement>& out) {
    const PageLayoutRow& row = rc.row;
    const PageColumns& c = rc.columns;
    const int e = rc.element;
    const int sizeHeight = controlHeight(row);

    if (row.control != PageRowControl::None) {
        std::optional<ControlPlacement> main =
            place ? placeMainControl(rc)
                  : (row.control == PageRowControl::Label ? std::nullopt
                                                           : std::optional(unplaced(e, PageControlRole::Main)));
        if (main) {
            main->visible = visible && !row.mainHidden;
            out.push_back(*main);
        }
    }

    // The caption label; for a caption-only field it is also the main control
    // and ends in the control column.
    ControlPlacement caption = unplaced(e, PageControlRole::Caption);
    if (place) {
        caption = row.control == PageRowControl::Label
                      ? placed(e, PageControlRole::Caption, {c.controlLeft, rc.top, c.controlWidth, sizeHeight}, rc.present)
                      : placed(e, PageControlRole::Caption, {c.captionLeft, rc.top, c.captionWidth, rc.height},
                               rc.present && !row.readOnly);
        if (labelText(row).startsWith(QLatin1Char('*'))) {
            caption.toolTip = QStringLiteral("* заполняется только для выгрузки плана в XML");
        }
    }
    // A table's grid spans the whole row and so lies over its own caption label: the label stays hidden, so
    // it neither takes the clicks meant for the grid nor draws over its header. The heading row above a
    // table names it.
    caption.visible = visible && row.control != PageRowControl::Table;
    out.push_back(caption);

    if (!row.note.isEmpty()) {
        ControlPlacement note = unplaced(e, PageControlRole::Note);
        if (place) {
            const long long noteTop = static_cast<long long>(rc.top) + sizeHeight + kNoteGap;
            note = placed(e, PageControlRole::Note,
                          {c.controlLeft, clampTwips(noteTop, INT_MIN, INT_MAX), c.controlWidth,
                           length(static_cast<long long>(rc.height) - sizeHeight - kNoteGap)},
                          rc.present);
        }
        note.visible = visible;
        out.push_back(note);
    }

    if (row.hasBrowseButton) {
        ControlPlacement button = unplaced(e, PageControlRole::BrowseButton);
        if (place) {
            button = placed(e, PageControlRole::BrowseButton,
                            {c.controlLeft + length(c.controlWidth - kBrowseButtonWidth), rc.top, kBrowseButtonWidth,
                             sizeHeight},
                            rc.present && !row.choiceOnly);
        }
        button.visible = visible;
        out.push_back(button);
    }
}

bool validSection(const PageLayoutInput& in, int index) {
    return index >= 0 && static_cast<size_t>(index) < in.sections.size();
}

}  // namespace

PageLayoutResult LayoutPage(const PageLayoutInput& in, const PageTextMeasurer& measurer) {
    PageLayoutResult result;
    result.copy = in.copy;
    if (in.minimised) return result;
    result.laidOut = true;
    if (result.copy == 0) result.copy = 1;

    const Regions regions = computeRegions(in);
    result.regions = placeRegions(in, regions);
    result.columns = computeColumns(regions.frameWidth);
    if (result.columns.rowWidth > 0) result.tableRowWidth = result.columns.rowWidth;

    // Row heights and the scroll range of the selected kind.
    std::vector<int> heights;
    std::vector<bool> leftOut;
    const bool haveSelected = validSection(in, in.selectedSection);
    if (haveSelected) {
        const PageLayoutSection& s = in.sections[static_cast<size_t>(in.selectedSection)];
        for (size_t i = 0; i < s.rows.size(); ++i) {
            leftOut.push_back(s.rows[i].leftOut);
            heights.push_back(s.rows[i].leftOut ? 0 : workingHeight(s.rows[i], result.columns, measurer));
            if (s.rows[i].sizeLines != 0 && !s.rows[i].leftOut) {
                result.rowHeights.push_back({s.firstField + static_cast<int>(i), heights.back()});
            }
        }
    }
    result.scroll = scrollRange(heights, leftOut, regions.frameHeight, in.scrollValue);

    // Placement of the requested copy.
    if (!validSection(in, in.requestedSection)) return result;
    const int copy = result.copy;
    if (copy < 1 || copy > kMaxCopies) return result;  // no such copy: no element numbers for it
    if (in.copyCount >= 2 && copy > in.copyCount) return result;
    // An absent copy numbered 2 or more is left alone unless absent copies are laid out too.
    if (!in.copyPresent && copy >= 2 && !in.layoutAbsentCopies) return result;
    const PageLayoutSection& page = in.sections[static_cast<size_t>(in.requestedSection)];
    const bool isSelected = haveSelected && in.requestedSection == in.selectedSection;
    // The first row shown is the row the scroll value names among the rows that stay in.
    int firstShownField = -1;
    if (isSelected) {
        int keptBefore = 0;
        for (size_t i = 0; i < page.rows.size(); ++i) {
            if (page.rows[i].leftOut) continue;
            if (keptBefore == result.scroll.value) {
                firstShownField = page.firstField + static_cast<int>(i);
                break;
            }
            ++keptBefore;
        }
    }

    long long y = kFirstRowTop;
    bool switchOn = false;
    bool anyShown = false;
    for (size_t i = 0; i < page.rows.size(); ++i) {
        const int field = page.firstField + static_cast<int>(i);
        const int element = (copy - 1) * 1000 + field;
        if (isSelected && field == firstShownField) switchOn = !in.pageRelayout;

        const int height = isSelected ? heights[i] : 0;
        // A row left out is hidden without ending the placement of the rows after it.
        const bool place = switchOn && !page.rows[i].leftOut;
        const RowContext rc{page.rows[i], element, clampTwips(y, INT_MIN, INT_MAX), height, in.copyPresent,
                            result.columns};
        if (place) y += static_cast<long long>(height) + kMargin;

        bool visible = place;
        if (y > regions.frameHeight) {
            switchOn = false;
            // The first row shown stays visible even when it is taller than the
            // frame; otherwise the page would show nothing at this scroll position.
            if (anyShown) visible = false;
        }
        if (visible) {
            result.lastShownElement = element;
            anyShown = true;
        }
        emitRow(rc, place, visible, result.controls);
    }
    return result;
}

}  // namespace veredan
