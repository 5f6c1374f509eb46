/*
 * Saves where a window stands and brings it back within a screen's work area. Placements are kept
 * in twips and stored as text, while widgets work in pixels, so currentScreenLayout supplies the
 * work areas and the single resolution used to convert both ways. When saving, windowPlacementOf
 * reads the widget and storeWindowPlacement writes the settings under the window's key. When
 * opening, restoreWindowPlacement parses those settings, checks them against the nearest work area
 * and falls back to a default where they don't fit; applyWindowPlacement then moves the widget.
 * Nothing is remembered here between calls.
 */
#include "platform/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <optional>

#include "platform/prompts.h"
#include "platform/settings_store.h"

namespace veredan {
namespace {

// Each suffix is appended to a window's key, so "Main" gives "MainLeft". Storing, restoring and
// resetting must agree on them; renaming one makes the values already stored under it unreachable.
const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kState = QStringLiteral("State");

// A stored measure: a number with "." or "," as its decimal point, blanks
// around it allowed, held at single precision.
std::optional<double> parseMeasure(const QString& text) {
    QString cleaned = text.trimmed();
    cleaned.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = cleaned.toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > 3.0e38) return std::nullopt;
    return static_cast<double>(static_cast<float>(value));
}

// Seven significant digits, always with a point: 2880.5 becomes "2880.5" whatever the user's
// locale, and parseMeasure reads it back.
QString measureText(double value) { return QString::number(static_cast<float>(value), 'g', 7); }

// No screen reaches this far in twips (a million twips is about 70 000
// pixels at 96 dpi); a stored measure beyond it is not a placement any
// window had, and keeping within it keeps the sums and areas below far from
// overflowing.
constexpr double kMaxPlacementTwips = 1.0e6;

bool isScreenMeasure(double value) { return std::fabs(value) <= kMaxPlacementTwips; }

WindowPlacement failurePlacement() { return {1000, 1000, 10000, 7000, WindowShowState::Normal}; }

qint64 roundTwips(double value) { return static_cast<qint64>(std::llround(value)); }

// Rectangles that merely touch share no area: with a.right equal to b.left the width is 0 and so
// is the result.
qint64 overlapArea(const TwipRect& a, const TwipRect& b) {
    const qint64 width = std::min(a.right, b.right) - std::max(a.left, b.left);
    const qint64 height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return (width > 0 && height > 0) ? width * height : 0;
}

// On each axis at most one of the two differences is positive for well-formed rectangles, and
// neither where their spans overlap. A window 300 twips to the right of an area and 400 below it
// is 500 away.
double gapDistance(const TwipRect& a, const TwipRect& b) {
    const double dx = static_cast<double>(std::max<qint64>({0, b.left - a.right, a.left - b.right}));
    const double dy = static_cast<double>(std::max<qint64>({0, b.top - a.bottom, a.top - b.bottom}));
    return std::hypot(dx, dy);
}

}  // namespace

// At 96 dpi a pixel is 15 twips, so a 1920 by 1080 screen at the origin gives 0, 0, 28800, 16200.
// The far edges come from position plus size because QRect::right() and bottom() lie one pixel
// short of them. A resolution that is not positive counts as 96.
TwipRect pixelsToTwips(const QRect& pixels, double dpiX, double dpiY) {
    const double x = 1440.0 / (dpiX > 0 ? dpiX : 96.0);
    const double y = 1440.0 / (dpiY > 0 ? dpiY : 96.0);
    return {roundTwips(pixels.x() * x), roundTwips(pixels.y() * y),
            roundTwips((pixels.x() + pixels.width()) * x), roundTwips((pixels.y() + pixels.height()) * y)};
}

bool isRectWithinWorkArea(const TwipRect& window, const TwipRect& area) {
    const auto between = [](qint64 value, qint64 low, qint64 high) {
        return value >= low - kPlacementToleranceTwips && value <= high + kPlacementToleranceTwips;
    };
    return between(window.left, area.left, area.right) && between(window.right, area.left, area.right) &&
           between(window.top, area.top, area.bottom) && between(window.bottom, area.top, area.bottom);
}

