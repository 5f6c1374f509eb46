/*
 * Runs the shared field, grid, clipboard and symbol editing over the settings window's pages and
 * adds the rules that hold for this window alone. The constructor builds the helpers once and
 * hooks them to the pages; watchPages then has to run after each page build, because the controls
 * and grids are new. Events come back through the host overrides, which turn an element index into
 * a field index and look that field up in the template to decide whether to lock, clear, colour or
 * pass on. Keys in dialog-filled places end in runEditCommand.
 */
#include "settings_window/settings_window_editing.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "common/style_pictures.h"
#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "document/element_numbers.h"
#include "document/element_registry.h"
#include "document/table_column_widths.h"
#include "editing/cell_editing/cell_editing.h"
#include "editing/clipboard/clipboard_text.h"
#include "editing/clipboard/grid_clipboard.h"
#include "editing/field_events.h"
#include "editing/pages_picker_host.h"
#include "editing/symbol_dialog.h"
#include "editing/symbol_insertion.h"
#include "platform/grid_model.h"
#include "platform/grid_update.h"
#include "platform/file_notice.h"
#include "platform/prompts.h"
#include "platform/remembered_folders.h"
#include "settings_window/printed_only_keys.h"
#include "settings_window/settings_calculation.h"
#include "settings_window/settings_classifier_lists.h"
#include "settings_window/request/request_page.h"
#include "settings_window/settings_field_buttons.h"
#include "settings_window/settings_section_commands.h"
#include "settings_window/settings_template.h"
#include "settings_window/settings_window.h"
#include "settings_window/settings_window_files.h"

namespace veredan {

namespace {

const QString kClearQuestion =
    QStringLiteral("Очистить сведения для печатного и электронного документа в данном поле?");

// Locks or unlocks the text of a field control; controls without a locked
// state are left alone. A list has no read-only state of its own (its entries
// could still be chosen): a locked list is disabled.
void setLocked(QWidget* control, bool locked) {
    // A null control fails all three casts and nothing happens, so callers may pass the result of
    // pages.control() unchecked.
    if (auto* line = qobject_cast<QLineEdit*>(control)) line->setReadOnly(locked);
    else if (auto* text = qobject_cast<QPlainTextEdit*>(control)) text->setReadOnly(locked);
    else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // lineEdit() is null unless the combo box is editable.
        if (combo->lineEdit()) combo->lineEdit()->setReadOnly(locked);
        combo->setEnabled(!locked);
    }
}

// Keys that keep their own meaning in a locked dialog-filled field.
bool opensNoEditCommand(const QKeyEvent& event) {
    const int key = event.key();
    // Qt reports the numeric keypad as a modifier of its own; the mask drops it, so that Ctrl with
    // a keypad key still compares equal to Ctrl alone.
    const Qt::KeyboardModifiers mods =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Ctrl must be the only modifier: Ctrl+C passes, Ctrl+Shift+C does not. Escape, F1 to F12 and
    // Caps Lock pass with whatever modifiers are held.
    return key == Qt::Key_Escape || mods == Qt::ControlModifier || (key >= Qt::Key_F1 && key <= Qt::Key_F12) ||
           key == Qt::Key_CapsLock;
}

}  // namespace

// The settings window as the file pickers of its value lists see it.
class SettingsWindowEditing::FilePickerHost final : public PagesPickerHost {
public:
    FilePickerHost(DocumentPages& pages, Prompts& prompts, QString programFolder)
        : PagesPickerHost(pages, prompts), m_programFolder(std::move(programFolder)) {}
    RememberedFolders& folders() override { return m_folders; }
    QString programFolder() const override { return m_programFolder; }

private:
    // The cell editors and the field buttons share one host, so both work on this same set of
    // remembered folders.
    RememberedFolders m_folders;
    QString m_programFolder;
};

