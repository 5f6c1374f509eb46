#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "document/page_layout_measurer.h"

namespace veredan {

// Layout metrics of the main window and its pages, in twips.
namespace page_layout {
inline constexpr int kMargin = 100;            // around regions, columns and between rows
inline constexpr int kLineHeight = 315;        // one text line of a field control
inline constexpr int kFirstRowTop = 300;       // top of the first row inside the field frame
inline constexpr int kNoteGap = 50;            // between a control and its note
inline constexpr int kBrowseButtonWidth = 975;
inline constexpr int kDatePickerMaxWidth = 1335;
inline constexpr int kScrollBarWidth = 275;
// A row counts at most this many lines, so sizes from a settings file can
// never overflow the arithmetic of a page.
inline constexpr int kMaxRowLines = 10000;
}  // namespace page_layout

// How the main control of a field is placed (by the field's control kind).
enum class PageRowControl {
    None,       // no main control: `Расчет` and unknown kinds
    Unmoved,    // kept where it is: `ТекстН`
    Text,       // text box in the control column: `Текст`, `ТекстДата`, `Обзор`, `Шрифт`, `Цвет`, `Исправить`
    Combo,      // `Комбо`: column width, height kept
    Date,       // `Дата`: column width up to the date picker's maximum
    Check,      // `ГалочкаДа`, `ГалочкаНет`: size kept
    Table,      // `Таблица`: the grid spans the whole row
    Separator,  // `Разделитель`: a line
    Label,      // `Надпись`: the caption label itself is the control
};

// One field of a page as the layout sees it.
struct PageLayoutRow {
    PageRowControl control = PageRowControl::Text;
    int sizeLines = 1;          // the field's size: text lines or visible table rows; 0 takes no height
    QString caption;            // the caption of the definition (its width decides the caption lines)
    bool hasCaption = true;     // the caption label shows the caption (false: an empty label)
    QString note;               // empty: the field has no note label
    bool hasBrowseButton = false;
    bool mainHidden = false;    // the main control is kept invisible (a hidden value)
    // A read-only field: a text box is locked (its enabled state left as it
    // is), any other control and the caption are disabled.
    bool readOnly = false;
    // A field whose value only its button chooses ("Выбор"): the text box is
    // locked and disabled, and so is the button, whatever the copy.
    bool choiceOnly = false;
    // Left out by the page's field filter: not measured, not counted in the
    // scroll range and never shown.
    bool leftOut = false;
};

// Describes a field from its definition texts: control kind, size, caption, note.
PageLayoutRow pageLayoutRowFromDefinition(const QString& controlKind, int sizeLines, const QString& caption,
                                          const QString& note);

// One section kind: its first field index in the definition and its fields in order.
struct PageLayoutSection {
    int firstField = 0;
    std::vector<PageLayoutRow> rows;
};

// How the window around the pages is framed. The defaults are the main
// window's: toolbar and status bar visible, no dialog buttons.
struct PageWindowFrame {
    int topOffset = page_layout::kMargin;  // the settings dialog, without toolbar, uses -300
    // The dialog buttons Помощь, Отмена and OK under the tab strip, right-aligned,
    // each keeping its size; the tab strip and the field frame give up room for them.
    bool dialogButtons = false;
    int buttonWidth = 1100;
    int buttonHeight = 315;
};

struct PageLayoutInput {
    PageWindowFrame frame;
    // The window: inner size in twips; a minimised window is not laid out.
    bool minimised = false;
    int windowWidth = 0;
    int windowHeight = 0;
    bool infoPanelShown = false;    // the toolbar button "keyPod" is pressed
    int infoPanelHeight = 0;        // the information panel keeps its height
    int tableScrollBarHeight = 0;   // the table-height scroll bar keeps its height

    std::vector<PageLayoutSection> sections;  // every section kind of the definition
    int selectedSection = -1;   // kind of the selected tab; -1: none
    int requestedSection = -1;  // kind whose key equals the requested section key; -1: none
    int copy = 1;               // requested copy; 0 is taken as 1
    int copyCount = 1;          // copies of the requested kind
    bool copyPresent = true;    // the requested copy is present

    int scrollValue = 0;        // the page scroll bar's value: fields above the first shown row
    bool pageRelayout = false;        // `bPageRelayout`: hide the requested page
    bool layoutAbsentCopies = false;  // `bLayoutAbsentCopies`: also handle absent copies 2 and up
};

// A position or size that is not given is left as the control has it.
struct TwipGeometry {
    std::optional<int> left;
    std::optional<int> top;
    std::optional<int> width;
    std::optional<int> height;
    bool operator==(const TwipGeometry&) const = default;
};

// A horizontal line from x1 to x2 at height y.
struct TwipLine {
    int x1 = 0;
    int x2 = 0;
    int y = 0;
    bool operator==(const TwipLine&) const = default;
};

enum class PageRegion {
    TabStrip,            // TS1
    FieldFrame,          // Frame1
    InfoPanel,           // Frm2
    InfoText,            // Text11
    PortalPanel,         // frmPortal, always hidden
    PageScrollBar,       // VS1
    TableScrollBar,      // VSFg
    HelpButton,          // Комманда2 of a dialog frame
    CancelButton,        // CancelButton
    OkButton,            // OKButton
};

struct RegionPlacement {
    PageRegion region = PageRegion::TabStrip;
    TwipGeometry geometry;           // relative to the window's inner area
    std::optional<bool> visible;     // not given: unchanged
};

// The parts of a field element, numbered as the element accessor numbers them.
enum class PageControlRole { Main = 0, Caption = 1, Note = 2, BrowseButton = 3 };

struct ControlPlacement {
    int element = 0;
    PageControlRole role = PageControlRole::Main;
    bool visible = false;
    bool placed = false;                // the row was placed: what follows applies
    TwipGeometry geometry;              // relative to the field frame
    std::optional<TwipLine> line;       // a separator's line instead of a geometry
    std::optional<bool> enabled;        // enabled when the copy is present; not given: unchanged
    bool unlock = false;                // the control is made editable
    bool lock = false;                  // the control is made read-only
    std::optional<QString> toolTip;
};

struct PageScrollRange {
    int minimum = 0;
    int maximum = 0;
    int largeChange = 1;
    int value = 0;                      // the value clamped to the range
};

struct PageColumns {
    int captionLeft = 0;
    int captionWidth = 0;
    int controlLeft = 0;
    int controlWidth = 0;
    int rowLeft = 0;
    int rowWidth = 0;
};

struct PageRowHeight {
    int field = 0;      // field index in the definition
    int height = 0;     // working row height in twips
};

struct PageLayoutResult {
    bool laidOut = false;                 // false: minimised, nothing changes
    int copy = 1;                         // the copy laid out (0 became 1)
    std::vector<RegionPlacement> regions;
    PageColumns columns;
    // Row width the grids are fitted to; empty when the frame leaves no room,
    // so no column width is ever derived from a zero width.
    std::optional<int> tableRowWidth;
    std::vector<PageRowHeight> rowHeights;   // new working heights of the selected kind
    PageScrollRange scroll;
    std::vector<ControlPlacement> controls;  // every control of the requested copy that is touched
    std::optional<int> lastShownElement;     // element of the last row shown, if any
};

// Lays out the window's regions and one page of field controls in twips.
PageLayoutResult LayoutPage(const PageLayoutInput& input, const PageTextMeasurer& measurer);

}  // namespace veredan