TwipRect nearestWorkArea(const ScreenLayout& screens, const TwipRect& window) {
    if (screens.workAreas.isEmpty()) return {};
    std::optional<TwipRect> best;
    qint64 bestOverlap = 0;
    double bestGap = 0;
    for (const QRect& pixels : screens.workAreas) {
        const TwipRect area = pixelsToTwips(pixels, screens.dpiX, screens.dpiY);
        const qint64 overlap = overlapArea(window, area);
        const double gap = gapDistance(window, area);
        // Any larger overlap wins. Gaps are compared only while no area has overlapped the window,
        // and on a tie the earlier screen stays.
        const bool better = !best || overlap > bestOverlap || (overlap == 0 && bestOverlap == 0 && gap < bestGap);
        if (better) {
            best = area;
            bestOverlap = overlap;
            bestGap = gap;
        }
    }
    return *best;
}

// For a work area of 28800 by 16200 twips at the origin this gives left 2880, top 1620, width
// 23040 and height 12960.
WindowPlacement defaultPlacement(const TwipRect& area) {
    const double width = static_cast<double>(area.right - area.left);
    const double height = static_cast<double>(area.bottom - area.top);
    return {area.left + 0.1 * width, area.top + 0.1 * height, std::fabs(width) * 0.8,
            std::fabs(height) * 0.8, WindowShowState::Normal};
}

WindowPlacement restoreWindowPlacement(const SettingsStore& settings, const QString& key,
                                       const ScreenLayout& screens) {
    if (screens.workAreas.isEmpty()) return failurePlacement();
    const int primaryIndex =
        (screens.primary >= 0 && screens.primary < screens.workAreas.size()) ? screens.primary : 0;
    const TwipRect primary = pixelsToTwips(screens.workAreas.at(primaryIndex), screens.dpiX, screens.dpiY);
    const WindowPlacement fallback = defaultPlacement(primary);

    // The default passes through text and back like a stored value, so an absent setting is
    // rounded in the same way as one that was saved.
    const auto measure = [&](const QString& suffix, double defaultValue) {
        return parseMeasure(settings.value(kSettingsSection, key + suffix, measureText(defaultValue)));
    };
    const auto left = measure(kLeft, fallback.left);
    const auto top = measure(kTop, fallback.top);
    const auto width = measure(kWidth, fallback.width);
    const auto height = measure(kHeight, fallback.height);
    const auto state = parseMeasure(settings.value(kSettingsSection, key + kState, QStringLiteral("0")));
    // One unreadable value discards all five, readable ones included, because a placement mixed
    // from stored and default measures would fit neither.
    if (!left || !top || !width || !height || !state || std::fabs(*state) > 32767) return failurePlacement();

    // These are numbers, only too large, so the default on the primary screen is used instead of
    // the fixed failure placement. The check must precede the rounding below: a value such as 1e30
    // does not fit a qint64.
    if (!isScreenMeasure(*left) || !isScreenMeasure(*top) || !isScreenMeasure(*width) || !isScreenMeasure(*height))
        return fallback;

    WindowPlacement placement{*left, *top, *width, *height, WindowShowState::Normal};
    // nearbyint settles halves first, to the even number in the default rounding mode, so both 1.5
    // and 2.5 count as 2. Every number but 2 leaves the window normal.
    const long stateNumber = std::lround(std::nearbyint(*state));
    if (stateNumber == 2) placement.state = WindowShowState::Maximized;

    const TwipRect window{roundTwips(placement.left), roundTwips(placement.top),
                          roundTwips(placement.left + placement.width),
                          roundTwips(placement.top + placement.height)};
    const TwipRect nearest = nearestWorkArea(screens, window);
    // The default placement carries the normal state, so a stored maximised state is dropped along
    // with the measures.
    if (!isRectWithinWorkArea(window, nearest)) return defaultPlacement(nearest);
    return placement;
}

