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
    DeleteRows,      // Delete over a grid or an overlay editor
    InsertRows,      // Insert over a grid or an overlay editor
    Copy,            // Ctrl+Insert, Ctrl+C
    PasteKey,        // Ctrl+V
    PasteInsert,     // Shift+Insert
    Save,            // Ctrl+S, Shift+F12
};

// Only no modifier, Ctrl alone and Shift alone are handled.
SettingsKeyAction settingsKeyAction(int key, Qt::KeyboardModifiers modifiers, bool documentMode, bool gridOrOverlay);

// Whether the window takes the key away from the control (Backspace and the
// certificate rule leave it; Delete over a grid only when the rows command used it).
bool settingsKeyConsumed(SettingsKeyAction action);

}  // namespace veredan
