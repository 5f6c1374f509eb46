/*
 * Checks the arithmetic that turns a window size, field definitions and a scroll position into
 * placements, with no widgets involved. Each layout test builds a PageLayoutInput through
 * pageInput, changes what it is about, calls LayoutPage with a fixed-size text measurer and looks
 * up single placements in the result. The expected numbers are twips and follow from a few
 * constants: rows start at 300, a line is 315 high and rows are 100 apart. A placement that is not
 * placed leaves its widget where it was, which is a separate matter from being visible. The
 * definition test checks the step before, from a field's kind to its row.
 */
#include <gtest/gtest.h>

#include <climits>

#include "document/page_layout.h"

namespace veredan {
namespace {

// Every character is 100 twips wide; every text is 200 twips high.
class FixedMeasurer final : public PageTextMeasurer {
public:
    // Width depends only on the character count, so a test picks the number of wrapped lines by
    // the length of its text: 60 characters are 6000 twips, which need two lines in a 4800-twip
    // column.
    int textWidth(const QString& text) const override { return 100 * static_cast<int>(text.size()); }
    int textHeight(const QString&) const override { return 200; }
};

// A window whose field frame is 10000 twips wide and `frameHeight` high:
// caption column 100..4900, control column 5100..9900.
constexpr int kFrameWidth = 10000;
// The inverse of the margins that LayoutPage takes off the window, so tests can state the frame
// size directly. A frame of 10000 × 3000 needs a window of 10775 × 4420; the info panel's height,
// when shown, comes off the frame as well.
int windowWidthFor(int frameWidth) { return frameWidth + 775; }
int windowHeightFor(int frameHeight) { return frameHeight + 1420; }

PageLayoutRow row(const QString& kind, int size, const QString& caption = QStringLiteral("Поле"),
                  const QString& note = QString()) {
    return pageLayoutRowFromDefinition(kind, size, caption, note);
}

// Each row is 315 high, since its one-line caption needs only 200. Row i therefore starts at 300 +
// 415 × i when nothing is scrolled.
std::vector<PageLayoutRow> textRows(int count) {
    std::vector<PageLayoutRow> rows;
    for (int i = 0; i < count; ++i) rows.push_back(row(QStringLiteral("Текст"), 1));
    return rows;
}

// Two section kinds: kind 0 holds fields 0..9 and the page under test is kind 1
// (fields starting at 10), selected and requested unless a test says otherwise.
PageLayoutInput pageInput(std::vector<PageLayoutRow> rows, int frameHeight = 3000) {
    PageLayoutInput in;
    in.windowWidth = windowWidthFor(kFrameWidth);
    in.windowHeight = windowHeightFor(frameHeight);
    in.tableScrollBarHeight = 300;
    // The first number of a section is the field number of its first row. Giving kind 0 ten fields
    // makes the page under test start at 10, so an index within the page cannot pass for a field
    // number.
    in.sections.push_back({0, textRows(10)});
    in.sections.push_back({10, std::move(rows)});
    in.selectedSection = 1;
    in.requestedSection = 1;
    return in;
}

// Returns a pointer into the result, valid only while that result lives and is not reassigned. A
// control that got no placement at all gives nullptr, unlike one that is present but hidden or not
// placed.
const ControlPlacement* findControl(const PageLayoutResult& r, int element, PageControlRole role) {
    for (const ControlPlacement& c : r.controls) {
        if (c.element == element && c.role == role) return &c;
    }
    return nullptr;
}

const RegionPlacement* findRegion(const PageLayoutResult& r, PageRegion region) {
    for (const RegionPlacement& p : r.regions) {
        if (p.region == region) return &p;
    }
    return nullptr;
}

// Keeps the order of the placements, so comparisons check order as well as membership. Table
// captions never appear here, because the grid covers them, and tests with tables look at the Main
// control instead.
std::vector<int> visibleCaptions(const PageLayoutResult& r) {
    std::vector<int> elements;
    for (const ControlPlacement& c : r.controls) {
        if (c.role == PageControlRole::Caption && c.visible) elements.push_back(c.element);
    }
    return elements;
}

TwipGeometry rect(int left, int top, std::optional<int> width, std::optional<int> height) {
    return TwipGeometry{left, top, width, height};
}

const FixedMeasurer kMeasurer;

// The page scroll bar begins 80 below the frame's top and ends where the table scroll bar starts:
// 980 + 2620 = 3600, which is the frame's bottom of 3900 less the bar's 300. Showing the info
// panel takes its 1000 off the tab strip, the frame and the page scroll bar alike.
TEST(PageLayoutRegions, PlacesTabStripFrameAndScrollBarsWithAndWithoutInfoPanel) {
    PageLayoutInput in = pageInput(textRows(1));
    PageLayoutResult r = LayoutPage(in, kMeasurer);
    ASSERT_TRUE(r.laidOut);
    EXPECT_EQ(findRegion(r, PageRegion::TabStrip)->geometry, rect(100, 520, 10575, 3475));
    EXPECT_EQ(findRegion(r, PageRegion::FieldFrame)->geometry, rect(200, 900, 10000, 3000));
    EXPECT_EQ(findRegion(r, PageRegion::PageScrollBar)->geometry, rect(10260, 980, 275, 2620));
    EXPECT_EQ(findRegion(r, PageRegion::TableScrollBar)->geometry, rect(10260, 3600, 275, std::nullopt));
    EXPECT_EQ(findRegion(r, PageRegion::InfoPanel)->visible, std::optional(false));
    EXPECT_EQ(findRegion(r, PageRegion::PortalPanel)->visible, std::optional(false));
    EXPECT_EQ(findRegion(r, PageRegion::InfoText), nullptr);
    EXPECT_EQ(r.tableRowWidth, std::optional(9800));

    in.infoPanelShown = true;
    in.infoPanelHeight = 1000;
    r = LayoutPage(in, kMeasurer);
    EXPECT_EQ(findRegion(r, PageRegion::TabStrip)->geometry, rect(100, 520, 10575, 2475));
    EXPECT_EQ(findRegion(r, PageRegion::FieldFrame)->geometry, rect(200, 900, 10000, 2000));
    const RegionPlacement* panel = findRegion(r, PageRegion::InfoPanel);
    // The panel starts 80 below the tab strip's new bottom. Its own height is left open, so the
    // widget keeps the one it has.
    EXPECT_EQ(panel->geometry, rect(100, 520 + 2475 + 80, 10575, std::nullopt));
    EXPECT_EQ(panel->visible, std::optional(true));
    EXPECT_EQ(findRegion(r, PageRegion::InfoText)->geometry, (TwipGeometry{150, std::nullopt, 10325, std::nullopt}));
    EXPECT_EQ(findRegion(r, PageRegion::PortalPanel)->visible, std::optional(false));
    EXPECT_EQ(findRegion(r, PageRegion::PageScrollBar)->geometry, rect(10260, 980, 275, 1620));
}

// The result still reports copy 0 here, whereas a layout that runs turns 0 into 1. The empty
// result together with laidOut being false tells the caller to leave every widget alone.
TEST(PageLayoutRegions, MinimisedWindowChangesNothingAndKeepsTheCopyArgument) {
    PageLayoutInput in = pageInput(textRows(3));
    in.minimised = true;
    in.copy = 0;
    const PageLayoutResult r = LayoutPage(in, kMeasurer);
    EXPECT_FALSE(r.laidOut);
    EXPECT_EQ(r.copy, 0);
    EXPECT_TRUE(r.regions.empty());
    EXPECT_TRUE(r.controls.empty());
    EXPECT_TRUE(r.rowHeights.empty());
    EXPECT_FALSE(r.lastShownElement.has_value());
}

TEST(PageLayoutRegions, CopyZeroLaysOutCopyOne) {
    PageLayoutInput in = pageInput(textRows(2));
    in.copy = 0;
    const PageLayoutResult r = LayoutPage(in, kMeasurer);
    EXPECT_EQ(r.copy, 1);
    EXPECT_NE(findControl(r, 10, PageControlRole::Main), nullptr);
    EXPECT_NE(findControl(r, 11, PageControlRole::Main), nullptr);
}

// A row is as high as the larger of two sums: control height plus a gap of 50 and the note when
// there is one, or wrapped caption lines times 200. The tall frame lets all rows fit, so scrolling
// does not interfere.
TEST(PageLayoutHeights, RowHeightIsTheTallerOfControlWithNoteAndWrappedCaption) {
    // 60 characters are 6000 twips: two lines in the 4800-twip caption column.
    const QString longCaption(60, QLatin1Char('a'));
    const QString longNote(50, QLatin1Char('n'));  // two lines in the control column
    std::vector<PageLayoutRow> rows = {
        row(QStringLiteral("Текст"), 1),                            // 315
        row(QStringLiteral("Текст"), 1, longCaption),               // caption 2 × 200 = 400
        row(QStringLiteral("Текст"), 3, longCaption),               // control 945
        row(QStringLiteral("Комбо"), 1, QStringLiteral("К"), longNote),  // 315 + 400 + 50
        row(QStringLiteral("Расчет"), 0, longCaption),              // no height, keeps 0
        row(QStringLiteral("Таблица"), 5),                          // 1575
    };
    const PageLayoutResult r = LayoutPage(pageInput(rows, 20000), kMeasurer);
    // Field 14 is missing because a computed field reports no height, even though its long caption
    // would wrap. Field 13 is 315 + 50 + 2 × 200 = 765, its note of 5000 twips needing two lines.
    const std::vector<PageRowHeight> expected = {{10, 315}, {11, 400}, {12, 945}, {13, 765}, {15, 1575}};
    ASSERT_EQ(r.rowHeights.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r.rowHeights[i].field, expected[i].field) << i;
        EXPECT_EQ(r.rowHeights[i].height, expected[i].height) << i;
    }
    // Rows follow one another 100 twips apart; the computed field adds only the gap.
    const int tops[] = {300, 715, 1215, 2260, 3125, 3225};
    for (int i = 0; i < 6; ++i) {
        // Each top is the previous top plus that row's height plus 100: 715 + 400 + 100 = 1215.
        // After the computed field at 3125 only the 100 is added, giving 3225.
        EXPECT_EQ(findControl(r, 10 + i, PageControlRole::Caption)->geometry.top, std::optional(tops[i])) << i;
    }
    EXPECT_EQ(findControl(r, 14, PageControlRole::Main), nullptr);  // a computed field has no control
    EXPECT_EQ(findControl(r, 13, PageControlRole::Note)->geometry, rect(5100, 2260 + 315 + 50, 4800, 400));
}

// One row of each kind, in a frame tall enough to show them all. Widths and heights that stay
// empty are those the widget decides for itself, such as a combo box's height or both sizes of a
// check box.
TEST(PageLayoutPlacement, EachControlKindTakesItsPlaceInTheRow) {
    std::vector<PageLayoutRow> rows = {
        row(QStringLiteral("Текст"), 2),
        row(QStringLiteral("Обзор"), 1),
        row(QStringLiteral("Комбо"), 1),
        row(QStringLiteral("Дата"), 1),
        row(QStringLiteral("ГалочкаДа"), 1),
        row(QStringLiteral("Таблица"), 3),
        row(QStringLiteral("Разделитель"), 1, QStringLiteral("Раздел")),
        row(QStringLiteral("Разделитель"), 1, QStringLiteral("   ")),
        row(QStringLiteral("Надпись"), 1),
        row(QStringLiteral("ТекстН"), 1),
    };
    const PageLayoutResult r = LayoutPage(pageInput(rows, 20000), kMeasurer);
    auto main = [&](int i) { return findControl(r, 10 + i, PageControlRole::Main); };
    int y = 300;
    // Returns the top of the current row and moves y to the next one, so it must be called once
    // per row, in order, with that row's height.
    auto next = [&](int height) { const int top = y; y += height + 100; return top; };

    int top = next(630);
    EXPECT_EQ(main(0)->geometry, rect(5100, top, 4800, 630));
    EXPECT_EQ(findControl(r, 10, PageControlRole::Caption)->geometry, rect(100, top, 4800, 630));
    top = next(315);
    // The browse button takes the last 975 twips of the control column, leaving 3825 for the text,
    // so the two together still end at 9900.
    EXPECT_EQ(main(1)->geometry, rect(5100, top, 4800 - 975, 315));
    EXPECT_TRUE(main(1)->unlock);
    EXPECT_EQ(findControl(r, 11, PageControlRole::BrowseButton)->geometry, rect(5100 + 4800 - 975, top, 975, 315));
    top = next(315);
    EXPECT_EQ(main(2)->geometry, rect(5100, top, 4800, std::nullopt));
    EXPECT_TRUE(main(2)->unlock);
    top = next(315);
    // 1335 is the widest a date picker gets; the rest of the 4800-twip column stays empty.
    EXPECT_EQ(main(3)->geometry, rect(5100, top, 1335, 315));
    top = next(315);
    EXPECT_EQ(main(4)->geometry, rect(5100, top, std::nullopt, std::nullopt));
    top = next(945);
    EXPECT_EQ(main(5)->geometry, rect(100, top, 9800, 945));  // the grid lies over its caption...
    EXPECT_FALSE(findControl(r, 15, PageControlRole::Caption)->visible);  // ...which stays hidden under it
    top = next(315);
    // The line runs at half the row's height, 315 / 2 = 157 in whole twips. With a heading it
    // covers only the control column, since the caption fills the other one.
    EXPECT_EQ(main(6)->line, (TwipLine{5100, 5100 + 4800, top + 157}));
    top = next(315);
    EXPECT_EQ(main(7)->line, (TwipLine{100, 9900, top + 157}));  // blank heading: across the row
    EXPECT_FALSE(main(7)->enabled.has_value());
    top = next(315);
    EXPECT_EQ(main(8), nullptr);  // a caption-only field: its caption label is the control
    EXPECT_EQ(findControl(r, 18, PageControlRole::Caption)->geometry, rect(5100, top, 4800, 315));
    next(315);
    EXPECT_FALSE(main(9)->placed);   // a hidden value is not moved...
    EXPECT_FALSE(main(9)->visible);  // ...and stays hidden
    EXPECT_TRUE(findControl(r, 19, PageControlRole::Caption)->visible);

    for (const ControlPlacement& c : r.controls) {
        // Row 19 is exempt because its value control is neither placed nor visible. The table
        // caption must still be placed, only not shown.
        const bool tableCaption = c.element == 15 && c.role == PageControlRole::Caption;
        EXPECT_TRUE(c.element == 19 || (c.placed && (c.visible || tableCaption))) << c.element;
    }
}

// Half of 2600 is 1300, less 200 of margins is 1100, which is below the picker's usual 1335. The
// smaller of the two wins, so the picker never reaches past its column.
TEST(PageLayoutPlacement, DatePickerTakesTheColumnWhenNarrowerThanItsMaximum) {
    PageLayoutInput in = pageInput({row(QStringLiteral("Дата"), 1)});
    in.windowWidth = windowWidthFor(2600);  // control column 1300 - 200 = 1100
    const PageLayoutResult r = LayoutPage(in, kMeasurer);
    EXPECT_EQ(findControl(r, 10, PageControlRole::Main)->geometry.width, std::optional(1100));
}

TEST(PageLayoutPlacement, CaptionStartingWithStarGetsTheExportToolTip) {
    const PageLayoutResult r =
        LayoutPage(pageInput({row(QStringLiteral("Текст"), 1, QStringLiteral("*Кадастровый номер")),
                              row(QStringLiteral("Текст"), 1, QStringLiteral("Номер"))}),
                   kMeasurer);
    EXPECT_EQ(findControl(r, 10, PageControlRole::Caption)->toolTip,
              std::optional(QStringLiteral("* заполняется только для выгрузки плана в XML")));
    EXPECT_FALSE(findControl(r, 11, PageControlRole::Caption)->toolTip.has_value());
}

// Covers which copy numbers are laid out at all. An absent copy gives no placements by default;
// with layoutAbsentCopies its controls are placed and shown but disabled, so the page keeps its
// shape without accepting input.
TEST(PageLayoutPlacement, AbsentCopyIsDisabledOrLeftAloneByTheAbsentCopiesFlag) {
    PageLayoutInput in = pageInput({row(QStringLiteral("Обзор"), 1, QStringLiteral("Файл"), QStringLiteral("прим."))});
    in.copy = 2;
    in.copyCount = 2;
    in.copyPresent = false;
    EXPECT_TRUE(LayoutPage(in, kMeasurer).controls.empty());  // not handled at all

    in.layoutAbsentCopies = true;
    PageLayoutResult r = LayoutPage(in, kMeasurer);
    ASSERT_EQ(r.controls.size(), 4u);  // main, caption, note, button
    for (const ControlPlacement& c : r.controls) {
        // Element numbers are the field number plus 1000 for each copy after the first: copy 2 of
        // field 10 is 1010, and copy 300 further down is 299010.
        EXPECT_EQ(c.element, 1010);
        EXPECT_TRUE(c.visible);
        EXPECT_EQ(c.enabled, std::optional(false));
    }

    in.copy = 3;  // beyond the copies of a kind with several copies: nothing is placed
    EXPECT_TRUE(LayoutPage(in, kMeasurer).controls.empty());

    in.copyCount = 1;  // a kind with one copy lays out any copy number up to the last one there can be
    in.copyPresent = true;
    in.copy = 300;
    EXPECT_EQ(LayoutPage(in, kMeasurer).controls.front().element, 299010);
    // Rejecting these before computing element numbers matters: INT_MAX copies times 1000 would
    // overflow int. Copy 0 is not in the list because it means copy 1.
    for (int copy : {301, -1, INT_MAX, INT_MIN}) {
        in.copy = copy;
        EXPECT_TRUE(LayoutPage(in, kMeasurer).controls.empty()) << copy;
    }
}

// Positions and maxima count rows, not twips, so a step of one always moves to the start of a row.
struct ScrollCase {
    const char* name;
    int rows;
    int frameHeight;
    int scrollValue;
    int expectedMaximum;
    int expectedLargeChange;
    int expectedValue;
    std::vector<int> expectedVisible;  // elements whose captions are shown
};

// With six of ten rows fitting, the maximum is 10 - 6 = 4, the position at which the last row is
// just in view. The large change is one less than the rows that fit, so a jump keeps one row in
// sight, but at least 1, as the last case shows. The sixth row ends at 300 + 5 × 415 + 315 = 2690;
// a seventh would end at 3105, outside the 3000.
TEST(PageLayoutScroll, RangeAndShownRowsFollowTheFrameAndScrollPosition) {
    // Text rows are 315 high and 415 apart from 300: six fit in 3000 twips.
    const ScrollCase cases[] = {
        {"all rows fit", 4, 3000, 0, 0, 3, 0, {10, 11, 12, 13}},
        {"top of a long page", 10, 3000, 0, 4, 5, 0, {10, 11, 12, 13, 14, 15}},
        {"scrolled by three", 10, 3000, 3, 4, 5, 3, {13, 14, 15, 16, 17, 18}},
        {"scrolled to the end", 10, 3000, 4, 4, 5, 4, {14, 15, 16, 17, 18, 19}},
        {"value beyond the range is clamped", 10, 3000, 50, 4, 5, 4, {14, 15, 16, 17, 18, 19}},
        {"negative value is clamped", 10, 3000, -2, 4, 5, 0, {10, 11, 12, 13, 14, 15}},
        {"two rows fit", 5, 1130, 1, 3, 1, 1, {11, 12}},
        {"one row fits", 5, 715, 2, 4, 1, 2, {12}},
    };
    for (const ScrollCase& c : cases) {
        PageLayoutInput in = pageInput(textRows(c.rows), c.frameHeight);
        in.scrollValue = c.scrollValue;
        const PageLayoutResult r = LayoutPage(in, kMeasurer);
        EXPECT_EQ(r.scroll.minimum, 0) << c.name;
        EXPECT_EQ(r.scroll.maximum, c.expectedMaximum) << c.name;
        EXPECT_EQ(r.scroll.largeChange, c.expectedLargeChange) << c.name;
        EXPECT_EQ(r.scroll.value, c.expectedValue) << c.name;
        EXPECT_EQ(visibleCaptions(r), c.expectedVisible) << c.name;
        EXPECT_EQ(r.lastShownElement, std::optional(c.expectedVisible.back())) << c.name;
        // Rows above the scroll position are hidden but not moved; the first shown row is at the top.
        EXPECT_FALSE(findControl(r, 10, PageControlRole::Main)->placed && c.expectedValue > 0) << c.name;
        // Rows above the scroll position take no room, so the first shown row gets the top that
        // row 0 has in an unscrolled page.
        EXPECT_EQ(findControl(r, c.expectedVisible.front(), PageControlRole::Main)->geometry.top, std::optional(300))
            << c.name;
    }
}

// Field 16 is the seventh row: it starts inside the frame at 2790 but would end at 3105, so it
// gets its position and is hidden. Placement stops there, which is why field 17 is not even moved.
TEST(PageLayoutScroll, RowThatDoesNotFitIsPlacedButHidden) {
    PageLayoutInput in = pageInput(textRows(8), 3000);
    const PageLayoutResult r = LayoutPage(in, kMeasurer);
    const ControlPlacement* overflowing = findControl(r, 16, PageControlRole::Main);
    EXPECT_TRUE(overflowing->placed);
    EXPECT_FALSE(overflowing->visible);
    const ControlPlacement* after = findControl(r, 17, PageControlRole::Main);
    EXPECT_FALSE(after->placed);
    EXPECT_FALSE(after->visible);
    EXPECT_EQ(r.lastShownElement, std::optional(15));
}

// The row at the scroll position is shown whatever its height; otherwise a table taller than the
// frame could never be seen. The exception covers only that first row, so further down the page
// the same table is hidden.
TEST(PageLayoutScroll, RowTallerThanTheFrameIsShownAtTheScrollPosition) {
    // A table of 20 visible rows (6300 twips) in a 3000-twip frame.
    std::vector<PageLayoutRow> rows = textRows(2);
    rows.push_back(row(QStringLiteral("Таблица"), 20));
    rows.push_back(row(QStringLiteral("Текст"), 1));
    PageLayoutInput in = pageInput(rows, 3000);
    in.scrollValue = 2;
    PageLayoutResult r = LayoutPage(in, kMeasurer);
    // Only the table is shown; its caption label stays hidden under the grid that spans the row.
    EXPECT_EQ(visibleCaptions(r), std::vector<int>());
    EXPECT_TRUE(findControl(r, 12, PageControlRole::Main)->visible);
    EXPECT_EQ(findControl(r, 12, PageControlRole::Main)->geometry, rect(100, 300, 9800, 6300));
    EXPECT_EQ(r.lastShownElement, std::optional(12));

    // Seen from the top, the tall row does not fit below the others and stays hidden.
    in.scrollValue = 0;
    r = LayoutPage(in, kMeasurer);
    // Field 13 is missing too: the first row that does not fit ends the page, and a short row
    // after it is not pulled up into the gap.
    EXPECT_EQ(visibleCaptions(r), std::vector<int>({10, 11}));

    // A tall last row can still be scrolled to: the range never ends on an empty page.
    std::vector<PageLayoutRow> tallLast = textRows(3);
    tallLast.push_back(row(QStringLiteral("Таблица"), 20));
    in = pageInput(tallLast, 3000);
    in.scrollValue = 10;
    r = LayoutPage(in, kMeasurer);
    // Not even the last row fits, yet the maximum is 3, the index of that row, rather than 4,
    // which would scroll past everything. The requested 10 is then clamped to 3.
    EXPECT_EQ(r.scroll.maximum, 3);
    EXPECT_EQ(r.scroll.value, 3);
    EXPECT_EQ(visibleCaptions(r), std::vector<int>());
    EXPECT_TRUE(findControl(r, 13, PageControlRole::Main)->visible);
    EXPECT_FALSE(findControl(r, 12, PageControlRole::Main)->visible);
}

// Hidden pages still produce placements, because a control that was shown before has to be told to
// hide. In the first input the requested kind 0 has ten text rows with a main control and a
// caption each, hence 20 placements, while the measured rows are those of the selected kind 1.
TEST(PageLayoutHiding, PageOfAnotherKindOrUnderRelayoutEndsInvisibleAndUnmoved) {
    PageLayoutInput other = pageInput(textRows(3));
    other.requestedSection = 0;  // the selected tab shows kind 1
    PageLayoutInput relayout = pageInput(textRows(3));
    relayout.pageRelayout = true;
    for (const PageLayoutInput& in : {other, relayout}) {
        const PageLayoutResult r = LayoutPage(in, kMeasurer);
        ASSERT_FALSE(r.controls.empty());
        for (const ControlPlacement& c : r.controls) {
            EXPECT_FALSE(c.visible);
            EXPECT_FALSE(c.placed);
        }
        EXPECT_FALSE(r.lastShownElement.has_value());
    }
    // The hidden page of kind 0 still counts the rows of the selected kind.
    EXPECT_EQ(LayoutPage(other, kMeasurer).controls.size(), 20u);
    EXPECT_EQ(LayoutPage(other, kMeasurer).rowHeights.front().field, 10);

    PageLayoutInput unknown = pageInput(textRows(3));
    // Unlike a page that is merely not selected, an unknown kind has no rows to name, so there are
    // not even hiding placements.
    unknown.requestedSection = 7;  // no kind with that key: nothing is placed
    EXPECT_TRUE(LayoutPage(unknown, kMeasurer).controls.empty());
}

// The column width is a divisor when captions wrap and goes to zero or below in a narrow frame.
// These windows check that sizes stop at 0 and that a column without room counts each text as one
// line.
TEST(PageLayoutSmallWindows, TinyAndEmptyFramesNeverDivideByZeroOrGoNegative) {
    const QString longCaption(80, QLatin1Char('a'));
    std::vector<PageLayoutRow> rows = {row(QStringLiteral("Обзор"), 1, longCaption, longCaption),
                                       row(QStringLiteral("Разделитель"), 1, QStringLiteral("Раздел")),
                                       row(QStringLiteral("Таблица"), 4)};
    // Subtracting 775 and 1420 leaves a negative frame for the first two and the last, exactly 0 ×
    // 0 for the third and 200 × 480 for the fourth. In that last one half the width less 200 is
    // -100, so its columns still have no room.
    const std::pair<int, int> windows[] = {{0, 0}, {1, 1}, {775, 1420}, {975, 1900}, {-500, -500}};
    for (const auto& [width, height] : windows) {
        PageLayoutInput in = pageInput(rows);
        in.windowWidth = width;
        in.windowHeight = height;
        const PageLayoutResult r = LayoutPage(in, kMeasurer);
        ASSERT_TRUE(r.laidOut);
        for (const RegionPlacement& p : r.regions) {
            EXPECT_GE(p.geometry.width.value_or(0), 0) << width;
            EXPECT_GE(p.geometry.height.value_or(0), 0) << width;
        }
        for (const ControlPlacement& c : r.controls) {
            EXPECT_GE(c.geometry.width.value_or(0), 0) << width;
            EXPECT_GE(c.geometry.height.value_or(0), 0) << width;
            // A separator's end is computed from the column width, so it must not fall before its
            // start when that width is cut to 0.
            if (c.line) {
                EXPECT_LE(c.line->x1, c.line->x2) << width;
            }
        }
        // A table row is the frame width less 200, which is not positive for any of these windows.
        // The value is then left out instead of being given as 0.
        EXPECT_FALSE(r.tableRowWidth.has_value()) << width;
        // A caption in a column without room counts as one line.
        EXPECT_EQ(r.rowHeights.front().height, 315 + 200 + 50) << width;
        // The first row is still shown, so the page is never empty.
        EXPECT_EQ(visibleCaptions(r), std::vector<int>({10})) << width;
        // Three rows of which one is shown give 3 - 1 = 2. The first row needs 565 twips and fits
        // none of these frames, but still counts as shown.
        EXPECT_EQ(r.scroll.maximum, 2) << width;
    }
}

// Row sizes come from definitions and may hold any int. Too many lines are cut to kMaxRowLines
// before multiplying, which keeps the height within int, and a negative count makes the control 0
// high.
TEST(PageLayoutSmallWindows, HugeAndNegativeSizesStayWithinBounds) {
    std::vector<PageLayoutRow> rows = {row(QStringLiteral("Таблица"), INT_MAX), row(QStringLiteral("Текст"), INT_MIN),
                                       row(QStringLiteral("Текст"), -3, QStringLiteral("Поле"), QStringLiteral("x"))};
    PageLayoutInput in = pageInput(rows);
    // Starts at the second row. From the top, the enormous table would fill the page and the rows
    // after it would not be placed, so their geometry could not be checked.
    in.scrollValue = 1;
    PageLayoutResult r = LayoutPage(in, kMeasurer);
    ASSERT_EQ(r.rowHeights.size(), 3u);
    EXPECT_EQ(r.rowHeights[0].height, page_layout::kMaxRowLines * page_layout::kLineHeight);
    EXPECT_EQ(r.rowHeights[1].height, 200);  // the caption's height
    EXPECT_EQ(findControl(r, 11, PageControlRole::Main)->geometry.height, std::optional(0));
    EXPECT_GE(findControl(r, 12, PageControlRole::Note)->geometry.height.value_or(0), 0);
}

// The kind alone decides the control type, the browse button and whether the value is hidden.
// Every case passes the same caption, so hasCaption can differ only through the kind: the two with
// a hidden value get none. An unknown kind, here one that differs in its first letter's case,
// falls back to None.
TEST(PageLayoutRows, DefinitionKindsDecideTheControlsOfARow) {
    struct Case {
        const char16_t* kind;
        PageRowControl control;
        bool button;
        bool hidden;
    };
    const Case cases[] = {
        {u"Текст", PageRowControl::Text, false, false},       {u"ТекстДата", PageRowControl::Text, false, false},
        {u"Обзор", PageRowControl::Text, true, false},        {u"Шрифт", PageRowControl::Text, true, false},
        {u"Цвет", PageRowControl::Text, true, false},         {u"Исправить", PageRowControl::Text, true, true},
        {u"ТекстН", PageRowControl::Unmoved, false, true},    {u"Комбо", PageRowControl::Combo, false, false},
        {u"Дата", PageRowControl::Date, false, false},        {u"ГалочкаДа", PageRowControl::Check, false, false},
        {u"ГалочкаНет", PageRowControl::Check, false, false}, {u"Таблица", PageRowControl::Table, false, false},
        {u"Разделитель", PageRowControl::Separator, false, false},
        {u"Надпись", PageRowControl::Label, false, false},    {u"Расчет", PageRowControl::None, false, false},
        {u"текст", PageRowControl::None, false, false},  // kinds are compared exactly
    };
    for (const Case& c : cases) {
        const QString kind = QString::fromUtf16(c.kind);
        const PageLayoutRow r = pageLayoutRowFromDefinition(kind, 1, QStringLiteral("Подпись"), QString());
        EXPECT_EQ(r.control, c.control) << kind.toStdString();
        EXPECT_EQ(r.hasBrowseButton, c.button) << kind.toStdString();
        EXPECT_EQ(r.mainHidden, c.hidden) << kind.toStdString();
        EXPECT_EQ(r.hasCaption, !c.hidden) << kind.toStdString();
    }
}

// Eight one-line rows (415 twips with the gap) in a frame where three fit.
// Rows left out by the page's filter are not measured, do not count in the
// scroll range, are never shown, and the scroll value counts only the rows
// that stay in; with nothing left out the page is as before.
TEST(PageLayoutFilter, RowsLeftOutAreSkippedInHeightsScrollAndPlacement) {
    // leftOut holds row indexes within the page, while shown and measured hold field numbers,
    // which are 10 higher.
    struct Case {
        const char* name;
        std::vector<int> leftOut;
        int scrollValue;
        int maximum;
        std::vector<int> shown;
        std::vector<int> measured;
    };
    const std::vector<Case> cases = {
        {"nothing left out", {}, 0, 5, {10, 11, 12}, {10, 11, 12, 13, 14, 15, 16, 17}},
        {"nothing left out, scrolled", {}, 5, 5, {15, 16, 17}, {10, 11, 12, 13, 14, 15, 16, 17}},
        {"three left out, top", {1, 3, 4}, 0, 2, {10, 12, 15}, {10, 12, 15, 16, 17}},
        {"three left out, second kept row first", {1, 3, 4}, 1, 2, {12, 15, 16}, {10, 12, 15, 16, 17}},
        {"three left out, value past the range", {1, 3, 4}, 9, 2, {15, 16, 17}, {10, 12, 15, 16, 17}},
        {"all left out", {0, 1, 2, 3, 4, 5, 6, 7}, 0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<PageLayoutRow> rows = textRows(8);
        // With rows 1, 3 and 4 out, fields 10, 12, 15, 16 and 17 remain. Three fit in the frame,
        // so the maximum is 5 - 3 = 2, and scroll value 1 starts at 12, the second kept row, not
        // at field 11.
        for (int i : c.leftOut) rows[static_cast<size_t>(i)].leftOut = true;
        PageLayoutInput in = pageInput(rows, 1600);
        in.scrollValue = c.scrollValue;
        const PageLayoutResult r = LayoutPage(in, kMeasurer);
        EXPECT_EQ(r.scroll.maximum, c.maximum) << c.name;
        EXPECT_EQ(visibleCaptions(r), c.shown) << c.name;
        std::vector<int> measured;
        for (const PageRowHeight& h : r.rowHeights) measured.push_back(h.field);
        EXPECT_EQ(measured, c.measured) << c.name;
        for (int i : c.leftOut) {
            const ControlPlacement* main = findControl(r, 10 + i, PageControlRole::Main);
            // A left-out row must still have a placement, because that is what hides its widget if
            // an earlier layout had shown it.
            ASSERT_NE(main, nullptr) << c.name;
            EXPECT_FALSE(main->visible) << c.name << " row " << i;
            EXPECT_FALSE(main->placed) << c.name << " row " << i;
        }
    }
}

}  // namespace
}  // namespace veredan