void storeWindowPlacement(SettingsStore& settings, const QString& key, const WindowPlacement& placement) {
    // A minimised window leaves the measures of its last save in place, so the next start still
    // finds a usable position.
    if (placement.state != WindowShowState::Minimized) {
        settings.setValue(kSettingsSection, key + kLeft, measureText(placement.left));
        settings.setValue(kSettingsSection, key + kTop, measureText(placement.top));
        settings.setValue(kSettingsSection, key + kWidth, measureText(placement.width));
        settings.setValue(kSettingsSection, key + kHeight, measureText(placement.height));
    }
    settings.setValue(kSettingsSection, key + kState, QString::number(static_cast<int>(placement.state)));
}

void resetWindowPositions(Prompts& prompts, SettingsStore& settings) {
    const Answer answer = prompts.message({QStringLiteral("Очистить сохраненные сведения о расположении окон программы?"),
                                           MessageButtons::YesNo, MessageIcon::Question, 1});
    if (answer != Answer::Yes) return;
    // Only the keys listed here are cleared; a window that stores its placement under a new key
    // has to be added.
    for (const char* window : {"SH", "frmClsf", "frmExchange", "Main", "View", "MainM"}) {
        for (const QString& suffix : {kLeft, kTop, kWidth, kHeight, kState}) {
            settings.remove(kSettingsSection, QString::fromLatin1(window) + suffix);
        }
    }
}

ScreenLayout currentScreenLayout() {
    ScreenLayout layout;
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        // The index is taken before the append, so it is the position the primary screen's area is
        // about to get.
        if (screen == primary) layout.primary = static_cast<int>(layout.workAreas.size());
        layout.workAreas.append(screen->availableGeometry());
    }
    if (primary) {
        layout.dpiX = primary->logicalDotsPerInchX();
        layout.dpiY = primary->logicalDotsPerInchY();
    }
    // Guarantees callers at least one work area, so restoring does not end in the failure
    // placement for want of a screen.
    if (layout.workAreas.isEmpty()) layout.workAreas.append(QRect(0, 0, 1024, 768));
    return layout;
}

void applyWindowPlacement(QWidget& window, const WindowPlacement& placement, const ScreenLayout& screens) {
    const auto px = [](double twips, double dpi) { return static_cast<int>(std::lround(twips * dpi / 1440.0)); };
    // The stored size is the outer size: take off the frame the window has now.
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    const int frameWidth = std::max(0, frame.width() - inner.width());
    const int frameHeight = std::max(0, frame.height() - inner.height());
    // move() positions the outer frame while resize() sets the inner size, which is why the frame
    // is subtracted only from the size.
    window.move(px(placement.left, screens.dpiX), px(placement.top, screens.dpiY));
    window.resize(std::max(1, px(placement.width, screens.dpiX) - frameWidth),
                  std::max(1, px(placement.height, screens.dpiY) - frameHeight));
    // Only the minimised and maximised flags are replaced; others, such as full screen, stay as
    // they were. A minimised placement therefore comes out normal.
    Qt::WindowStates states = window.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (placement.state == WindowShowState::Maximized) states |= Qt::WindowMaximized;
    window.setWindowState(states);
}

WindowPlacement windowPlacementOf(const QWidget& window, const ScreenLayout& screens) {
    const Qt::WindowStates states = window.windowState();
    // Minimised is tested first: a window can carry both flags, and it then counts as minimised,
    // so storing it leaves the saved measures alone.
    const WindowShowState state = states.testFlag(Qt::WindowMinimized)   ? WindowShowState::Minimized
                                  : states.testFlag(Qt::WindowMaximized) ? WindowShowState::Maximized
                                                                         : WindowShowState::Normal;
    // A maximised window keeps its normal placement for the next start.
    const QRect outer = state == WindowShowState::Normal ? window.frameGeometry() : window.normalGeometry();
    const double x = 1440.0 / screens.dpiX;
    const double y = 1440.0 / screens.dpiY;
    return {outer.x() * x, outer.y() * y, outer.width() * x, outer.height() * y, state};
}

}  // namespace veredan