// The pages' requests this window answers: the double-click on a structured
// cell's text box runs a toolbar command; the value lists and the column
// widths come from the window's own files.
class SettingsWindowEditing::PageHooks final : public DocumentPagesHooks {
public:
    explicit PageHooks(SettingsWindowEditing& editing) : m_editing(editing) {}
    void openLists(bool newestCopyOnly, int kind) override {
        showFileNotice(window().prompts(),
                       openSettingsFieldLists(window().pages(), window().programFolder(), newestCopyOnly, kind));
    }
    void openTableLists() override {
        showFileNotice(window().prompts(), openSettingsTableLists(window().pages(), window().programFolder()));
    }
    // applyPercentages is input and output at once: its old value goes into the call and the
    // answer replaces it. keepPercentages is handed through as it came.
    void applyTableColumnWidths(double width, bool& applyPercentages, bool& keepPercentages) override {
        DocumentPages& pages = window().pages();
        applyPercentages = ApplyTableColumnWidths(pages, pages.definition(), pages.state(), width, applyPercentages,
                                                  keepPercentages, window().keepColumnWidths());
    }
    // Goes through runEditCommand, so a command set with setEditCommand also replaces this route.
    // Other toolbar keys are ignored.
    void pressToolbarButton(const QString& key) override {
        if (key == QLatin1String("keyRed")) m_editing.runEditCommand();
    }
    void refreshTitle() override { m_editing.refreshTitle(); }
    void browseFieldValue(int element) override { m_editing.fieldButtons().Cmd_Click(element); }

private:
    SettingsWindow& window() const { return m_editing.m_window; }
    SettingsWindowEditing& m_editing;
};

// m_commands receives this object before the body has run, when m_clipboard is still null and the
// helpers do not exist, so its constructor must not call back into the host.
SettingsWindowEditing::SettingsWindowEditing(SettingsWindow& window, QString& lineWidth, TextClipboard* clipboard,
                                             SymbolChooser* symbols)
    : QObject(&window), m_window(window), m_commands(*this) {
    // A clipboard passed in stays the caller's and must live as long as this object; only the
    // fallback is owned here. The same holds for symbols below.
    if (!clipboard) {
        m_ownClipboard = std::make_unique<SystemClipboard>();
        clipboard = m_ownClipboard.get();
    }
    m_clipboard = clipboard;
    if (!symbols) {
        m_ownSymbols = std::make_unique<DialogSymbolChooser>(&window, [&window] { window.openUserManual(); });
        symbols = m_ownSymbols.get();
    }
    DocumentPages& pages = window.pages();
    m_symbols = std::make_unique<SymbolInsertion>(pages, prompts(), status(), *symbols);
    // Must exist before CellEditing, which takes its address, and before SettingsFieldButtons,
    // which takes a reference.
    m_pickerHost = std::make_unique<FilePickerHost>(pages, prompts(), window.programFolder());
    // This and CellEditing are Qt children. The QObject base deletes them after the members of
    // this class are gone, so their destructors must not use the host or m_pickerHost.
    m_fieldEvents = new FieldEvents(pages, *this, this);
    m_fieldEvents->setPrompts(&prompts());
    m_cellEditing = new CellEditing(pages, prompts(), lineWidth,
                                    CellEditingHooks{[this] { markModified(); }, [this] { return fillingDocument(); },
                                                     nullptr, m_pickerHost.get()},
                                    this);
    m_cellEditing->setKeepLineWidthOnCancel(true);
    // New or moved rows do not bring the structured-cell colour with them; this callback paints it
    // again.
    m_cellEditing->setGridRowsChanged([this](GridModel& grid, int element) { gridRowsChanged(grid, element); });
    m_cellEditing->setTextEditorKeyHook([this](QKeyEvent& event) { structuredCellKey(event); });
    m_pageHooks = std::make_unique<PageHooks>(*this);
    pages.setHooks(m_pageHooks.get());
    m_sectionCommands = std::make_unique<SettingsSectionCommands>(
        pages, prompts(), [this] { recreatePageSet(); }, [this] { markModified(); });
    m_fieldButtons = std::make_unique<SettingsFieldButtons>(pages, *m_pickerHost, window.settingsStore());
    m_calculation = std::make_unique<SettingsCalculation>(pages, prompts(), [this] { markModified(); });
    QScrollBar* bar = pages.tableHeightScrollBar();
    // With this object as context, Qt drops the connection when it is destroyed, so the lambda
    // cannot run on a dead m_commands.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { m_commands.changeTableHeight(bar, value); });
}

// The pages were given a bare pointer to m_pageHooks, so it is withdrawn before the member is
// destroyed. The window's pages must still exist at this point.
SettingsWindowEditing::~SettingsWindowEditing() { m_window.pages().setHooks(nullptr); }

// The lists are filled first, so on freshly built pages this happens before the new controls are
// connected.
void SettingsWindowEditing::watchPages() {
    FillClassifierFieldLists(m_window.pages());
    m_fieldEvents->watchControls();
    m_cellEditing->watchGrids();
}

