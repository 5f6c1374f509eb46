// Creating the controls of the section pages and the tab strip.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

#include <cmath>

#include "common/numbers.h"
#include "document/dictionary_combo.h"
#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "document/element_numbers.h"
#include "document/hints.h"
#include "platform/date_field.h"
#include "platform/grid_model.h"
#include "platform/grid_operations.h"
#include "platform/grid_view.h"

namespace veredan {

namespace {

// Room the window keeps beside the grids when their columns are first sized.
constexpr int kColumnBaseMargin = 400 + 575;
// The highlight background of fields marked in the definition: light yellow.
const QColor kHighlightColour(255, 255, 192);

// The comparison is exact, letter case included; the literals are taken as UTF-8.
bool isOneOf(const QString& kind, std::initializer_list<const char*> kinds) {
    for (const char* k : kinds) {
        if (kind == QString::fromUtf8(k)) return true;
    }
    return false;
}

// A control of the wanted class: the existing one when it is of that class,
// otherwise a new one in the frame (the old one goes).
template <typename Widget>
Widget* reuseOrCreate(QPointer<QWidget>& slot, QWidget* frame) {
    // The cast is null for an absent or destroyed control as well as for one of another class, and
    // deleting null does nothing, so these cases share the path below. A reused control keeps its
    // old content, which the caller has to reset.
    if (auto* existing = qobject_cast<Widget*>(slot.data())) return existing;
    delete slot.data();
    auto* created = new Widget(frame);
    // Hidden explicitly, since a child that was never hidden would appear together with its
    // parent; a page layout decides what is shown.
    created->hide();
    slot = created;
    return created;
}

// Without a highlight the application's own colour is put back, because a reused control may still
// carry the yellow one.
void setBackground(QWidget* widget, bool highlighted) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, highlighted ? kHighlightColour : QApplication::palette(widget).color(QPalette::Base));
    widget->setPalette(palette);
}

}  // namespace

bool DocumentPages::fieldReadOnly(int field) const {
    // The 0 put in front gives an empty or missing flag a digit to read: it counts as 0, while "1"
    // becomes "01" and still equals 1.
    return ReadLeadingNumber(QLatin1Char('0') + m_options.readOnlyFlags.value(field)) == 1;
}

int DocumentPages::kindIndexExact(const QString& key) const {
    const int index = int(m_definition.sSectionKindKeys.indexOf(key));
    return index;
}

// Gives the copies that get controls and tabs. With a count of 4 and copy 2 absent the answer is
// 1, 3, 4; with no copy present it is copy 1 alone, so a section kind never ends up without a
// page.
QList<int> DocumentPages::copiesByRule(int kind) const {
    // A kind outside the range has a count of 0 and no present copies, so it yields copy 1 too.
    const int count = std::clamp(m_state.copyCount(kind), 1, kMaxCopies);
    bool anyPresent = false;
    for (int j = 1; j <= count && !anyPresent; ++j) anyPresent = m_state.copyPresent(kind, j);
    if (!anyPresent) return {1};
    QList<int> copies;
    for (int j = 1; j <= count; ++j) {
        if (m_state.copyPresent(kind, j)) copies.append(j);
    }
    return copies;
}

void DocumentPages::clearElementControls() {
    if (!m_frame) return;
    // The list is taken before the loop, so deleting children does not disturb it. Only direct
    // children are wanted, as the inner widgets of a grid or combo go with their parent.
    const QList<QWidget*> children = m_frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        // Children without an element number stay, among them the CmT lists, which m_cmT still
        // points to.
        if (ЭлементНомер(child) >= 0) delete child;
    }
    m_registry.clear();
}

