#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QWidget;

namespace veredan {

class Prompts;
class SettingsStore;

// A rectangle in twips: left, top, right, bottom (right and bottom exclusive).
struct TwipRect {
    qint64 left = 0;
    qint64 top = 0;
    qint64 right = 0;
    qint64 bottom = 0;
    friend bool operator==(const TwipRect&, const TwipRect&) = default;
};

// The screens as the placement sees them: each work area (the screen less
// panels and docks) in pixels, which one is primary, and the logical
// resolution that converts pixels to twips (twips = pixels × 1440 / dpi).
struct ScreenLayout {
    QList<QRect> workAreas;
    int primary = 0;
    double dpiX = 96;
    double dpiY = 96;
};

enum class WindowShowState { Normal = 0, Minimized = 1, Maximized = 2 };

// A window's outer placement in twips and its state.
struct WindowPlacement {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    WindowShowState state = WindowShowState::Normal;
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// A window may stick out of the work area by this much on each side.
inline constexpr int kPlacementToleranceTwips = 120;

TwipRect pixelsToTwips(const QRect& pixels, double dpiX, double dpiY);
bool isRectWithinWorkArea(const TwipRect& window, const TwipRect& workArea);

// The work area nearest to a window rectangle (twips): the one it overlaps
// most, else the closest one.
TwipRect nearestWorkArea(const ScreenLayout& screens, const TwipRect& window);

// 10 % inset, 80 % of the work area's size, normal state.
WindowPlacement defaultPlacement(const TwipRect& workArea);

// The placement a window opens with, from the values stored under the key
// ("Main", "View", "MainM") followed by "Left", "Top", "Width", "Height" and
// "State" in the section "Settings". Absent values take the default placement
// on the primary work area; a minimised window opens normal; a window that
// would lie off its nearest work area gets the default placement there; a
// stored value that is not a number gives 1000, 1000, 10000, 7000 twips.
WindowPlacement restoreWindowPlacement(const SettingsStore& settings, const QString& key,
                                       const ScreenLayout& screens);

// Stores a placement under the key; the four measures only when the window is
// not minimised, the state always.
void storeWindowPlacement(SettingsStore& settings, const QString& key, const WindowPlacement& placement);

// Asks "Очистить сохраненные сведения о расположении окон программы?" and on
// Yes deletes every stored placement. Open windows do not move.
void resetWindowPositions(Prompts& prompts, SettingsStore& settings);

// The screens of the running application.
ScreenLayout currentScreenLayout();

// Puts a widget at a placement (twips, converted at the layout's resolution)
// and reads a widget's placement back.
void applyWindowPlacement(QWidget& window, const WindowPlacement& placement, const ScreenLayout& screens);
WindowPlacement windowPlacementOf(const QWidget& window, const ScreenLayout& screens);

}  // namespace veredan
