/*
 * Drives the settings window as a user would, by keys, buttons and closing, and checks the dialog
 * result, the recorded saves, the stored placement, the focus and the layout. Each window test
 * makes its own fixture, opens a window on it and then looks at what the fixture's storage,
 * prompts and settings received. Where focus or geometry matters, events are processed first,
 * because both settle only in the event loop. The key routing is also checked on its own, as a
 * table over a plain function.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>

#include "settings_window/settings_toolbar.h"
#include "settings_window/settings_window_keys.h"
#include "settings_window_fixture.h"

namespace veredan {
namespace {

using testing::lineEdit;
using testing::SettingsWindowFixture;

// sendEvent delivers the press at once and returns after it was handled, so the effect can be
// checked on the next line. No release follows.
void pressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
}

// Keyboard focus depends on the window being active, and activation takes effect only when its
// events have been processed.
void activate(SettingsWindow& window) {
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
}

TEST(SettingsWindow, OpensTheSettingsPageWithItsButtonsAndWithoutBars) {
    SettingsWindowFixture f;
    auto window = f.open();
    EXPECT_EQ(window->windowTitle(), "Настройки");
    EXPECT_EQ(window->objectName(), "frmMDMulti");
    EXPECT_FALSE(window->toolbar()->isVisible());
    EXPECT_FALSE(window->statusBar()->isVisible());
    for (QPushButton* b : {window->okButton(), window->cancelButton(), window->helpButton()}) EXPECT_TRUE(b->isVisible());
    QTabBar* tabs = window->pages().tabStrip();
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "Настройки");
    EXPECT_EQ(f.storage.loads, 1);
    EXPECT_EQ(window->lineWidthText(), "0,25");

    QLineEdit* address = lineEdit(*window, "МПТаврелОбновление");
    ASSERT_NE(address, nullptr);
    // Read-only but enabled: the text can still be selected and copied, just not typed over.
    EXPECT_TRUE(address->isReadOnly());
    EXPECT_TRUE(address->isEnabled());
    EXPECT_EQ(address->text(), "МПТаврелОбновление value");
    QLineEdit* password = lineEdit(*window, "МППароль");
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(password->isVisible());
    EXPECT_FALSE(lineEdit(*window, "МПЛогин")->isReadOnly());
}

// Runs each way of closing, plus Ctrl+S, on a new window and compares whether it is still open,
// its dialog result and the number of save attempts. Only an OK whose save succeeds may end in
// Accepted.
TEST(SettingsWindow, OnlyOkThatSavesGivesTheResultTrue) {
    enum class Close { Esc, Cancel, CloseBox, Ok, OkFailing, CtrlS };
    struct Case {
        Close how;
        bool stillOpen;
        int result;
        int saves;
    };
    const Case cases[] = {
        {Close::Esc, false, QDialog::Rejected, 0},   {Close::Cancel, false, QDialog::Rejected, 0},
        {Close::CloseBox, false, QDialog::Rejected, 0}, {Close::Ok, false, QDialog::Accepted, 1},
        {Close::OkFailing, true, QDialog::Rejected, 1}, {Close::CtrlS, true, QDialog::Rejected, 1},
    };
    for (const Case& c : cases) {
        SettingsWindowFixture f;
        // Only OkFailing makes the storage refuse. That save is still recorded, hence the expected
        // count of 1 with the window left open.
        f.storage.saveSucceeds = c.how != Close::OkFailing;
        auto window = f.open();
        activate(*window);
        // With the focus in a field, Esc starts at a child and has to find its way up to the
        // window.
        lineEdit(*window, "МПЛогин")->setFocus();
        switch (c.how) {
        // Falls back to the window itself when no widget of the application has the focus.
        case Close::Esc: pressKey(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_Escape); break;
        case Close::Cancel: window->cancelButton()->click(); break;
        case Close::CloseBox: window->close(); break;
        case Close::Ok:
        case Close::OkFailing: window->okButton()->click(); break;
        // Saves without closing, so the result stays Rejected, which is also the value a QDialog
        // starts with.
        case Close::CtrlS: EXPECT_TRUE(window->handleKey(Qt::Key_S, Qt::ControlModifier)); break;
        }
        EXPECT_EQ(window->isVisible(), c.stillOpen) << int(c.how);
        EXPECT_EQ(window->result(), c.result) << int(c.how);
        EXPECT_EQ(f.storage.saves.size(), c.saves) << int(c.how);
        EXPECT_TRUE(f.prompts.asked.isEmpty()) << "closing asks nothing in settings mode";
    }
}

TEST(SettingsWindow, SavesWhatTheFieldsHold) {
    SettingsWindowFixture f;
    auto window = f.open();
    lineEdit(*window, "МПЛогин")->setText("inspector");
    lineEdit(*window, "МППароль")->setText("s3cret");
    window->okButton()->click();
    ASSERT_EQ(f.storage.saves.size(), 1);
    // The second index is the field's position in the built-in template: 2 is the separator, 3 the
    // login, 4 the password.
    EXPECT_EQ(f.storage.saves[0][3], "inspector");
    EXPECT_EQ(f.storage.saves[0][4], "s3cret");
    EXPECT_EQ(f.storage.saves[0][2], "<none>");  // the separator holds no value
}

// Here the storage pointer is null. OK must then report the error through the prompts, exactly
// once, and not close the window as if it had saved.
TEST(SettingsWindow, WithoutAStorageOkSaysNothingWasSavedAndStaysOpen) {
    SettingsWindowFixture f;
    SettingsWindowServices services = f.services();
    services.storage = nullptr;
    SettingsWindow window(SettingsWindowOpening::forSettings("План", false, false), services);
    window.show();
    window.okButton()->click();
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(f.prompts.asked.size(), 1);
    EXPECT_TRUE(f.prompts.asked[0].startsWith("При сохранении данных произошла ошибка"));
}

TEST(SettingsWindow, HotKeysOfTheSettingsMode) {
    SettingsWindowFixture f;
    auto window = f.open();
    // handleKey is called directly, so neither focus nor activation matters; its result tells
    // whether the window used the key. F1 and the help button end in the same callback, which
    // takes the counter from 1 to 2.
    EXPECT_TRUE(window->handleKey(Qt::Key_F1, Qt::NoModifier));
    EXPECT_EQ(f.manualOpenings, 1);
    window->helpButton()->click();
    EXPECT_EQ(f.manualOpenings, 2);
    EXPECT_FALSE(window->handleKey(Qt::Key_F9, Qt::NoModifier));  // document mode only
    EXPECT_TRUE(window->isVisible());
}

// Needs no window: the action follows from the key, the modifiers, the mode and where the focus
// is. Shift+Delete shows the last input at work: in a cell editor it is DeleteRows, on the grid
// itself ShiftDeleteRows, and outside a grid None.
TEST(SettingsWindowKeys, RoutingTable) {
    using A = SettingsKeyAction;
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        bool documentMode;
        bool grid;
        A action;
        // Placed last with a default, so only the row that needs it has to name it.
        bool gridItself = false;  // the grid, not its cell editor, has the focus
    };
    const Case cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, false, false, A::Close},
        {Qt::Key_F9, Qt::NoModifier, false, false, A::None},
        {Qt::Key_F9, Qt::NoModifier, true, false, A::Calculate},
        {Qt::Key_F1, Qt::NoModifier, false, false, A::Help},
        {Qt::Key_Delete, Qt::NoModifier, false, true, A::DeleteRows},
        {Qt::Key_Delete, Qt::NoModifier, false, false, A::CertificateRule},
        {Qt::Key_Insert, Qt::NoModifier, false, true, A::InsertRows},
        {Qt::Key_Insert, Qt::NoModifier, false, false, A::None},
        {Qt::Key_Insert, Qt::ControlModifier, false, false, A::Copy},
        {Qt::Key_C, Qt::ControlModifier, false, false, A::Copy},
        {Qt::Key_V, Qt::ControlModifier, false, false, A::PasteKey},
        {Qt::Key_Insert, Qt::ShiftModifier, false, false, A::PasteInsert},
        {Qt::Key_S, Qt::ControlModifier, false, false, A::Save},
        {Qt::Key_F12, Qt::ShiftModifier, false, false, A::Save},
        {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, false, false, A::None},  // other combinations do nothing
        {Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, false, false, A::None},
        // Over a grid Insert and Delete take their modifiers.
        {Qt::Key_Insert, Qt::AltModifier, false, true, A::InsertRows},
        {Qt::Key_Insert, Qt::AltModifier, false, false, A::None},
        {Qt::Key_Delete, Qt::ControlModifier, false, true, A::DeleteRows},
        {Qt::Key_Delete, Qt::AltModifier, false, true, A::DeleteRows},
        {Qt::Key_Delete, Qt::ShiftModifier, false, true, A::DeleteRows},  // a cell editor: a block only
        {Qt::Key_Delete, Qt::ShiftModifier, false, true, A::ShiftDeleteRows, true},
        {Qt::Key_Delete, Qt::ShiftModifier, false, false, A::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settingsKeyAction(c.key, c.mods, c.documentMode, c.grid, c.gridItself), c.action) << c.key;
    EXPECT_FALSE(settingsKeyConsumed(A::CertificateRule));
    EXPECT_FALSE(settingsKeyConsumed(A::DeleteRows));  // only when the rows command used it
    EXPECT_TRUE(settingsKeyConsumed(A::Copy));
}

TEST(SettingsWindow, PlacementIsStoredOnClosingAndRestoredByTheNextWindow) {
    SettingsWindowFixture f;
    QRect closedAt;
    {
        auto window = f.open();
        window->setGeometry(120, 90, 600, 420);
        // Lets the new geometry take effect before it is read as the placement to expect.
        QApplication::processEvents();
        // Read while the window is still open, as reject closes it and stores the placement.
        closedAt = window->frameGeometry();
        window->reject();
    }
    EXPECT_FALSE(f.settings.value("Settings", "MainMWidth").isEmpty());
    EXPECT_EQ(f.settings.value("Settings", "MainMState"), "0");
    // Constructed directly because the fixture's open() resizes to 700 by 480, which would
    // overwrite the restored size.
    SettingsWindow again(SettingsWindowOpening::forSettings("План", false, false), f.services());
    again.show();
    QApplication::processEvents();
    // The outer placement comes back; the size within the frame's few pixels,
    // which a window not yet shown cannot know.
    EXPECT_EQ(again.frameGeometry().topLeft(), closedAt.topLeft());
    EXPECT_NEAR(again.frameGeometry().width(), closedAt.width(), 8);
    EXPECT_NEAR(again.frameGeometry().height(), closedAt.height(), 8);
}

TEST(SettingsWindow, FocusOnLoginPutsTheCursorIntoTheLogin) {
    SettingsWindowFixture f;
    auto window = f.open(SettingsWindowOpening::forSettings("План", false, true));
    activate(*window);
    window->resize(720, 500);
    QApplication::processEvents();
    // Asks the window for its own focus child, which holds even where the system did not make the
    // window active. The focus must also have outlived the resize.
    EXPECT_EQ(window->focusWidget(), lineEdit(*window, "МПЛогин"));
    // The page is laid out although the template has no second tab to select.
    EXPECT_TRUE(lineEdit(*window, "МПЛогин")->isVisible());
}

TEST(SettingsWindow, ModalOpeningAnswersFalseOnEscape) {
    SettingsWindowFixture f;
    for (int round = 0; round < 2; ++round) {
        // openModal blocks until the dialog closes, so the closing is queued beforehand; the timer
        // fires inside the dialog's own event loop. Without it the test would hang.
        QTimer::singleShot(0, [] {
            if (auto* w = qobject_cast<SettingsWindow*>(QApplication::activeModalWidget())) w->reject();
        });
        EXPECT_FALSE(SettingsWindow::openModal(SettingsWindowOpening::forSettings("План", false, false), f.services(),
                                               nullptr));
    }
    EXPECT_EQ(f.storage.loads, 2);  // a new window each time
}

// Rectangles of the visible controls of the field frame and of the dialog buttons.
QList<QRect> visibleRects(const SettingsWindow& window) {
    QList<QRect> rects;
    QWidget* frame = window.pages().fieldFrame();
    // A child's geometry is relative to the frame. Moved by the frame's origin it is in the
    // coordinates of the pages, where it can be compared with the buttons and the pages' area.
    const QPoint frameOrigin = frame->mapTo(&window.pages(), QPoint(0, 0));
    for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Hidden controls and strips up to 3 pixels high are left out of the overlap check.
        if (child->isVisible() && child->height() > 3) rects << child->geometry().translated(frameOrigin);
    }
    for (const QPushButton* b : {window.okButton(), window.cancelButton(), window.helpButton()}) rects << b->geometry();
    return rects;
}

TEST(SettingsWindow, NothingOverlapsOrIsCutOffAndAScreenshotIsLeft) {
    SettingsWindowFixture f;
    auto window = f.open();
    window->resize(760, 520);
    QApplication::processEvents();
    const QList<QRect> rects = visibleRects(*window);
    // At least 11 rectangles, so the loops below can't pass merely because few controls were
    // found.
    EXPECT_GE(rects.size(), 3 + 4 + 3 + 1);  // captions, boxes, notes and the buttons
    const QRect area = window->pages().rect();
    for (int i = 0; i < rects.size(); ++i) {
        EXPECT_TRUE(area.contains(rects[i])) << i;
        // Starting at i + 1 compares each pair once and no rectangle with itself.
        for (int j = i + 1; j < rects.size(); ++j) EXPECT_FALSE(rects[i].intersects(rects[j])) << i << " " << j;
    }
    // Stricter than the pairs above: even an empty part of the frame must not reach under a
    // button.
    const QRect frame = window->pages().fieldFrame()->geometry();
    for (const QPushButton* b : {window->okButton(), window->cancelButton(), window->helpButton()})
        EXPECT_FALSE(frame.intersects(b->geometry()));
    EXPECT_TRUE(window->grab().save(testing::artifactPath(QStringLiteral("settings_window.png"))));
}

}  // namespace
}  // namespace veredan
