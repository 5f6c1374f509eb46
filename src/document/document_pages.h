#pragma once

#include <QDate>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

#include "common/style_pictures.h"
#include "document/element_registry.h"
#include "document/page_layout.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QScrollBar;
class QTabBar;

namespace veredan {

class DocumentDefinition;
class DocumentState;
class GridModel;
class GridView;
class Prompts;
class SettingsStore;
class StatusSink;

// What the pages ask of the rest of the main window: the value lists, the
// stored column widths, the window title, the browse choosers and the
// toolbar. Each call does nothing until the main window overrides it.
// Frame1 and Frm2 show their title shortened to their width; this property
// of each holds the whole title.
inline constexpr char kFullTitleProperty[] = "fullTitle";
void showElidedTitle(QGroupBox* box, const QString& title);

class DocumentPagesHooks {
public:
    virtual ~DocumentPagesHooks() = default;
    // ОткрытьСписки: fills the combos with the remembered values.
    virtual void openLists(bool /*newestCopyOnly*/, int /*kind*/) {}
    // ОткрытьСпискиТаблиц: fills the table-column value lists.
    virtual void openTableLists() {}
    // ЗагрузитьНастройкиТаблиц: reads the stored column widths.
    virtual void loadTableSettings() {}
    // ApplyTableColumnWidths: fits the grids and their columns; width -1
    // rescales after a resize (see DocumentState::dGridWidthBeforeResize).
    virtual void applyTableColumnWidths(double /*width*/, bool& /*applyPercentages*/, bool& /*keepPercentages*/) {}
    // ApplySingleFolderOption
    virtual void applySingleFolderOption(bool /*userChanged*/) {}
    // ЗаголовокОкна: the window title after the modified mark changed.
    virtual void refreshTitle() {}
    // BrowseFieldValue: the click on a field's browse button.
    virtual void browseFieldValue(int /*element*/) {}
    // Toolbar1_ButtonClick with a button key.
    virtual void pressToolbarButton(const QString& /*key*/) {}
};

// What a window other than the main one asks of its pages: how they are
// framed, and two field columns the main definition does not have. The
// defaults are the main window's.
struct PageWindowOptions {
    PageWindowFrame frame;
    // The pages fill their window: no toolbar above them, no status bar below.
    bool fillsWindow = false;
    // Per field index: the field is read-only when its text reads as the
    // number 1. A text box is then locked; check boxes, lists, date pickers,
    // grids, buttons (but a choice button) and notes are disabled.
    QStringList readOnlyFlags;
    // Per field index: the most characters a one-line text takes; "" no limit.
    QStringList maxLengths;
    // Answers whether a field is left out of the page layout (not measured,
    // not counted in the scroll range, never shown); not set: none is.
    std::function<bool(int field)> leftOutOfLayout;
};

// The main window's central area: the tab strip TS1 with one tab per shown
// section copy, the field frame Frame1 with the controls of every built
// section copy, the page scroll bar VS1, the table-height scroll bar VSFg,
// the information panel Frm2 and the overlay cell editors (txtEdit, ICm1,
// CmU2, CmT). It builds the pages from the document definition, lays the page
// on screen out (also on every resize), adds and deletes section copies and
// empties them, switches tabs and fills the information panel.
//
// Field values live in the controls; the value accessors below read and write
// them by element number ((copy - 1) * 1000 + field index).
class DocumentPages : public QWidget {
    Q_OBJECT

public:
    DocumentPages(DocumentDefinition& definition, DocumentState& state, Prompts& prompts, StatusSink& status,
                  SettingsStore& settings, QWidget* parent = nullptr);
    ~DocumentPages() override;

    void setHooks(DocumentPagesHooks* hooks);
    // Set before the pages are built.
    void setWindowOptions(const PageWindowOptions& options) { m_options = options; }
    const PageWindowOptions& windowOptions() const { return m_options; }
    // A dialog button the layout places (HelpButton, CancelButton, OkButton);
    // it should be a child of the pages.
    void setDialogButton(PageRegion region, QWidget* button) { m_dialogButtons.insert(int(region), button); }
    DocumentDefinition& definition() const { return m_definition; }
    DocumentState& state() const { return m_state; }
    // The window's status bar panel.
    StatusSink& status() const { return m_status; }