DocumentPages& SettingsWindowEditing::pages() { return m_window.pages(); }

Prompts& SettingsWindowEditing::prompts() { return m_window.prompts(); }

StatusSink& SettingsWindowEditing::status() { return m_window.pages().status(); }

void SettingsWindowEditing::markModified() { m_window.setModified(true); }

QString SettingsWindowEditing::blockPasteStatus() const { return kPasteTextDone; }

bool SettingsWindowEditing::fillingDocument() const { return m_window.pages().state().flags.bDocumentLoading; }

void SettingsWindowEditing::refreshTitle() { m_window.refreshTitle(); }

void SettingsWindowEditing::clearFields(int which) { m_sectionCommands->ОчиститьПоля(which); }

// The focus widget is null when no widget of the application has the focus.
void SettingsWindowEditing::calculate() { m_calculation->Расчет(QApplication::focusWidget()); }

void SettingsWindowEditing::addSection() {
    m_sectionCommands->addSection();
    FillClassifierFieldLists(m_window.pages());  // a new copy's lists
}

void SettingsWindowEditing::deleteSection() { m_sectionCommands->deleteSection(); }

void SettingsWindowEditing::recreatePageSet() { m_window.СоздатьФайл(); }

void SettingsWindowEditing::insertSymbol() { m_symbols->run(activeFieldControl(QApplication::focusWidget())); }

void SettingsWindowEditing::gridRowsChanged(GridModel& grid, int element) {
    // The guard needs a name: it holds bGridUpdating until the function ends, while an unnamed
    // temporary would be gone before the cells are coloured.
    const GridUpdateGuard guard(m_window.pages().state().bGridUpdating);
    MarkStructuredCells(grid, m_window.settingsTemplate(), fieldIndexOfElement(element));
}

// Both conditions are needed: a text field with a classifier and a list without one each answer
// false. An index outside the template yields an empty classifier and so false as well.
bool SettingsWindowEditing::keepsTextOnLeaving(int element) const {
    const int field = fieldIndexOfElement(element);
    const bool combo = qobject_cast<QComboBox*>(m_window.pages().control(element, kElementMain));
    return combo && !m_window.settingsTemplate().definition.sFieldDictionaries.value(field).isEmpty();
}

void SettingsWindowEditing::checkBoxClickedByUser(int element) {
    const QString key = m_window.settingsTemplate().definition.sFieldKeys.value(fieldIndexOfElement(element));
    if (key == kKindPersonalKey) SwitchKindPersonalFields();
}

// A checked box opens the organisation fields and locks the delivery fields; an unchecked box, or
// one whose state cannot be read, does the reverse. One of the two groups is thus locked whenever
// the template has the box.
void SettingsWindowEditing::SwitchKindPersonalFields() {
    const DocumentDefinition& d = m_window.settingsTemplate().definition;
    DocumentPages& pages = m_window.pages();
    const int box = d.НомерЗакладки(kKindPersonalKey);
    if (box < 0) return;
    const bool person = pages.fieldChecked(box).value_or(false);
    auto apply = [&](const QStringList& keys, bool editable) {
        for (const QString& key : keys) {
            const int field = d.НомерЗакладки(key);
            // A template need not contain every key of the two lists; absent ones are passed over.
            if (field < 0) continue;
            setLocked(pages.control(field, kElementMain), !editable);
            for (int part : {kElementCaption, kElementNote})
                if (QWidget* label = pages.control(field, part)) label->setEnabled(editable);
        }
    };
    apply(realtyOrganisationKeys(), person);
    apply(realtyDeliveryKeys(), !person);
}

bool SettingsWindowEditing::isDialogFilledField(int field) const {
    const SettingsTemplate& t = m_window.settingsTemplate();
    return !t.definition.sFieldDictionaries.value(field).isEmpty() && t.isReadOnly(field);
}

