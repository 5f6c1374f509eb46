/*
 * Maps a key press to one action of the settings window and tells whether that action uses up the
 * key. Grid keys are tested first, then keys without modifiers, with Ctrl alone and with Shift
 * alone. Both functions only compute, so carrying out the action is left to the caller.
 */
#include "settings_window/settings_window_keys.h"

namespace veredan {

SettingsKeyAction settingsKeyAction(int key, Qt::KeyboardModifiers modifiers, bool documentMode, bool gridOrOverlay,
                                    bool gridItself) {
    // Drops the keypad modifier, so keypad keys match like the main ones.
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                                    Qt::MetaModifier);
    using A = SettingsKeyAction;
    // Over a grid, Insert and Delete take any modifiers that copy, paste and
    // the certificate rule leave.
    if (gridOrOverlay && key == Qt::Key_Insert && mods != Qt::ControlModifier && mods != Qt::ShiftModifier)
        return A::InsertRows;
    // Shift+Delete on the grid itself gives ShiftDeleteRows; in a box over the grid it gives
    // DeleteRows, as Ctrl+Delete does in both places.
    if (gridOrOverlay && key == Qt::Key_Delete && mods != Qt::NoModifier)
        return mods == Qt::ShiftModifier && gridItself ? A::ShiftDeleteRows : A::DeleteRows;
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Escape: return A::Close;
        case Qt::Key_F9: return documentMode ? A::Calculate : A::None;
        case Qt::Key_F1: return A::Help;
        case Qt::Key_Backspace: return A::CertificateRule;
        case Qt::Key_Delete: return gridOrOverlay ? A::DeleteRows : A::CertificateRule;
        case Qt::Key_Insert: return gridOrOverlay ? A::InsertRows : A::None;
        default: return A::None;
        }
    }
    if (mods == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_Insert:
        case Qt::Key_C: return A::Copy;
        case Qt::Key_V: return A::PasteKey;
        case Qt::Key_S: return A::Save;
        default: return A::None;
        }
    }
    if (mods == Qt::ShiftModifier) {
        switch (key) {
        case Qt::Key_Insert: return A::PasteInsert;
        case Qt::Key_F12: return A::Save;
        default: return A::None;
        }
    }
    // Combinations such as Ctrl+Shift+S match no block and end here.
    return A::None;
}

bool settingsKeyConsumed(SettingsKeyAction action) {
    switch (action) {
    case SettingsKeyAction::None:
    case SettingsKeyAction::CertificateRule:
    case SettingsKeyAction::DeleteRows:
    case SettingsKeyAction::ShiftDeleteRows: return false;
    // An action added to the enum counts as consumed unless it is listed above.
    default: return true;
    }
}

}  // namespace veredan
