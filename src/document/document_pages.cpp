/*
 * Builds the fixed widgets of the page area, gives access to the field values held in their
 * controls and runs the shared cell editors and the information panel. A value is reached by
 * element number: control() resolves number and part through the definition and the registry, and
 * the typed accessors cast the result, so a control of another kind reads as absent. One set of
 * overlay editors, children of the field frame, serves the grids, and m_fgIndex tells which grid
 * they stand for. Focus events come in through eventFilter, which remembers the focused field and
 * passes a code to the hint method.
 */
#include "document/document_pages.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>

#include "common/style_combos.h"
#include "document/document_definition.h"
#include "document/document_state.h"
#include "document/element_numbers.h"
#include "document/hints.h"
#include "platform/control_undo.h"
#include "platform/grid_view.h"

namespace veredan {

namespace {

// Initial heights of the regions that keep their height, in pixels at 96 DPI.
constexpr int kInfoPanelPixels = 150;
constexpr int kTableScrollPixels = 34;
// The overlay text editor holds at most this many characters.
constexpr int kOverlayMaxLength = 32767;
// The back colour of a grid cell whose double click in the overlay editor
// presses the toolbar button "keyRed" (colour value 8438015).
const QColor kRedButtonCellColour(255, 192, 128);

// Collapsing CR LF first keeps an existing pair from growing into CR CR LF: "a\r\nb\nc" becomes
// "a\nb\nc" and then "a\r\nb\r\nc". A lone CR passes through unchanged.
QString toCrLf(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

QString toWidgetText(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

}  // namespace

DocumentPages::DocumentPages(DocumentDefinition& definition, DocumentState& state, Prompts& prompts,
                             StatusSink& status, SettingsStore& settings, QWidget* parent)
    : QWidget(parent),
      m_definition(definition),
      m_state(state),
      m_prompts(prompts),
      m_status(status),
      m_settings(settings) {
    setObjectName(QStringLiteral("DocumentPages"));
    // Must run before createOverlayEditors, which uses m_frame as the parent of its editors.
    createRegions();
    createOverlayEditors();
}

DocumentPages::~DocumentPages() {
    // The controls go before the registry that points at them.
    clearElementControls();
}

// Null puts the do-nothing object back, so m_hooks always points at something and callers need no
// check. The hooks are not owned: they must outlive the pages or be unset first.
void DocumentPages::setHooks(DocumentPagesHooks* hooks) { m_hooks = hooks ? hooks : &m_noHooks; }

void DocumentPages::createRegions() {
    m_tabPane = new QWidget(this);
    m_tabPane->setObjectName(QStringLiteral("TS1Pane"));
    m_tabBar = new QTabBar(m_tabPane);
    m_tabBar->setObjectName(QStringLiteral("TS1"));
    m_tabBar->setExpanding(false);
    m_tabBar->setUsesScrollButtons(true);
    m_tabBar->setDrawBase(true);
    auto* paneLayout = new QVBoxLayout(m_tabPane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->addWidget(m_tabBar);
    paneLayout->addStretch(1);
    // Adding and removing tabs also emits currentChanged; the flag keeps those changes from
    // counting as a switch of tab.
    connect(m_tabBar, &QTabBar::currentChanged, this, [this] {
        if (!m_rebuildingTabs) onTabChanged();
    });
    // The signal comes on the press, before the bar moves its current index. For another tab the
    // test therefore fails and currentChanged alone does the work, so one click never runs the
    // handler twice. The index is -1 where no tab was hit.
    connect(m_tabBar, &QTabBar::tabBarClicked, this, [this](int index) {
        // A click on the selected tab changes nothing in the bar but is still a tab click.
        if (index >= 0 && index == m_tabBar->currentIndex()) onTabChanged();
    });

    m_frame = new QGroupBox(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));

    m_pageScroll = new QScrollBar(Qt::Vertical, this);
    m_pageScroll->setObjectName(QStringLiteral("VS1"));
    m_pageScroll->setRange(0, 0);
    connect(m_pageScroll, &QScrollBar::valueChanged, this, [this] { onPageScrolled(); });

    m_tableScroll = new QScrollBar(Qt::Vertical, this);
    m_tableScroll->setObjectName(QStringLiteral("VSFg"));
    // The value rests at 0 in the middle, which leaves exactly one step in each direction.
    m_tableScroll->setRange(-1, 1);
    // Multiplying before the integer division keeps the precision: at 144 DPI, 34 * 144 / 96 gives
    // 51.
    m_tableScroll->resize(16, kTableScrollPixels * logicalDpiY() / 96);

    m_infoPanel = new QGroupBox(QStringLiteral("Панель информации:"), this);
    m_infoPanel->setObjectName(QStringLiteral("Frm2"));
    const int panelHeight = kInfoPanelPixels * logicalDpiY() / 96;
    m_infoPanel->resize(400, panelHeight);
    m_infoPanel->hide();
    m_infoText = new QPlainTextEdit(m_infoPanel);
    m_infoText->setObjectName(QStringLiteral("Text11"));
    m_infoText->setReadOnly(true);
    const int textTop = m_infoPanel->fontMetrics().height() + 4;
    // With a very large font the title line can take more than the panel's height; the text then
    // gets height 0 instead of a negative one.
    m_infoText->setGeometry(10, textTop, 380, std::max(panelHeight - textTop - 6, 0));
}

void DocumentPages::createOverlayEditors() {
    m_txtEdit = new QLineEdit(m_frame);
    m_txtEdit->setObjectName(QStringLiteral("txtEdit"));
    m_txtEdit->setMaxLength(kOverlayMaxLength);
    m_txtEdit->hide();
    m_txtEdit->installEventFilter(this);

    const StyleImageList* pictures[3] = {&m_styleImages.pointSymbols, &m_styleImages.lineStyles,
                                         &m_styleImages.colors};
    // Index i holds member i + 1, and the member number is also the column kind GetOverlayEditor
    // is asked for: index 0 is member 1, the point symbols. The three combos share one object
    // name, so the "member" property is what tells them apart.
    for (int i = 0; i < 3; ++i) {
        auto* combo = new QComboBox(m_frame);
        combo->setObjectName(QStringLiteral("ICm1"));
        combo->setProperty("member", i + 1);
        combo->hide();
        m_imageCombos[i] = combo;
    }
    FillPointSymbolCombo(m_imageCombos[0], *pictures[0]);
    FillLineStyleCombo(m_imageCombos[1], *pictures[1]);
    FillColorCombo(m_imageCombos[2], *pictures[2]);

    m_cmU2 = new QComboBox(m_frame);
    m_cmU2->setObjectName(QStringLiteral("CmU2"));
    m_cmU2->hide();
    m_cmU2->installEventFilter(this);
}

// --- Elements and values ---

ElementValue DocumentPages::Элемент(int number, int part) const {
    // The qualified name reaches the free function; unqualified, the lookup would stop at this
    // two-argument member.
    return veredan::Элемент(m_definition, m_registry, number, part);
}

QWidget* DocumentPages::control(int number, int part) const {
    return elementControl(m_definition, m_registry, number, part);
}

// A missing control fails all three casts and gives nothing, which differs from an empty text. For
// a combo the shown text counts, so typed text that is not in its list is returned too.
std::optional<QString> DocumentPages::fieldText(int element) const {
    QWidget* main = control(element, kElementMain);
    if (auto* edit = qobject_cast<QLineEdit*>(main)) return edit->text();
    if (auto* text = qobject_cast<QPlainTextEdit*>(main)) return toCrLf(text->toPlainText());
    if (auto* combo = qobject_cast<QComboBox*>(main)) return combo->currentText();
    return std::nullopt;
}

bool DocumentPages::setFieldText(int element, const QString& value) {
    QWidget* main = control(element, kElementMain);
    if (auto* edit = qobject_cast<QLineEdit*>(main)) {
        edit->setText(value);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(main)) {
        text->setPlainText(toWidgetText(value));
    } else if (auto* combo = qobject_cast<QComboBox*>(main)) {
        // Writes to the combo's edit line and leaves its current index alone, so the value need
        // not be in the list.
        combo->setEditText(value);
    } else {
        return false;
    }
    return true;
}

std::optional<QDate> DocumentPages::fieldDate(int element) const {
    if (auto* date = qobject_cast<QDateEdit*>(control(element, kElementMain))) return date->date();
    return std::nullopt;
}

bool DocumentPages::setFieldDate(int element, const QDate& value) {
    auto* date = qobject_cast<QDateEdit*>(control(element, kElementMain));
    // A date editor cannot hold an invalid date, so such a value is refused and reported instead
    // of being dropped silently.
    if (!date || !value.isValid()) return false;
    date->setDate(value);
    return true;
}

std::optional<bool> DocumentPages::fieldChecked(int element) const {
    if (auto* box = qobject_cast<QCheckBox*>(control(element, kElementMain))) return box->isChecked();
    return std::nullopt;
}

bool DocumentPages::setFieldChecked(int element, bool checked) {
    auto* box = qobject_cast<QCheckBox*>(control(element, kElementMain));
    if (!box) return false;
    box->setChecked(checked);
    return true;
}

GridView* DocumentPages::gridView(int element) const {
    return qobject_cast<GridView*>(control(element, kElementMain));
}

GridModel* DocumentPages::grid(int element) const {
    GridView* view = gridView(element);
    return view ? view->gridModel() : nullptr;
}

// --- Overlay editors ---

QComboBox* DocumentPages::overlayImageCombo(int member) const {
    return member >= 1 && member <= 3 ? m_imageCombos[member - 1] : nullptr;
}

// For an unknown row value() yields an empty pointer without adding an entry, and the entry of a
// deleted combo reads as null as well.
QComboBox* DocumentPages::valueListCombo(int columnRow) const { return m_cmT.value(columnRow).data(); }

QWidget* DocumentPages::GetOverlayEditor(int columnKind, int columnRow) const {
    QWidget* chosen = nullptr;
    switch (columnKind) {
    case 1:
    case 2:
    case 3:
        chosen = overlayImageCombo(columnKind);
        break;
    case 10:
        chosen = valueListCombo(columnRow);
        break;
    default:
        break;
    }
    // The cast doubles as the null test: a kind without an editor of its own, or kind 10 whose row
    // has no combo yet, falls back to CmU2, so the answer is never null.
    return qobject_cast<QComboBox*>(chosen) ? chosen : m_cmU2;
}

// With no callback set nothing can be pending, which counts as success.
bool DocumentPages::commitPlacedEditor() { return !m_placedEditorCommit || m_placedEditorCommit(true); }

void DocumentPages::УбратьКомбо() {
    // Has to come before the hiding and resetting below, while the editor still shows its value.
    // The answer is not looked at: the editors go in either case.
    if (m_placedEditorCommit) m_placedEditorCommit(false);
    for (QComboBox* combo : m_imageCombos) combo->hide();
    for (const QPointer<QComboBox>& combo : std::as_const(m_cmT)) {
        if (combo) combo->hide();
    }
    m_cmU2->hide();
    m_txtEdit->hide();
    // The text editor is shared by the cells, so a lock or a shorter length limit set for one cell
    // must not carry over to the next.
    m_txtEdit->setEnabled(true);
    m_txtEdit->setReadOnly(false);
    m_txtEdit->setMaxLength(kOverlayMaxLength);
}

// The range is elements 0 to 29999 at 1000 per copy. Copies that are not built have no registry
// entry and fields may have no button, hence both tests. The commit callback is not run here, so a
// caller that needs the editor's text must commit it first.
void DocumentPages::HideBrowseButtons() {
    // The browse buttons of the first thirty copies, as the bank of the original window held them.
    for (int element = 0; element < 30 * kFieldsPerCopy; ++element) {
        if (const ElementControls* controls = m_registry.find(element); controls && controls->button)
            controls->button->hide();
    }
    m_txtEdit->hide();
    m_txtEdit->setMaxLength(kOverlayMaxLength);
}

QWidget* DocumentPages::activeControl() const {
    // The window's own focus widget stays known while another window is active, so this still
    // answers then. Focus outside the pages, as in a toolbar, gives null.
    QWidget* focus = window()->focusWidget();
    return focus && isAncestorOf(focus) ? focus : nullptr;
}

void DocumentPages::UndoActiveField() { undoInControl(activeControl()); }

void DocumentPages::txtEdit_DblClick() {
    const GridModel* model = grid(m_fgIndex);
    if (!model) return;
    const QColor back = model->cellBackColor(model->row(), model->col());
    // Compares the RGB values because QColor equality also depends on the colour model. 8438015 is
    // hex 80C0FF with blue in the high byte: red 255, green 192, blue 128.
    if (back.isValid() && back.rgb() == kRedButtonCellColour.rgb())
        m_hooks->pressToolbarButton(QStringLiteral("keyRed"));
}

// --- Information panel ---

QString DocumentPages::найтиПодсказку(const QString& key) const { return veredan::найтиПодсказку(m_definition, key); }

// Code -3 asks for the section's hints and is tested first. Otherwise a focused overlay editor
// decides by its object name, whatever the code, and the hint follows the grid's current column.
// Only then is a code from 0 up taken as an element number. Any other negative code empties the
// panel, while a missing active control leaves the old text standing.
void DocumentPages::Подсказка(int code) {
    if (!m_infoPanelShown || !m_formLoaded) return;
    QWidget* active = activeControl();
    if (!active) return;
    const QString tabKey = selectedTabKey();
    const int kind = kindIndexExact(tabKey);
    if (kind >= 0 && kind < m_definition.sSectionKindTitles.size())
        showElidedTitle(m_infoPanel, m_definition.sSectionKindTitles[kind]);

    static const QStringList overlayNames{QStringLiteral("CmU2"), QStringLiteral("ICm1"), QStringLiteral("txtEdit"),
                                          QStringLiteral("CmT")};
    QString hint;
    if (code == -3) {
        hint = composeSectionHints(m_definition, tabKey);
    } else if (overlayNames.contains(active->objectName())) {
        if (const GridModel* model = grid(m_fgIndex))
            hint = composeColumnHint(m_definition, fieldIndexOfElement(m_fgIndex), model->col());
    } else if (code >= 0) {
        // Hints belong to fields, not copies: element 2005 is field 5 of copy 3. The bare field
        // number then addresses copy 1, so the caption is read from there.
        const int field = code % kFieldsPerCopy;
        const auto* caption = qobject_cast<QLabel*>(control(field, kElementCaption));
        hint = composeFieldHint(m_definition, field, caption ? caption->text() : QString());
    }
    // The panel shows one line break where the text has CR CR LF.
    m_infoText->setPlainText(hintPanelText(hint).remove(QLatin1Char('\r')));
    QFont font = m_infoText->font();
    font.setPointSize(10);
    m_infoText->setFont(font);
}

// --- Events ---

void DocumentPages::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

// Only observes: the event goes on to the base class, so the watched control still gets its focus
// or double click.
bool DocumentPages::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_txtEdit) {
        txtEdit_DblClick();
    } else if (event->type() == QEvent::FocusIn) {
        if (watched == m_cmU2) {
            Подсказка(-2);
        } else if (watched->objectName() == QStringLiteral("CmT")) {
            Подсказка(watched->property("member").toInt());
        } else if (watched != m_txtEdit) {
            // The text editor lies over a cell and is no field of its own, so its focus is neither
            // remembered nor given a hint here.
            const int element = ЭлементНомер(watched);
            if (element >= 0) {
                rememberFocusedControl(watched);
                Подсказка(element);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Accepts null. Installing the same filter again does not make events arrive twice.
void DocumentPages::watchFocus(QWidget* widget) {
    if (widget) widget->installEventFilter(this);
}

}  // namespace veredan
