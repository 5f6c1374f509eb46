#pragma once

#include <QDialog>

#include <functional>
#include <vector>

#include "drawing/connection_entries.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace veredan {

class GridModel;
class GridUpdateFlag;
class Prompts;
struct RememberedFolders;
struct StyleImageLists;

// What the connections dialog works on: the section copy's points and lines
// tables and the program around them.
struct ConnectionsContext {
    GridModel* points = nullptr;
    GridModel* lines = nullptr;
    Prompts* prompts = nullptr;
    const StyleImageLists* pictures = nullptr;
    GridUpdateFlag* gridUpdating = nullptr;
    QString defaultLineStyle;   // sNewLineStyle
    QString defaultLineColor;   // sNewLineColor
    RememberedFolders* remembered = nullptr;  // sTxtLineW
    std::function<void()> clearLines;         // empties the lines table (header and one empty row)
    // After lines were added: hide the overlay editors, mark the plan
    // modified and refresh the main window's caption.
    std::function<void()> afterAdding;
};

// "Добавить дополнительные соединения": one start point and any number of
// ticked end points of the points table, shown ten to a page, become rows of
// the lines table with one line type, colour, length mark and note. Stays
// open after each addition.
class frmAddLine final : public QDialog {
public:
    explicit frmAddLine(ConnectionsContext context, QWidget* parent = nullptr);

    // Fills the lists; false (after saying why) when the points table has no
    // point with both coordinates.
    bool load();
    // "Добавить".
    void addConnections();
    void showPage(int page);
    int page() const { return m_page; }
    const std::vector<ConnectionEntry>& entries() const { return m_entries; }

private:
    void tickAll(bool ticked);
    void lineTypeChosen();
    void lineColorChosen();

    ConnectionsContext m_context;
    std::vector<ConnectionEntry> m_entries;
    int m_page = -1;
    bool m_updating = false;
    QString m_lineType;   // the combos' last accepted values
    QString m_lineColor;

    QComboBox* cmbStart = nullptr;
    QCheckBox* chkClear = nullptr;
    QCheckBox* Ch1[10] = {};
    QPushButton* Cmd1[2] = {};
    QPushButton* Отметить[2] = {};
    QComboBox* ICm1[4] = {};
    QCheckBox* chkDlina = nullptr;
    QLineEdit* txtNote = nullptr;
};

// The line dialog of the calculation command: opens frmAddLine modally when
// its load succeeds.
void OpenConnectionsDialog(ConnectionsContext context, QWidget* parent);

}  // namespace veredan
