#pragma once

#include <QString>

class QWidget;

namespace veredan {

class DocumentPages;
class GridModel;
class Prompts;
class StatusSink;
class SymbolChooser;

// The special-symbol command ("keySim"): asks for a symbol and inserts its
// tag at the caret of the field that has the focus, or, after a question, into
// every selected cell of the grid being edited.
class SymbolInsertion {
public:
    SymbolInsertion(DocumentPages& pages, Prompts& prompts, StatusSink& status, SymbolChooser& chooser);

    // InsertSymbolCommand on the control that has the focus. A control that
    // is disabled, locked (read-only) or has no locked state at all (grids,
    // check boxes, date fields) gets nothing and no dialog.
    void run(QWidget* active);

    // ВставитьСИМВ: inserts the tag into the control. Page fields take it at
    // their caret; a grid, and a grid's in-cell editor while a block of cells
    // is selected, write it into the selected cells after a question; a date
    // field takes no tag.
    void insert(QWidget* active, const QString& tag);

    // iLastSymbolIndex: the dialog starts on the symbol chosen last.
    int lastIndex() const { return m_lastIndex; }

private:
    void insertIntoGrid(GridModel& grid, QWidget* active, const QString& tag);
    void insertAtCaret(QWidget* active, const QString& tag);

    DocumentPages& m_pages;
    Prompts& m_prompts;
    StatusSink& m_status;
    SymbolChooser& m_chooser;
    int m_lastIndex = 0;
    // A combo loses its text selection while a dialog has the focus: its
    // caret is taken before the dialog opens.
    int m_comboSelStart = 0;
    int m_comboSelLength = 0;
};

// The control a command acts on for the focus widget: the combo or date box
// for the line edit inside it, else the widget itself.
QWidget* activeFieldControl(QWidget* focusWidget);

}  // namespace veredan
