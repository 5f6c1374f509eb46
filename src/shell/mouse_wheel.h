#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace veredan {

// Direction of a wheel turn: -1 towards the user, 1 away from the user.
// A turn takes its direction from its sign, whatever its size (fine wheels
// and touchpads send less than a notch) and whatever keys are held; a turn
// of size 0 keeps the previous direction. Before any turn it is 0, which
// counts as away from the user.
int wheelDirection(int angleDelta, int previousDirection);

// The grid-editing test: a table grid ("FG…") or one of the overlay editors
// of its cells ("CmU2", "ICm1", "txtEdit", "CmT"). Case-sensitive.
bool isGridEditingControl(const QString& objectName);

// A table grid as the wheel sees it: rows counts the header row 0 too, so a
// grid with two data rows has 3 rows; row is the current row.
struct WheelGridState {
    int rows = 0;
    int row = 0;
};

// What one wheel turn does in the main window.
struct WheelAction {
    enum class Kind { None, MoveGridRow, ScrollPage } kind = Kind::None;
    int step = 0;  // +1 down / forward, -1 up / back
};

// In a grid or grid editor the current row moves (towards the user: down
// while above the last row; otherwise up while below the first data row),
// when the grid has at least two data rows. Elsewhere, except in a combo
// box ("Cm…"), the page scrolls one step (towards the user: forward).
WheelAction decideWheelAction(int direction, const QString& activeControlName,
                              std::optional<WheelGridState> grid);

// Takes every wheel event aimed at a window or its children, decides its
// direction and hands it to the handler; the event goes no further.
class WheelEventFilter final : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(int direction)>;
    WheelEventFilter(QWidget* window, Handler handler);

    int direction() const { return m_direction; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    Handler m_handler;
    int m_direction = 0;
};

}  // namespace veredan
