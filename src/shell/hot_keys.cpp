#include "shell/hot_keys.h"

#include <QKeyEvent>
#include <QWidget>

#include "platform/key_preview.h"

namespace veredan {

HotKey hotKeyFor(int key, Qt::KeyboardModifiers modifiers, const QString& activeControlName) {
    // The keypad flag is not a modifier a user holds.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    const bool gridEditing = isGridEditingControl(activeControlName);
    // Insert and Delete over a grid take any modifiers the copy, paste and
    // Shift+Delete keys leave: Alt+Insert inserts, Ctrl+Delete and Alt+Delete
    // clear a selected block (over one cell the key stays with the control).
    if (key == Qt::Key_Insert && held != Qt::ControlModifier && held != Qt::ShiftModifier)
        return gridEditing ? HotKey::InsertGridRows : HotKey::None;
    if (key == Qt::Key_Delete && held != Qt::ShiftModifier)
        return gridEditing ? HotKey::DeleteGridRows : HotKey::None;
    if (held == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_F9: return HotKey::Calculate;
        case Qt::Key_F1: return HotKey::UserManual;
        case Qt::Key_F5: return HotKey::ShowDrawing;
        default: return HotKey::None;
        }
    }
    if (held == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_F12: return HotKey::ResetWindowPositions;
        case Qt::Key_Insert:
        case Qt::Key_C: return HotKey::CopySelection;
        case Qt::Key_V: return HotKey::PasteKeepLines;
        case Qt::Key_P: return HotKey::PrintCurrentSection;
        case Qt::Key_N: return HotKey::NewDocument;
        case Qt::Key_O: return HotKey::OpenDocument;
        case Qt::Key_S: return HotKey::SaveDocument;
        default: return HotKey::None;
        }
    }
    if (held == Qt::ShiftModifier) {
        if (key == Qt::Key_Insert) return HotKey::Paste;
        if (key == Qt::Key_F12) return HotKey::SaveDocument;
        // Shift+Delete in a grid deletes rows or cells; in a cell editor it
        // clears a selected block, and over one cell stays the editor's cut.
        if (key == Qt::Key_Delete && activeControlName.startsWith(QLatin1String("FG")))
            return HotKey::ShiftDeleteGridRows;
        if (key == Qt::Key_Delete && gridEditing) return HotKey::DeleteGridRows;
    }
    return HotKey::None;
}

namespace {

// Runs a command that is set; true (consumed) only then.
template <typename... Args>
bool runIfSet(const std::function<void(Args...)>& command, Args... args) {
    if (!command) return false;
    command(args...);
    return true;
}

}  // namespace

bool HotKeyCommands::run(HotKey key) const {
    switch (key) {
    case HotKey::None: return false;
    case HotKey::Calculate: return runIfSet(calculate);
    case HotKey::UserManual: return runIfSet(userManual);
    case HotKey::ShowDrawing: return runIfSet(showDrawing);
    case HotKey::DeleteGridRows: return deleteGridRows && deleteGridRows();
    case HotKey::InsertGridRows: return runIfSet(insertGridRows);
    case HotKey::ShiftDeleteGridRows: return shiftDeleteGridRows && shiftDeleteGridRows();
    case HotKey::ResetWindowPositions: return runIfSet(resetWindowPositions);
    case HotKey::CopySelection: return runIfSet(copySelection);
    case HotKey::PasteKeepLines: return runIfSet(paste, false);
    case HotKey::PrintCurrentSection: return runIfSet(printCurrentSection);
    case HotKey::NewDocument: return runIfSet(newDocument);
    case HotKey::OpenDocument: return runIfSet(openDocument);
    case HotKey::SaveDocument: return runIfSet(saveDocument);
    case HotKey::Paste: return runIfSet(paste, true);
    }
    return false;
}

HotKeyFilter::HotKeyFilter(QWidget* window, const HotKeyCommands& commands)
    : QObject(window), m_window(window), m_commands(commands) {}

bool HotKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    const QKeyEvent* press = previewedKeyPress(m_window, watched, event);
    if (!press) return false;
    const HotKey key = hotKeyFor(press->key(), press->modifiers(), static_cast<QWidget*>(watched)->objectName());
    return m_commands.run(key);
}

}  // namespace veredan
