#pragma once

namespace veredan {

// The field and grid editing the settings window routes its keys and
// toolbar buttons to. Each call does nothing until an editor overrides it.
class SettingsEditingCommands {
public:
    virtual ~SettingsEditingCommands() = default;
    virtual void copySelection() {}                 // Ctrl+C, Ctrl+Insert, "Copy"
    virtual void paste(bool /*insertKey*/) {}       // Ctrl+V (false), Shift+Insert and "Paste" (true)
    virtual void insertRows() {}                    // Insert over a grid, "RowAdd"
    // Delete over a grid, "RowDel"; handled: the key was used.
    virtual void deleteRows(bool /*fromKey*/, bool& handled) { handled = false; }
    // Shift+Delete on a grid: one cell offers to delete its row or the cell, a block to clear it.
    virtual void shiftDeleteRows(bool& handled) { handled = false; }
    virtual void undo() {}                          // "Undo"
    virtual void calculate() {}                     // F9 in document mode, "Calculate"
    virtual void insertSymbol() {}                  // "keySim"
    virtual void clearFields(int /*which*/) {}      // "Clear" and its menu: -1 all, 0 printed, 1 XML
    virtual void addSection() {}                    // "RAdd"
    virtual void deleteSection() {}                 // "RDel"
    virtual void runFieldButton(int /*element*/) {} // the button of a field (the edit command)
};

}  // namespace veredan