// Answers true for a key dealt with here and false for one left to ordinary handling. Only a
// single-line box that is read-only or disabled qualifies; an editable one keeps normal typing.
bool SettingsWindowEditing::textKeyPressed(int element, QKeyEvent& event) {
    const int field = fieldIndexOfElement(element);
    if (field < 0 || !isDialogFilledField(field)) return false;
    DocumentPages& pages = m_window.pages();
    const auto* box = qobject_cast<QLineEdit*>(pages.control(element, kElementMain));
    if (!box || (!box->isReadOnly() && box->isEnabled())) return false;
    // Tested before opensNoEditCommand, so Ctrl+Delete asks too instead of passing as a Ctrl key.
    // A refusal still answers true, and the text stays.
    if (event.key() == Qt::Key_Delete || event.key() == Qt::Key_Backspace) {
        if (prompts().message({kClearQuestion, MessageButtons::YesNo, MessageIcon::Question, 1}) != Answer::Yes)
            return true;
        pages.setFieldText(element, QString());
        // If field 5 names classifier "K" and field 4 has the key "K", clearing 5 empties both;
        // with another key in field 4 only 5 is emptied.
        const DocumentDefinition& d = m_window.settingsTemplate().definition;
        // The field before it carries the key this field names: its companion.
        if (field >= 1 && d.sFieldKeys.value(field - 1) == d.sFieldDictionaries.value(field))
            pages.setFieldText(element - 1, QString());
        return true;
    }
    if (opensNoEditCommand(event)) return false;
    runEditCommand();
    return true;
}

void SettingsWindowEditing::runEditCommand() {
    if (m_editCommand) m_editCommand();
    else m_window.Toolbar1_ButtonClick(QStringLiteral("keyRed"));
}

// columnRow indexes the definition's flat list of the columns of all tables, not a grid column. An
// index past its end answers false.
bool SettingsWindowEditing::isStructuredColumn(int columnRow) const {
    const SettingsTemplate& t = m_window.settingsTemplate();
    return t.definition.sColumnKinds.value(columnRow) == QLatin1String("20") ||
           t.idCSTM.value(columnRow).contains(kPrintedOnlyPrefix);
}

void SettingsWindowEditing::structuredCellKey(QKeyEvent& event) {
    DocumentPages& pages = m_window.pages();
    GridModel* grid = pages.grid(pages.FGIndex());
    const int field = fieldIndexOfElement(pages.FGIndex());
    const DocumentDefinition& d = m_window.settingsTemplate().definition;
    const int first = d.lFieldFirstColumns.value(field, -1);
    // Grid row 0 is the heading. Grid columns count from 1 while the definition's rows start at
    // first: with first 7, grid column 3 is definition row 9.
    if (!grid || first < 0 || grid->row() < 1 || !isStructuredColumn(first + grid->col() - 1)) return;
    const int key = event.key();
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        if (prompts().message({QStringLiteral("Очистить сведения для печатного и электронного документа в данной строке?"),
                               MessageButtons::YesNo, MessageIcon::Question, 1}) != Answer::Yes)
            return;
        const QString table = d.sFieldKeys.value(field);
        // The columns of one table lie in a row in the definition, so the loop stops at the first
        // row of another table. The way back from row 9 with first 7 is 9 - 7 + 1, grid column 3.
        // Columns that are not structured keep their text.
        for (int row = first; row < d.sColumnTables.size() && d.sColumnTables[row] == table; ++row)
            if (isStructuredColumn(row)) grid->setTextMatrix(grid->row(), row - first + 1, QString());
        pages.УбратьКомбо();
        return;
    }
    // Arrows are let through here, whereas textKeyPressed answers them with the edit command.
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (arrow || opensNoEditCommand(event)) return;
    runEditCommand();
}

// Colours by kind 20 alone: a column that is structured only through the "NotXML_" prefix reacts
// to keys like the others but gets no colour here.
void MarkStructuredCells(GridModel& grid, const SettingsTemplate& t, int field) {
    const DocumentDefinition& d = t.definition;
    if (t.iorM.value(field) != QLatin1String("1")) return;
    const int first = d.lFieldFirstColumns.value(field, -1);
    if (first < 0) return;
    const QString table = d.sFieldKeys.value(field);
    const QColor colour = toQColor(kStructuredCellColour);
    for (int row = first, col = 1; row < d.sColumnTables.size() && d.sColumnTables[row] == table; ++row, ++col) {
        // The grid may have fewer columns than the definition lists; the bound keeps the colouring
        // inside it.
        if (d.sColumnKinds.value(row) != QLatin1String("20") || col >= grid.cols()) continue;
        for (int r = 1; r < grid.rows(); ++r) grid.setCellBackColor(r, col, colour);
    }
}

}  // namespace veredan
