/*
 * Turns wheel events into a direction and a direction into a grid move or a page scroll. The
 * filter keeps the last direction and calls its handler; decideWheelAction holds no state and
 * works from the values it is given.
 */
#include "shell/mouse_wheel.h"

#include <QWheelEvent>
#include <QWidget>

namespace veredan {

int wheelDirection(int angleDelta, int previousDirection) {
    if (angleDelta < 0) return -1;
    if (angleDelta > 0) return 1;
    return previousDirection;
}

bool isGridEditingControl(const QString& name) {
    return name.startsWith(QLatin1String("FG")) || name == QLatin1String("CmU2") ||
           name == QLatin1String("ICm1") || name == QLatin1String("txtEdit") || name == QLatin1String("CmT");
}

WheelAction decideWheelAction(int direction, const QString& activeControlName,
                              std::optional<WheelGridState> grid) {
    using Kind = WheelAction::Kind;
    // Tested before the "Cm" prefix below, since "CmU2" and "CmT" start with it too and would
    // otherwise do nothing.
    if (isGridEditingControl(activeControlName)) {
        if (!grid || grid->rows <= 2) return {};
        if (direction == -1) {
            // With 3 rows, row 1 moves down to 2, and row 2 stays.
            return grid->row < grid->rows - 1 ? WheelAction{Kind::MoveGridRow, 1} : WheelAction{};
        }
        return grid->row > 1 ? WheelAction{Kind::MoveGridRow, -1} : WheelAction{};
    }
    if (activeControlName.startsWith(QLatin1String("Cm"))) return {};
    return {Kind::ScrollPage, direction == -1 ? 1 : -1};
}

WheelEventFilter::WheelEventFilter(QWidget* window, Handler handler)
    : QObject(window), m_window(window), m_handler(std::move(handler)) {}

bool WheelEventFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel || !watched->isWidgetType()) return false;
    // Widgets in other top-level windows, such as dialogs, keep their own wheel handling.
    if (static_cast<QWidget*>(watched)->window() != m_window) return false;
    const auto* wheel = static_cast<QWheelEvent*>(event);
    // Only vertical turns belong to the window; sideways ones go on as usual.
    const int delta = wheel->angleDelta().y();
    if (delta == 0) return false;
    m_direction = wheelDirection(delta, m_direction);
    if (m_handler) m_handler(m_direction);
    event->accept();
    return true;
}

}  // namespace veredan
