#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "shell/mouse_wheel.h"  // isGridEditingControl

class QWidget;

namespace veredan {

// The main window's hot keys.
enum class HotKey {
    None,
    Calculate,              // F9
    UserManual,             // F1
    ShowDrawing,            // F5
    DeleteGridRows,         // Delete with any modifiers, in a grid or grid editor
    InsertGridRows,         // Insert, Alt+Insert, in a grid or grid editor
    ShiftDeleteGridRows,    // Shift+Delete, in a grid
    ResetWindowPositions,   // Ctrl+F12
    CopySelection,          // Ctrl+Insert, Ctrl+C
    PasteKeepLines,         // Ctrl+V: paste with mode false
    PrintCurrentSection,    // Ctrl+P
    NewDocument,            // Ctrl+N
    OpenDocument,           // Ctrl+O
    SaveDocument,           // Ctrl+S, Shift+F12
    Paste,                  // Shift+Insert: paste with mode true
};

// The hot key of a key press with exactly these modifiers. Delete and Insert
// are hot keys only in a grid-editing control, with any modifiers but those
// of copy (Ctrl+Insert) and paste (Shift+Insert); Shift+Delete deletes rows
// only in a grid itself (in a text box over one cell it stays the box's cut).
HotKey hotKeyFor(int key, Qt::KeyboardModifiers modifiers, const QString& activeControlName);

// The commands the hot keys start. An unset command leaves its key to the
// focused control. deleteGridRows and shiftDeleteGridRows answer whether the
// key is consumed.
struct HotKeyCommands {
    std::function<void()> calculate;
    std::function<void()> userManual;
    std::function<void()> showDrawing;
    std::function<bool()> deleteGridRows;
    std::function<bool()> shiftDeleteGridRows;
    std::function<void()> insertGridRows;
    std::function<void()> resetWindowPositions;
    std::function<void()> copySelection;
    std::function<void(bool mode)> paste;
    std::function<void()> printCurrentSection;
    std::function<void()> newDocument;
    std::function<void()> openDocument;
    std::function<void()> saveDocument;

    // Runs the command of a hot key; true when the key is consumed.
    bool run(HotKey key) const;
};

// Previews the key presses of one window before its controls see them and
// consumes the handled ones. Installed on the application.
class HotKeyFilter final : public QObject {
public:
    HotKeyFilter(QWidget* window, const HotKeyCommands& commands);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    const HotKeyCommands& m_commands;
};

}  // namespace veredan
