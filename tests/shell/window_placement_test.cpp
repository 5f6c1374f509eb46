/*
 * Checks how stored window placements turn into opening positions. The placement functions are
 * tried on made-up screen layouts and an in-memory settings store, so the expected numbers do not
 * depend on the computer; the last three tests go through the main window that ShellFixture loads,
 * and the last two of them take the real screen layout. A placement is five texts in one settings
 * section, under a window key such as Main followed by Left, Top, Width, Height or State. Measures
 * are twips, 1440 to the inch, so a pixel is 15 twips at 96 dpi and 10 at 144.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include "platform/window_placement.h"
#include "shell_fixture.h"

namespace veredan {
namespace {

// One screen of 1600 × 900 pixels at 96 dpi with a 40-pixel panel at the
// bottom: the work area is 24000 × 12900 twips.
ScreenLayout oneScreen() { return {{QRect(0, 0, 1600, 860)}, 0, 96, 96}; }

// The primary screen at 144 dpi and a second one to its right.
ScreenLayout twoScreens() { return {{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)}, 0, 144, 144}; }

// QString::number writes a double with six significant digits: 16121 is kept exactly, but 1234567
// would become 1.23457e+06, so the measures passed here have to stay short. The default state "0"
// is a normal window.
void store(SettingsStore& settings, const QString& key, double left, double top, double width, double height,
           const QString& state = QStringLiteral("0")) {
    settings.setValue(kSettingsSection, key + "Left", QString::number(left));
    settings.setValue(kSettingsSection, key + "Top", QString::number(top));
    settings.setValue(kSettingsSection, key + "Width", QString::number(width));
    settings.setValue(kSettingsSection, key + "Height", QString::number(height));
    settings.setValue(kSettingsSection, key + "State", state);
}

TEST(WindowPlacement, PixelsBecomeTwipsAtTheLogicalResolution) {
    EXPECT_EQ(pixelsToTwips(QRect(0, 0, 1600, 860), 96, 96), (TwipRect{0, 0, 24000, 12900}));
    // The last two numbers of a TwipRect are the right and bottom edges, not a size: (1920 + 1280)
    // × 10 = 32000 and (10 + 1024) × 10 = 10340.
    EXPECT_EQ(pixelsToTwips(QRect(1920, 10, 1280, 1024), 144, 144), (TwipRect{19200, 100, 32000, 10340}));
}

TEST(WindowPlacement, NoStoredValuesGiveATenPercentInsetAndEightyPercentSize) {
    MemorySettingsStore settings;
    EXPECT_EQ(restoreWindowPlacement(settings, "Main", oneScreen()),
              (WindowPlacement{2400, 1290, 19200, 10320, WindowShowState::Normal}));
    // The default is taken on the primary screen, whichever screen comes first.
    ScreenLayout screens = twoScreens();
    // The primary screen moves to index 1 and the index follows it. Taking the first screen by
    // mistake would give a left of 19200 + 1280 = 20480 instead of 1920.
    screens.workAreas.swapItemsAt(0, 1);
    screens.primary = 1;
    EXPECT_EQ(restoreWindowPlacement(settings, "View", screens),
              (WindowPlacement{1920, 1080, 15360, 8640, WindowShowState::Normal}));
}

// The tolerance is 120 twips on each of the four sides of the 24000 × 12900 work area, and the
// rows come as pairs just at the limit and one twip past it. On the right it is left plus width
// that counts: 16120 + 8000 = 24120 is kept, 24121 is not. A window past the limit is not shifted
// back in; its whole placement gives way to the default one.
TEST(WindowPlacement, AWindowMayStickOutByTheToleranceButNoMore) {
    const struct {
        double left, top, width, height;
        bool kept;
    } cases[] = {
        {1000, 1000, 8000, 6000, true},
        {-120, 1000, 8000, 6000, true},    // 120 twips past the left edge
        {-121, 1000, 8000, 6000, false},   // 121 twips past it
        {16120, 1000, 8000, 6000, true},   // right edge 24120
        {16121, 1000, 8000, 6000, false},  // right edge 24121
        {1000, -120, 8000, 6000, true},
        {1000, -121, 8000, 6000, false},
        {1000, 6900, 8000, 6120, true},  // bottom edge 13020
        {1000, 6900, 8000, 6121, false},
    };
    for (const auto& c : cases) {
        // Each row gets a store of its own, so nothing is left over from the row before.
        MemorySettingsStore settings;
        store(settings, "Main", c.left, c.top, c.width, c.height);
        const WindowPlacement placement = restoreWindowPlacement(settings, "Main", oneScreen());
        const WindowPlacement expected = c.kept ? WindowPlacement{c.left, c.top, c.width, c.height,
                                                                  WindowShowState::Normal}
                                                : WindowPlacement{2400, 1290, 19200, 10320, WindowShowState::Normal};
        EXPECT_EQ(placement, expected) << c.left << " " << c.top << " " << c.width << " " << c.height;
    }
}

TEST(WindowPlacement, StatesAndStoredTextsAreReadAsTheWindowsLeftThem) {
    const ScreenLayout screens = twoScreens();
    MemorySettingsStore settings;
    // A maximised window opens maximised; a minimised one opens normal at its place.
    store(settings, "Main", 1500, 1500, 9000, 7000, "2");
    EXPECT_EQ(restoreWindowPlacement(settings, "Main", screens).state, WindowShowState::Maximized);
    // State "1" is a minimised window. Only the state is changed to normal on reading; the four
    // measures come back as stored.
    store(settings, "Main", 1500, 1500, 9000, 7000, "1");
    EXPECT_EQ(restoreWindowPlacement(settings, "Main", screens),
              (WindowPlacement{1500, 1500, 9000, 7000, WindowShowState::Normal}));
    // A window on the second screen stays there; measures written with a comma are read.
    settings.setValue(kSettingsSection, "MainLeft", "20000,5");
    // Only the left edge is replaced, so the other measures are still those stored above: the
    // window spans 20000.5 to 29000.5, within the second screen's 19200 to 32000.
    EXPECT_EQ(restoreWindowPlacement(settings, "Main", screens).left, 20000.5);
    // A screen that has gone: the default placement on the nearest remaining one.
    store(settings, "Main", 40000, 2000, 9000, 7000);
    // A left edge of 40000 lies past the second screen's right edge at 32000, and that screen is
    // the nearest. Its work area is 12800 × 10240 twips, so the insets are 1280 and 1024 and the
    // size is 10240 × 8192.
    EXPECT_EQ(restoreWindowPlacement(settings, "Main", screens),
              (WindowPlacement{19200 + 1280, 1024, 10240, 8192, WindowShowState::Normal}));
    // A stored text that is not a number gives the fixed placement.
    for (const char* bad : {"abc", "", "1e99"}) {
        // All measures are written anew, because the store still holds the left edge of 40000.
        // With the width as the one bad text, the expected left and top of 1000 instead of 1500
        // show that the good measures are dropped as well.
        store(settings, "Main", 1500, 1500, 9000, 7000);
        settings.setValue(kSettingsSection, "MainWidth", QString::fromLatin1(bad));
        EXPECT_EQ(restoreWindowPlacement(settings, "Main", screens),
                  (WindowPlacement{1000, 1000, 10000, 7000, WindowShowState::Normal}))
            << bad;
    }
}

// Measures no screen can have (the sums of a left edge and a width once
// overflowed) are ignored: the default placement on the primary screen.
TEST(WindowPlacement, MeasuresBeyondAnyScreenGiveTheDefaultPlacement) {
    // These texts do read as numbers, so the expected result is the default placement and not the
    // fixed one that "abc" or "1e99" leads to.
    const WindowPlacement byDefault{2400, 1290, 19200, 10320, WindowShowState::Normal};
    const struct {
        const char* suffix;
        const char* text;
    } cases[] = {
        {"Left", "-3e38"}, {"Left", "3e38"},   {"Top", "-2,5e20"},
        {"Width", "3e38"}, {"Height", "-3e38"}, {"Left", "1000001"},
    };
    for (const auto& c : cases) {
        MemorySettingsStore settings;
        // The base placement would be kept as it stands, so the one measure replaced below is what
        // brings the default.
        store(settings, "Main", 1000, 1000, 8000, 6000);
        settings.setValue(kSettingsSection, QStringLiteral("Main") + c.suffix, QString::fromLatin1(c.text));
        EXPECT_EQ(restoreWindowPlacement(settings, "Main", oneScreen()), byDefault) << c.suffix << "=" << c.text;
    }
}

TEST(WindowPlacement, StoredMeasuresAreKeptWhileMinimisedAndReadBack) {
    MemorySettingsStore settings;
    storeWindowPlacement(settings, "View", {1234.5, 800, 9000, 6000, WindowShowState::Normal});
    EXPECT_EQ(settings.value(kSettingsSection, "ViewLeft"), "1234.5");
    // Storing a minimised window writes the state but leaves the measures alone; otherwise the 0,
    // 0, 100, 100 given here would replace the place to which the window should return.
    storeWindowPlacement(settings, "View", {0, 0, 100, 100, WindowShowState::Minimized});
    EXPECT_EQ(settings.value(kSettingsSection, "ViewLeft"), "1234.5");
    EXPECT_EQ(settings.value(kSettingsSection, "ViewState"), "1");
    EXPECT_EQ(restoreWindowPlacement(settings, "View", oneScreen()),
              (WindowPlacement{1234.5, 800, 9000, 6000, WindowShowState::Normal}));
}

TEST(WindowPlacement, CtrlF12ForgetsEveryStoredPlacementAfterYes) {
    testing::ShellFixture fixture;
    const QStringList windows = {"SH", "frmClsf", "frmExchange", "Main", "View", "MainM"};
    for (const QString& key : windows) store(fixture.settings, key, 1500, 1500, 9000, 7000);
    // A value in the same section that belongs to no window, to show that the reset removes
    // placements and not the whole section.
    fixture.settings.setValue(kSettingsSection, "OtherValue", "kept");
    MainWindow& window = fixture.load();
    window.show();
    QApplication::processEvents();
    // Taken once the window is shown and pending events are handled, so that a late layout change
    // is not mistaken for a move by the reset.
    const QRect before = window.geometry();

    // The window's Ctrl+F12 binding.
    QAction* reset = nullptr;
    for (QAction* action : window.actions()) {
        if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_F12)) reset = action;
    }
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->shortcutContext(), Qt::WindowShortcut);
    // Triggering the action runs it without a key event, which is why the shortcut and its context
    // are checked separately above.
    const auto pressCtrlF12 = [&] { reset->trigger(); };
    // No keeps everything.
    fixture.prompts.then(Answer::No);
    pressCtrlF12();
    // An ASSERT, since the next lines index the first message and must not run when there is none.
    ASSERT_EQ(fixture.prompts.messages().size(), 1u);
    EXPECT_EQ(fixture.prompts.messages()[0].text,
              QStringLiteral("Очистить сохраненные сведения о расположении окон программы?"));
    EXPECT_EQ(fixture.prompts.messages()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(fixture.prompts.messages()[0].icon, MessageIcon::Question);
    EXPECT_TRUE(fixture.settings.contains(kSettingsSection, "MainLeft"));

    fixture.prompts.then(Answer::Yes);
    pressCtrlF12();
    ASSERT_EQ(fixture.prompts.messages().size(), 2u);
    for (const QString& key : windows) {
        // Six windows with five texts each: all 30 entries have to be gone.
        for (const char* suffix : {"Left", "Top", "Width", "Height", "State"}) {
            EXPECT_FALSE(fixture.settings.contains(kSettingsSection, key + suffix)) << (key + suffix).toStdString();
        }
    }
    EXPECT_EQ(fixture.settings.value(kSettingsSection, "OtherValue"), "kept");
    EXPECT_EQ(window.geometry(), before);  // open windows do not move
    // The next start opens at the default placement.
    EXPECT_EQ(restoreWindowPlacement(fixture.settings, "View", oneScreen()),
              (WindowPlacement{2400, 1290, 19200, 10320, WindowShowState::Normal}));
}

TEST(WindowPlacement, TheMainWindowOpensWhereItsPlacementSays) {
    testing::ShellFixture fixture;
    const ScreenLayout screens = currentScreenLayout();
    const TwipRect area = pixelsToTwips(screens.workAreas.at(screens.primary), screens.dpiX, screens.dpiY);
    MainWindow& window = fixture.load();
    EXPECT_EQ(window.restoredPlacement(), defaultPlacement(area));
    // Twips back to pixels: at 96 dpi the factor is 1/15. The checks below allow one pixel for
    // rounding, as a window's geometry is in whole pixels.
    const double pixels = screens.dpiX / 1440.0;
    EXPECT_NEAR(window.x(), defaultPlacement(area).left * pixels, 1);
    EXPECT_NEAR(window.width(), defaultPlacement(area).width * pixels, 1);
}

TEST(WindowPlacement, AStoredLeftBeyondAnyScreenStartsAtTheDefaultPlacement) {
    testing::ShellFixture fixture;
    // Stored before load(), so that the value is there when the window is made. The other measures
    // stay unset.
    fixture.settings.setValue(kSettingsSection, "MainLeft", "-3e38");
    const ScreenLayout screens = currentScreenLayout();
    const TwipRect area = pixelsToTwips(screens.workAreas.at(screens.primary), screens.dpiX, screens.dpiY);
    MainWindow& window = fixture.load();
    EXPECT_EQ(window.restoredPlacement(), defaultPlacement(area));
}

}  // namespace
}  // namespace veredan
