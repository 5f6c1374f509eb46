#pragma once

#include <Qt>

namespace veredan {

// What a key pressed anywhere in the settings window does.
enum class SettingsKeyAction {
    None,            // the control gets the key
    Close,           // Esc
    Calculate,       // F9, document mode only
    Help,            // F1
    CertificateRule, // Backspace, Delete outside grids: may empty a certificate field
    DeleteRows,      // Delete (any modifiers) over a grid or an overlay editor: clears a block
    ShiftDeleteRows, // Shift+Delete on a grid itself: deletes rows or cells
    InsertRows,      // Insert, Alt+Insert over a grid or an overlay editor
    Copy,            // Ctrl+Insert, Ctrl+C
    PasteKey,        // Ctrl+V
    PasteInsert,     // Shift+Insert
    Save,            // Ctrl+S, Shift+F12
};

// Keys with no modifier, Ctrl alone and Shift alone, and Insert and Delete
// over a grid with any modifiers. gridItself: the grid, not one of its
// overlay editors, has the focus.
SettingsKeyAction settingsKeyAction(int key, Qt::KeyboardModifiers modifiers, bool documentMode, bool gridOrOverlay,
                                    bool gridItself = false);

// Whether the window takes the key away from the control (Backspace and the
// certificate rule leave it; Delete over a grid only when the rows command used it).
bool settingsKeyConsumed(SettingsKeyAction action);

}  // namespace veredan