    // bFormLoaded: until set, resizing lays nothing out and the panel stays as it is.
    void setFormLoaded(bool loaded) { m_formLoaded = loaded; }
    bool formLoaded() const { return m_formLoaded; }
    // The toolbar button "keyPod": shows the information panel from the next layout on.
    void setInfoPanelShown(bool shown) { m_infoPanelShown = shown; }
    bool infoPanelShown() const { return m_infoPanelShown; }

    // --- Elements ---
    const ElementRegistry& registry() const { return m_registry; }
    ElementValue Элемент(int number, int part) const;
    QWidget* control(int number, int part) const;
    // A field's value by element number. Texts use CR LF line breaks. Each
    // read answers nothing and each write false when the element has no
    // control of that kind.
    std::optional<QString> fieldText(int element) const;  // text boxes and combos
    bool setFieldText(int element, const QString& text);
    std::optional<QDate> fieldDate(int element) const;
    bool setFieldDate(int element, const QDate& date);
    std::optional<bool> fieldChecked(int element) const;
    bool setFieldChecked(int element, bool checked);
    GridModel* grid(int element) const;
    GridView* gridView(int element) const;

    // --- Building and layout ---
    // Creates the controls of the section copies (single false: every copy by
    // the copy rule; single true: the newest copy of `kind`, or none when kind
    // is below 0), then the tab strip.
    void BuildSectionPages(bool single, int kind);
    // Lays the window's regions and one page out; copy 0 becomes 1 (written back).
    void LayoutPage(const QString& sectionKey, int& copy);
    // The resize handling: the page on screen laid out again with the grid
    // width before the resize at hand.
    void Form_Resize();
    // Width in twips of the grid of the first table shown on a tab of a
    // present copy; -1 when there is none.
    double MeasureTableGridWidth() const;

    // --- Section copies ---
    void ResetDocument();
    void ДобавитьРаздел(QString& sectionKey, bool quiet);
    void DeleteSectionCopy();
    // Takes back a copy that a command added and then did not fill: when the
    // selected tab is that copy, it goes as a deletion takes it, the kind's
    // count of copies is countBefore again and the tab of shownCopy is
    // selected. The document's mark is the caller's to put back. False when
    // the selected tab is not that copy.
    bool WithdrawAddedCopy(int copy, int countBefore, int shownCopy);
    void AskToAddOptionalSection(int kind, int& copy);
    void SetTabToolTips();
    void очиститьВкладку(const QString& sectionKey, int copy);
    void ОчиститьТаблицу(GridModel* grid);

    // --- Tabs and scrolling ---
    QTabBar* tabStrip() const { return m_tabBar; }
    QScrollBar* pageScrollBar() const { return m_pageScroll; }
    QScrollBar* tableHeightScrollBar() const { return m_tableScroll; }
    QGroupBox* fieldFrame() const { return m_frame; }
    // Key and copy number (1 when the caption has no digits) of a tab; of
    // the selected tab without an index.
    QString tabKey(int index) const;
    int tabCopy(int index) const;
    QString selectedTabKey() const;
    int selectedTabCopy() const;
    // Selects a tab and runs the tab click, also when it is selected already.
    void selectTab(int index);
    void TS1_BeforeClick();
    void TS1_Click();

    // --- Overlay editors ---
    QWidget* GetOverlayEditor(int columnKind, int columnRow) const;
    // Takes every overlay editor off; what the placed one shows is written
    // into its cell first, as leaving the cell writes it.
    void УбратьКомбо();
    // Writes what the placed overlay editor shows into its cell as leaving
    // the cell writes it, before a save, a question whether to save, or a
    // command that reads the cells; an editor that had the keys stays over its
    // cell. False while the cell editing waits for the answer to a question of
    // its own (what the editor will show is not known yet): nothing may be
    // saved or discarded then.
    bool commitPlacedEditor();
    // Set by the cell editing, which knows the editors' values; placeAgain:
    // as commitPlacedEditor, else the editors are about to be taken off.
    void setPlacedEditorCommit(std::function<bool(bool placeAgain)> commit) {
        m_placedEditorCommit = std::move(commit);
    }
    void HideBrowseButtons();
    void UndoActiveField();
    void txtEdit_DblClick();
    QLineEdit* overlayTextEditor() const { return m_txtEdit; }
    QComboBox* overlayImageCombo(int member) const;  // 1 point symbols, 2 line styles, 3 colours
    QComboBox* pointReferenceCombo() const { return m_cmU2; }
    QComboBox* valueListCombo(int columnRow) const;  // nullptr when never created
    const StyleImageLists& styleImages() const { return m_styleImages; }
    // FGIndex: the element of the grid entered last.
    int FGIndex() const { return m_fgIndex; }
    void setFGIndex(int element) { m_fgIndex = element; }