// Creates or resets the controls of one field in one copy and registers them. The last two
// arguments carry the tab order from call to call, so the order in which elements are built is the
// order in which the Tab key visits them.
void DocumentPages::buildElement(int field, int element, int& tabCounter, QWidget*& previousInTabOrder) {
    if (element < 0) return;
    const QString kind = m_definition.sFieldControlKinds.value(field);
    const QString key = m_definition.sFieldKeys.value(field);
    const QString toolTip = veredan::найтиПодсказку(m_definition, key);
    const bool highlighted = ReadLeadingNumber(QLatin1Char('0') + m_definition.sFieldHighlightFlags.value(field)) == 1;
    const bool hiddenValue = isOneOf(kind, {"Исправить", "ТекстН"});

    ElementControls controls;
    // Starting from the existing record lets reuseOrCreate find each old control; parts not
    // touched below are carried over when the record is added again.
    if (const ElementControls* existing = m_registry.find(element)) controls = *existing;

    auto takeTabIndex = [&](QWidget* widget) {
        ++tabCounter;
        // Qt sets tab order in pairs, so each control is chained to the one taken before it.
        if (previousInTabOrder) QWidget::setTabOrder(previousInTabOrder, widget);
        previousInTabOrder = widget;
        watchFocus(widget);
    };

    QWidget* main = nullptr;
    switch (mainControlOf(kind, m_definition.sFieldSizes.value(field))) {
    case MainControl::OneLineText: {
        auto* edit = reuseOrCreate<QLineEdit>(controls.main, m_frame);
        edit->setObjectName(QStringLiteral("Text"));
        edit->clear();
        // Set in both cases, since the box may be a reused one that masked its text before.
        edit->setEchoMode(kind == QStringLiteral("Пароль") ? QLineEdit::Password : QLineEdit::Normal);
        // Only Текст and ТекстДата take a limit from the options: "50" gives 50, while an empty
        // entry or "40000" leaves 32767.
        const QString maxLength = m_options.maxLengths.value(field);
        const double limit = ReadLeadingNumber(maxLength);
        // A limit is taken only within what a line edit can hold.
        edit->setMaxLength(isOneOf(kind, {"Текст", "ТекстДата"}) && !maxLength.isEmpty() && limit >= 0 && limit <= 32767
                               ? int(limit)
                               : 32767);
        main = edit;
        break;
    }
    case MainControl::MultiLineText: {
        auto* text = reuseOrCreate<QPlainTextEdit>(controls.main, m_frame);
        text->setObjectName(QStringLiteral("TextM"));
        // The Tab key moves on to the next control instead of writing a tab into the text.
        text->setTabChangesFocus(true);
        text->clear();
        main = text;
        break;
    }
    case MainControl::Combo: {
        auto* combo = reuseOrCreate<QComboBox>(controls.main, m_frame);
        combo->setObjectName(QStringLiteral("Cm"));
        combo->setEditable(true);
        // Text the user types stays in the edit line and is not added to the dictionary's entries.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->clear();
        const QString dictionary = m_definition.sFieldDictionaries.value(field);
        if (!dictionary.isEmpty()) FillDictionaryCombo(combo, m_definition, dictionary, QString());
        // An editable combo selects its first item as soon as items are added, so the edit line is
        // emptied after filling.
        combo->setEditText(QString());
        main = combo;
        break;
    }
    case MainControl::DatePicker: {
        auto* date = reuseOrCreate<DateField>(controls.main, m_frame);
        date->setObjectName(QStringLiteral("DT"));
        date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        date->setCalendarPopup(true);
        date->setDate(QDate::currentDate());
        main = date;
        break;
    }
    case MainControl::CheckBox: {
        auto* box = reuseOrCreate<QCheckBox>(controls.main, m_frame);
        box->setObjectName(QStringLiteral("Ch"));
        // ГалочкаДа starts checked, ГалочкаНет unchecked.
        box->setChecked(kind.toUpper() == QStringLiteral("ГАЛОЧКАДА"));
        box->resize(box->sizeHint());
        main = box;
        break;
    }
    case MainControl::Grid: {
        // Must be found out before reuseOrCreate fills the slot. It keeps the model and the signal
        // connection to a single set per view; connecting again on each build would send
        // gridCellEntered several times for one cell.
        const bool created = !qobject_cast<GridView*>(controls.main.data());
        auto* view = reuseOrCreate<GridView>(controls.main, m_frame);
        view->setObjectName(QStringLiteral("FG"));
        if (created) {
            // The view is the model's parent, so both go together. Row 0 holds the column captions
            // and column 0 stands before the table's own columns, which addGridColumn appends from
            // 1 on.
            auto* model = new GridModel(2, 1, view);
            model->setFixedRows(1);
            model->setFixedCols(1);
            view->setGridModel(model);
            view->setUpdateFlag(&m_state.bGridUpdating);
            view->verticalHeader()->setDefaultSectionSize(view->twipsToPixels(315));
            // Long column captions break into lines instead of being cut.
            view->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
            // The element number is captured by value. It stays right when the view is reused,
            // because the view is found only through the record of the same element.
            connect(view, &GridView::enterCell, this, [this, element] {
                m_fgIndex = element;
                emit gridCellEntered(element);
            });
        } else {
            // A grid built again gets its columns again.
            view->gridModel()->setCols(1);
        }
        RenumberGridRows(*view->gridModel(), 2);
        main = view;
        break;
    }
    case MainControl::Line: {
        auto* line = reuseOrCreate<QFrame>(controls.main, m_frame);
        line->setObjectName(QStringLiteral("Line"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        line->resize(line->width(), 2);
        main = line;
        break;
    }
    // No separate main control is made for these kinds; a Надпись gets its caption label as main
    // control further down.
    case MainControl::Label:
    case MainControl::ComputedText:
    case MainControl::None:
        break;
    }

    const bool readOnly = fieldReadOnly(field);
    // Text boxes stay enabled even when read-only, so their text can still be scrolled and
    // selected; other main controls are switched off.
    if (main && readOnly && !qobject_cast<QLineEdit*>(main) && !qobject_cast<QPlainTextEdit*>(main))
        main->setEnabled(false);
    if (main) {
        // A separator takes no keyboard focus, so it stays out of the tab order and has no tool
        // tip.
        const bool isLine = mainControlOf(kind, m_definition.sFieldSizes.value(field)) == MainControl::Line;
        if (!isLine) {
            takeTabIndex(main);
            main->setToolTip(toolTip);
        }
        // Date fields, check boxes and separators keep their own background, whatever the
        // highlight flag says.
        if (qobject_cast<QLineEdit*>(main) || qobject_cast<QPlainTextEdit*>(main) || qobject_cast<QComboBox*>(main) ||
            qobject_cast<GridView*>(main))
            setBackground(main, highlighted);
        main->setProperty("hiddenValue", hiddenValue);
    }

    // The browse or fill button.
    if (isOneOf(kind, {"Обзор", "Шрифт", "Цвет", "Исправить", "Выбор"})) {
        // As with grids, asked before the slot is filled, so that a reused button is not connected
        // twice.
        const bool created = !qobject_cast<QPushButton*>(controls.button.data());
        auto* button = reuseOrCreate<QPushButton>(controls.button, m_frame);
        button->setObjectName(QStringLiteral("Cmd"));
        // Обзор, Шрифт and Цвет use the kind itself as the text, for example "Шрифт...".
        button->setText(kind == QStringLiteral("Исправить") ? QStringLiteral("Заполнить")
                        : kind == QStringLiteral("Выбор")   ? QStringLiteral("Выбрать...")
                                                            : kind + QStringLiteral("..."));
        // The button of a Выбор field stays usable even when the field is read-only.
        button->setEnabled(!readOnly || kind == QStringLiteral("Выбор"));
        if (created) {
            connect(button, &QPushButton::clicked, this, [this, element] { m_hooks->browseFieldValue(element); });
        }
        // Taken after the main control, so the Tab key goes from the value to its button.
        takeTabIndex(button);
    }

    // The caption label; a caption-only field shows its value in it.
    auto* caption = reuseOrCreate<QLabel>(controls.caption, m_frame);
    caption->setObjectName(QStringLiteral("Label"));
    // Исправить and ТекстН fields get an empty caption label, not a missing one, so the caption
    // part still exists for them.
    caption->setText(hiddenValue ? QString() : m_definition.sFieldCaptions.value(field));
    caption->setToolTip(toolTip);
    caption->setWordWrap(true);
    caption->setAlignment(kind == QStringLiteral("Надпись") ? Qt::AlignHCenter | Qt::AlignTop
                                                            : Qt::AlignLeft | Qt::AlignTop);
    // One label then serves as both main control and caption, and Элемент finds it under either
    // part.
    if (kind == QStringLiteral("Надпись")) controls.main = caption;
    if (main) controls.main = main;

    // The note label.
    const QString note = m_definition.sFieldNotes.value(field);
    if (!note.isEmpty()) {
        auto* noteLabel = reuseOrCreate<QLabel>(controls.note, m_frame);
        noteLabel->setObjectName(QStringLiteral("LabelH"));
        noteLabel->setText(note);
        noteLabel->setWordWrap(true);
        noteLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        noteLabel->setEnabled(!readOnly);
    }
    m_registry.add(element, controls);
}

void DocumentPages::fitHeaderHeight(GridView* view) const {
    if (!view || !view->gridModel()) return;
    // Tall enough for the longest caption broken into its column, up to four lines.
    constexpr int kMaxHeaderLines = 4;
    constexpr int kCellPadding = 6;
    QHeaderView* header = view->horizontalHeader();
    const QFontMetrics metrics(header->font());
    const GridModel* model = view->gridModel();
    int lines = 1;
    for (int col = model->fixedCols(); col < model->cols(); ++col) {
        // Column widths are kept in twips but text is measured in pixels, hence the conversion;
        // the padding is room the text cannot use.
        const int width = view->twipsToPixels(model->colWidth(col)) - kCellPadding;
        if (width <= 0) continue;
        const QRect bounds = metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, model->textMatrix(0, col));
        // Rounded up to whole lines: a text 40 pixels high at a line spacing of 16 takes (40 + 15)
        // / 16 = 3 lines. The inner maximum keeps a spacing of 0 from dividing.
        lines = std::max(lines, (bounds.height() + metrics.lineSpacing() - 1) / std::max(metrics.lineSpacing(), 1));
    }
    // Three lines of 16 pixels give 3 * 16 + 6 = 54; longer captions are held at four lines.
    header->setMinimumHeight(std::min(lines, kMaxHeaderLines) * metrics.lineSpacing() + kCellPadding);
}

// Row 0 holds the column captions; they turn to the palette's dark colour when the copy is absent.
void DocumentPages::showHeaderColours(GridModel* grid, bool present) const {
    if (!grid) return;
    const QColor colour = present ? palette().color(QPalette::ButtonText) : palette().color(QPalette::Dark);
    for (int col = 0; col < grid->cols(); ++col) grid->setCellForeColor(0, col, colour);
}

// Appends one column on the right of an element's grid, so columns must be added in the order they
// are to appear. An element without a grid is passed over.
void DocumentPages::addGridColumn(int columnRow, int element, int columnWidthBase, bool present,
                                  std::optional<int> widthPercent) {
    GridModel* model = grid(element);
    if (!model) return;
    if (!model->setCols(model->cols() + 1)) return;
    const int last = model->cols() - 1;
    model->setTextMatrix(0, last, m_definition.sColumnCaptions.value(columnRow));
    // A percentage kept from an earlier copy wins over the width in the definition.
    const double percent = widthPercent ? *widthPercent : ReadLeadingNumber(m_definition.sColumnWidths.value(columnRow));
    // With a window of 12975 twips the base is 12000, so 15 percent gives 1800 and column 0,
    // always a tenth, gets 1200.
    model->setColWidth(last, static_cast<int>(std::lround(columnWidthBase * percent / 100.0)));
    model->setColWidth(0, static_cast<int>(std::lround(columnWidthBase / 10.0)));
    showHeaderColours(model, present);
    model->setFixedCols(1);
    // Comes after the widths are set, since they decide where the captions break.
    fitHeaderHeight(gridView(element));
}

// Gives a new copy's column the share of the width it has in the nearest earlier present copy, or
// nothing when the definition's width is to hold.
std::optional<int> DocumentPages::keptColumnPercent(int columnRow, int tableField, int copy, int gridColumn) const {
    const int keepField = m_definition.НомерЗакладки(QStringLiteral("МПШиринаГраф"));
    // Applies only while the МПШиринаГраф field is checked in copy 1. Copy 1 itself has no earlier
    // copy to follow.
    if (keepField < 0 || copy < 2 || !fieldChecked(elementNumber(1, keepField)).value_or(false)) return std::nullopt;
    const int kind = m_definition.НомерРаздела(m_definition.sFieldSectionKinds.value(tableField));
    for (int earlier = copy - 1; earlier >= 1; --earlier) {
        // For copy 5 with copy 4 absent and copy 3 present, copy 3 is read. The search ends at the
        // first present copy, even if that one has no usable grid.
        if (!m_state.copyPresent(kind, earlier)) continue;
        const GridView* view = gridView(elementNumber(earlier, tableField));
        if (!view || !view->gridModel()) return std::nullopt;
        // Converted to twips to match colWidth; a column of 1800 in a view of 12000 gives 15
        // percent.
        const int width = view->pixelsToTwips(view->width());
        // A grid without width gives no proportion.
        if (width <= 0 || gridColumn >= view->gridModel()->cols()) return std::nullopt;
        const int percent = static_cast<int>(std::lround(view->gridModel()->colWidth(gridColumn) * 100.0 / width));
        // Despite being const, the method changes the definition here, so later builds that read
        // the column's width get the kept percentage as well.
        m_definition.sColumnWidths[columnRow] = QString::number(percent);
        return percent;
    }
    return std::nullopt;
}

// Builds either all section pages or, with single set, just the newest copy of one kind. Both
// paths create the field controls first, because addGridColumn needs the grid to exist, then add
// the columns and rebuild the tabs.
void DocumentPages::BuildSectionPages(bool single, int kind) {
    int tabCounter = 0;
    QWidget* previous = nullptr;
    const int base = std::max(windowWidthTwips() - kColumnBaseMargin, 0);
    const int fields = m_definition.fieldCount();
    const int columns = m_definition.columnCount();

    if (!single) {
        for (int f = 0; f < fields; ++f) {
            const int k = m_definition.НомерРаздела(m_definition.sFieldSectionKinds.value(f));
            for (int c : copiesByRule(k)) buildElement(f, elementNumber(c, f), tabCounter, previous);
        }
        for (int r = 0; r < columns; ++r) {
            const int f = m_definition.НомерЗакладки(m_definition.sColumnTables.value(r));
            // A width of "-1" means the column gets no place in the grid; a row whose table is no
            // known field is skipped too.
            if (f < 0 || m_definition.sColumnWidths.value(r) == QStringLiteral("-1")) continue;
            const int k = m_definition.НомерРаздела(m_definition.sFieldSectionKinds.value(f));
            for (int c : copiesByRule(k)) addGridColumn(r, elementNumber(c, f), base, m_state.copyPresent(k, c), std::nullopt);
            // One list serves the column in all copies of the table, so it is made once per column
            // row and found again through m_cmT.
            if (m_definition.sColumnKinds.value(r) == QStringLiteral("10") && !m_cmT.value(r)) {
                auto* list = new QComboBox(m_frame);
                list->setObjectName(QStringLiteral("CmT"));
                // Holds the column row, the same number that is the key in m_cmT.
                list->setProperty("member", r);
                list->hide();
                list->installEventFilter(this);
                m_cmT.insert(r, list);
            }
        }
        rebuildTabs();
        m_hooks->openLists(false, kind);
        m_hooks->openTableLists();
        // Needs the finished tab strip, since rebuildTabs removes the old tabs together with their
        // tool tips.
        SetTabToolTips();
        return;
    }

    // The start of the next kind marks the end of this one, so the list needs an entry past the
    // kind: with starts 0, 12 and 30, kind 1 covers fields 12 to 29.
    if (kind >= 0 && kind < m_definition.sectionKindCount() && kind + 1 < m_definition.lSectionKindFirstFields.size()) {
        // The copy built is the highest one handed out, so the caller has to raise the count
        // before calling.
        const int copy = m_state.copyCount(kind);
        const int first = std::max(m_definition.lSectionKindFirstFields[kind], 0);
        const int end = std::min(m_definition.lSectionKindFirstFields[kind + 1], fields);
        for (int f = first; f < end; ++f) buildElement(f, elementNumber(copy, f), tabCounter, previous);
        for (int f = first; f < end; ++f) {
            if (m_definition.sFieldControlKinds.value(f) != QStringLiteral("Таблица")) continue;
            const QString table = m_definition.sFieldKeys.value(f);
            const std::optional<int> start = m_definition.НомерНачальныйТаблицы(table);
            if (!start) continue;
            const int element = elementNumber(copy, f);
            // The rows of one table must stand together in the column table; the loop ends at the
            // first row of another table.
            for (int r = *start; r < columns && m_definition.sColumnTables[r] == table; ++r) {
                if (m_definition.sColumnWidths.value(r) == QStringLiteral("-1")) continue;
                const GridModel* model = grid(element);
                // The column count before adding is the index the new column will get, and the
                // same index is looked up in the earlier copy's grid.
                const int gridColumn = model ? model->cols() : 0;
                const std::optional<int> kept = keptColumnPercent(r, f, copy, gridColumn);
                addGridColumn(r, element, base, m_state.copyPresent(kind, copy), kept);
            }
        }
    }
    rebuildTabs();
    m_hooks->openLists(true, kind);
    SetTabToolTips();
}

void DocumentPages::rebuildTabs() {
    // The selection is read first, as it is lost once the tabs are removed.
    const QString selectedKey = selectedTabKey();
    const int selectedCopy = selectedTabCopy();
    // Removing tabs and selecting one make the tab bar signal changes; the flag marks them as the
    // program's own.
    m_rebuildingTabs = true;
    while (m_tabBar->count() > 0) m_tabBar->removeTab(m_tabBar->count() - 1);
    for (int k = 0; k < m_definition.sectionKindCount(); ++k) {
        for (int c : copiesByRule(k)) {
            QString caption = m_definition.sSectionKindCaptions.value(k);
            // tabCopy reads the number back from this caption; copy 1 carries none.
            if (c >= 2) caption += QStringLiteral(" (%1)").arg(c);
            const int index = m_tabBar->addTab(caption);
            m_tabBar->setTabData(index, m_definition.sSectionKindKeys[k]);
        }
    }
    // The selection stays on the section it was on: the same copy when its tab
    // is still there, else the last tab of the same kind.
    int select = -1;
    int sameKind = -1;
    for (int t = 0; t < m_tabBar->count(); ++t) {
        if (tabKey(t) != selectedKey) continue;
        sameKind = t;
        if (tabCopy(t) == selectedCopy) select = t;
    }
    // If copy 3 was selected and only copies 1 and 2 remain, the tab of copy 2 is taken; if the
    // whole section is gone, the first tab is.
    if (select < 0) select = sameKind;
    m_tabBar->setCurrentIndex(std::max(select, 0));
    m_rebuildingTabs = false;
    // Brought up to date here so that the next TS1_BeforeClick stores the scroll position under
    // the tab now selected, not under one that may no longer exist.
    m_shownTabKey = selectedTabKey();
    m_shownTabCopy = selectedTabCopy();
}

}  // namespace veredan
