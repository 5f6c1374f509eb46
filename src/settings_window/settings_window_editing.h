#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "editing/editing_commands.h"
#include "editing/editing_host.h"
#include "settings_window/settings_editing_commands.h"

namespace veredan {

class CellEditing;
class FieldEvents;
class SettingsCalculation;
class SettingsFieldButtons;
class SettingsSectionCommands;
class SettingsWindow;
class SymbolChooser;
class SymbolInsertion;

// The key of the check box that switches between a person and an organisation.
inline const QString kKindPersonalKey = QStringLiteral("Requests_GZK_Realty/KindPersonal");
// The structured-cell colour (&H80C0FF): kind-20 cells of a marked table.
inline constexpr int kStructuredCellColour = 0x80C0FF;

// The settings window's field and grid editing: the main window's editing
// code (field events, cell editors, row and clipboard commands, symbols) run
// over this window, with the few rules only this window has.
// - A password field and a list field with a classifier keep their text when
//   left; every other field is tidied.
// - Clicking the KindPersonal box unlocks the organisation fields and locks
//   the delivery fields, or the reverse.
// - A locked field filled by a dialog (classifier named, read-only flag 1)
//   asks before Delete or Backspace empty it and its companion before it; other
//   keys in it run the edit command "keyRed".
// - The kind-20 columns of a table marked in the template carry the
//   structured-cell colour after every change of its rows.
class SettingsWindowEditing final : public QObject, public SettingsEditingCommands, public EditingHost {
    Q_OBJECT
public:
    // clipboard and symbols may be nullptr: the system clipboard and the symbol dialog.
    SettingsWindowEditing(SettingsWindow& window, QString& lineWidth, TextClipboard* clipboard,
                          SymbolChooser* symbols);
    ~SettingsWindowEditing() override;

    // Connects the field controls and grids of the pages built last.
    void watchPages();

    FieldEvents& fieldEvents() { return *m_fieldEvents; }
    CellEditing& cellEditing() { return *m_cellEditing; }
    EditingCommands& commands() { return m_commands; }

    // The edit command a key in a locked dialog-filled field runs; the
    // window's "keyRed" unless replaced.
    void setEditCommand(std::function<void()> command) { m_editCommand = std::move(command); }

    // A key in the text box over a cell of a structured column (kind 20, or a
    // classifier naming "NotXML_"): Delete and Backspace offer to empty the
    // row's structured cells, other keys (not arrows, Esc, Ctrl alone, F1 to
    // F12, Caps Lock) run the edit command.
    void structuredCellKey(QKeyEvent& event);

    // SwitchKindPersonalFields: by the state of the KindPersonal box.
    void SwitchKindPersonalFields();

    // --- SettingsEditingCommands ---
    void copySelection() override { m_commands.copy(); }
    void paste(bool /*insertKey*/) override { m_commands.paste(); }
    void insertRows() override { m_commands.insertRows(); }
    void deleteRows(bool fromKey, bool& handled) override { handled = m_commands.deleteRows(fromKey); }
    void shiftDeleteRows(bool& handled) override { handled = m_commands.shiftDelete(); }
    void undo() override { m_commands.undo(); }
    void insertSymbol() override;
    void clearFields(int which) override;
    void calculate() override;
    void addSection() override;
    void deleteSection() override;

    SettingsSectionCommands& sectionCommands() { return *m_sectionCommands; }
    SettingsFieldButtons& fieldButtons() { return *m_fieldButtons; }
    SettingsCalculation& calculation() { return *m_calculation; }

    // --- EditingHost ---
    DocumentPages& pages() override;
    Prompts& prompts() override;
    StatusSink& status() override;
    TextClipboard& clipboard() override { return *m_clipboard; }
    void markModified() override;
    void gridRowsChanged(GridModel& grid, int element) override;
    // This window reports a completed block paste as it reports every other paste.
    QString blockPasteStatus() const override;

    // --- FieldEventHost ---
    bool fillingDocument() const override;
    void refreshTitle() override;
    bool keepsTextOnLeaving(int element) const override;
    void checkBoxClickedByUser(int element) override;
    bool textKeyPressed(int element, QKeyEvent& event) override;

private:
    bool isDialogFilledField(int field) const;
    bool isStructuredColumn(int columnRow) const;
    void runEditCommand();
    // Builds the page set again from scratch (the clear-all command).
    void recreatePageSet();
    class PageHooks;
    std::unique_ptr<PageHooks> m_pageHooks;
    class FilePickerHost;

    SettingsWindow& m_window;
    std::unique_ptr<TextClipboard> m_ownClipboard;
    TextClipboard* m_clipboard = nullptr;
    std::unique_ptr<SymbolChooser> m_ownSymbols;
    std::unique_ptr<SymbolInsertion> m_symbols;
    std::unique_ptr<FilePickerHost> m_pickerHost;
    FieldEvents* m_fieldEvents = nullptr;  // children of this object
    CellEditing* m_cellEditing = nullptr;
    EditingCommands m_commands;
    std::function<void()> m_editCommand;
    std::unique_ptr<SettingsSectionCommands> m_sectionCommands;
    std::unique_ptr<SettingsFieldButtons> m_fieldButtons;
    std::unique_ptr<SettingsCalculation> m_calculation;
};

// The structured-cell colour for every data cell of the kind-20 columns of
// the table grid of a field whose table is marked (iorM "1").
class GridModel;
struct SettingsTemplate;
void MarkStructuredCells(GridModel& grid, const SettingsTemplate& t, int field);

}  // namespace veredan