    // --- Information panel ---
    QString найтиПодсказку(const QString& key) const;
    void Подсказка(int code);
    QGroupBox* infoPanel() const { return m_infoPanel; }
    QPlainTextEdit* infoText() const { return m_infoText; }

signals:
    // A table grid's current cell was entered (after FGIndex was set).
    void gridCellEntered(int element);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class LayoutWidgets;

    void createRegions();
    void createOverlayEditors();
    QWidget* activeControl() const;
    int kindIndexExact(const QString& key) const;
    bool fieldReadOnly(int field) const;
    QList<int> copiesByRule(int kind) const;
    void buildElement(int field, int element, int& tabCounter, QWidget*& previousInTabOrder);
    void addGridColumn(int columnRow, int element, int columnWidthBase, bool present, std::optional<int> widthPercent);
    std::optional<int> keptColumnPercent(int columnRow, int tableField, int copy, int gridColumn) const;
    void rebuildTabs();
    // Whether a copy of the kind other than `copy` is present.
    bool otherCopyPresent(int kind, int copy) const;
    // Removes the selected tab's copy (DeleteSectionCopy once it is agreed).
    void removeSelectedCopy();
    void clearElementControls();
    void watchFocus(QWidget* widget);
    void rememberFocusedControl(QObject* watched);
    QWidget* firstControlOfPage(int kind, int copy) const;
    bool pageControlHasFocus() const;
    void moveFocusToShownPage(bool pageHadFocus);
    void showHeaderColours(GridModel* grid, bool present) const;
    void fitHeaderHeight(GridView* view) const;
    int windowWidthTwips() const;
    int windowHeightTwips() const;
    int twips(int pixels, bool horizontal) const;
    void onTabChanged();
    void onPageScrolled();
    void setFrameTitle(const QString& title);
    void showFrameTitle();

    DocumentDefinition& m_definition;
    DocumentState& m_state;
    Prompts& m_prompts;
    StatusSink& m_status;
    SettingsStore& m_settings;
    PageWindowOptions m_options;
    QMap<int, QPointer<QWidget>> m_dialogButtons;
    DocumentPagesHooks m_noHooks;
    DocumentPagesHooks* m_hooks = &m_noHooks;
    std::function<bool(bool placeAgain)> m_placedEditorCommit;

    bool m_formLoaded = false;
    bool m_infoPanelShown = false;
    bool m_rebuildingTabs = false;
    int m_fgIndex = -1;
    // The tab shown last, whose scroll position is kept when it is left.
    QString m_shownTabKey;
    int m_shownTabCopy = 0;

    ElementRegistry m_registry;
    StyleImageLists m_styleImages;

    QWidget* m_tabPane = nullptr;   // the area of the tab strip
    QTabBar* m_tabBar = nullptr;    // TS1
    QGroupBox* m_frame = nullptr;   // Frame1
    QScrollBar* m_pageScroll = nullptr;   // VS1
    QScrollBar* m_tableScroll = nullptr;  // VSFg
    QGroupBox* m_infoPanel = nullptr;     // Frm2
    QPlainTextEdit* m_infoText = nullptr; // Text11
    QLineEdit* m_txtEdit = nullptr;
    QComboBox* m_imageCombos[3] = {nullptr, nullptr, nullptr};  // ICm1 members 1 to 3
    QComboBox* m_cmU2 = nullptr;
    QMap<int, QPointer<QComboBox>> m_cmT;
    // The control focused last on each page (section kind, copy), given the focus back when the page is shown.
    QHash<std::pair<int, int>, QPointer<QWidget>> m_lastFocusedControls;
};

}  // namespace veredan
