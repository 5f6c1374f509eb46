/*
 * Opens the settings window through the main window's "keyParameters" button and checks what
 * crosses between the two: values loaded and saved, the window's position, the login and password,
 * and the column-width choice. Each test first registers an action for the coming modal window,
 * then dispatches the button; the action runs inside that dispatch and closes the window with OK
 * or Cancel. Results leave the window through captured locals, which the test checks once the
 * dispatch has returned. Reopening within one test shows what outlives a single window.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "document/document_pages.h"
#include "document/element_numbers.h"
#include "settings_window/settings_window.h"
#include "platform/password_cipher.h"
#include "settings_window/settings_value_storage.h"
#include "settings_window/settings_window_storage.h"
#include "editor_fixture.h"
#include "modal_forms.h"
#include "shell_fixture.h"

namespace veredan {
namespace {

// Leaves the pages untouched and only counts the calls, so a test can tell a Cancel (a load
// without a save) from an OK (a load and a save).
class CountingStorage final : public SettingsWindowStorage {
public:
    void loadValues(const SettingsTemplate&, const SettingsWindowOpening&, DocumentPages&) override { ++loads; }
    bool saveValues(const SettingsTemplate&, const SettingsWindowOpening&, const DocumentPages&) override {
        ++saves;
        return true;
    }
    int loads = 0;
    int saves = 0;
};

// Call this before dispatching the button, since the dispatch does not return while the modal
// window is open. For the same reason act has to press OK or Cancel itself.
void whenSettingsWindowOpens(std::function<void(SettingsWindow&)> act) {
    testing::whenModalOpens<SettingsWindow>(std::move(act));
}

// The first opening is moved and cancelled, the second accepted untouched: loads go 1, 2 and saves
// 0, 1. The position must therefore survive a Cancel too.
TEST(SettingsButton, OpensANewSettingsWindowEachTimeWhereTheLastOneWas) {
    testing::ShellFixture f;
    MainWindow& main = f.load();
    CountingStorage storage;
    // Set once for both openings and passed by address, so the storage has to live through both
    // dispatches.
    main.setSettingsWindowStorage(&storage);

    QRect first;
    whenSettingsWindowOpens([&first](SettingsWindow& w) {
        EXPECT_EQ(w.windowTitle(), "Настройки");
        w.setGeometry(100, 80, 560, 400);
        // Taken after the move and as the frame, the same measure the second opening uses;
        // geometry() would leave out the window's decorations.
        first = w.frameGeometry();
        w.cancelButton()->click();
    });
    main.dispatchToolbarButton("keyParameters");
    EXPECT_EQ(storage.loads, 1);
    EXPECT_EQ(storage.saves, 0);

    QRect second;
    whenSettingsWindowOpens([&second](SettingsWindow& w) {
        second = w.frameGeometry();
        w.okButton()->click();
    });
    main.dispatchToolbarButton("keyParameters");
    EXPECT_EQ(storage.loads, 2);
    EXPECT_EQ(storage.saves, 1);
    // Only the corner is compared, so a change in the restored size would not fail here.
    EXPECT_EQ(second.topLeft(), first.topLeft());
    EXPECT_TRUE(f.prompts.asked().isEmpty());
}

TEST(SettingsButton, TheLoginTypedAndSavedIsShownAtTheNextOpeningAndThePasswordNever) {
    testing::ShellFixture f;
    MainWindow& main = f.load();
    // The storage encrypts with this same object, which is what lets the test decrypt the saved
    // bytes below.
    AesPasswordCipher cipher(QStringLiteral("phrase for tests"));
    QStringList protocols;
    SettingsValueStorage storage(f.settings, f.prompts, cipher, f.home.path(),
                                 [&protocols](const QString& text, const QString&) { protocols << text; });
    main.setSettingsWindowStorage(&storage);

    whenSettingsWindowOpens([](SettingsWindow& w) {
        auto* login = qobject_cast<QLineEdit*>(w.pages().control(w.elementOfKey("МПЛогин"), kElementMain));
        auto* password = qobject_cast<QLineEdit*>(w.pages().control(w.elementOfKey("МППароль"), kElementMain));
        login->setFocus();
        login->insert("architect");
        // Inserting replaces a selection, so the result is the typed text alone, whatever the
        // field held before.
        password->selectAll();
        password->insert("typed secret");
        w.okButton()->click();
    });
    main.dispatchToolbarButton("keyParameters");
    EXPECT_EQ(f.settings.value(kSettingsSection, "МПЛогин"), "architect");
    EXPECT_EQ(cipher.decrypt(f.settings.bytesValue(kSettingsSection, "МППароль")), "typed secret");

    QString login;
    QString password;
    whenSettingsWindowOpens([&](SettingsWindow& w) {
        login = qobject_cast<QLineEdit*>(w.pages().control(w.elementOfKey("МПЛогин"), kElementMain))->text();
        // The placeholder is read, not the text: it is how the window tells that a password is
        // stored.
        password = qobject_cast<QLineEdit*>(w.pages().control(w.elementOfKey("МППароль"), kElementMain))->placeholderText();
        // Saving the picture fails if the artifacts folder does not exist, and the test fails with
        // it.
        EXPECT_TRUE(w.grab().save(QStringLiteral(VEREDAN_ARTIFACTS_DIR "/settings_window_stored.png")));
        w.cancelButton()->click();
    });
    main.dispatchToolbarButton("keyParameters");
    EXPECT_EQ(login, "architect");
    EXPECT_EQ(password, kPasswordPlaceholderText);
    EXPECT_TRUE(protocols.isEmpty());
}

// Typed as a new user does: key by key into the login, which marks the
// window changed; OK stores it; the next opening shows it, and the password
// field shows the placeholder, never the stored password.
TEST(SettingsButton, ALoginTypedKeyByKeyMarksTheWindowAndIsShownAgain) {
    testing::ShellFixture f;
    MainWindow& main = f.load();
    AesPasswordCipher cipher(QStringLiteral("phrase for tests"));
    SettingsValueStorage storage(f.settings, f.prompts, cipher, f.home.path(), [](const QString&, const QString&) {});
    main.setSettingsWindowStorage(&storage);

    QString titleBefore;
    QString titleTyped;
    whenSettingsWindowOpens([&](SettingsWindow& w) {
        titleBefore = w.windowTitle();
        auto* login = qobject_cast<QLineEdit*>(w.pages().control(w.elementOfKey("МПЛогин"), kElementMain));
        login->setFocus();
        for (const QChar c : QStringLiteral("зодчий")) {
            // The key code is 0 because the line edit takes the character from the event's text.
            // sendEvent delivers at once, so all six letters are in before the title is read.
            QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(login, &down);
        }
        titleTyped = w.windowTitle();
        w.okButton()->click();
    });
    main.dispatchToolbarButton("keyParameters");
    EXPECT_EQ(titleBefore, "Настройки");
    EXPECT_EQ(titleTyped, "Настройки *");
    EXPECT_EQ(f.settings.value(kSettingsSection, "МПЛогин"), "зодчий");

    QString login;
    QString password;
    QString title;
    whenSettingsWindowOpens([&](SettingsWindow& w) {
        login = qobject_cast<QLineEdit*>(w.pages().control(w.elementOfKey("МПЛогин"), kElementMain))->text();
        password = qobject_cast<QLineEdit*>(w.pages().control(w.elementOfKey("МППароль"), kElementMain))->placeholderText();
        // The login now comes from the settings, and filling it in must not count as a change: no
        // asterisk here.
        title = w.windowTitle();
        w.cancelButton()->click();
    });
    main.dispatchToolbarButton("keyParameters");
    EXPECT_EQ(login, "зодчий");
    // No password was ever stored: the field is empty and claims nothing.
    EXPECT_EQ(password, QString());
    EXPECT_EQ(title, "Настройки");
}

// The settings window keeps or resets its column widths as the main
// window's "МПШиринаГраф" says at the time it is opened.
TEST(SettingsButton, TheSettingsWindowKeepsColumnWidthsAsTheMainWindowSays) {
    testing::ShellFixture f;
    testing::Editor editor(f.context());
    auto* keepWidths = qobject_cast<QAbstractButton*>(editor.control(QStringLiteral("МПШиринаГраф")));
    ASSERT_TRUE(keepWidths);
    // Both values go through the same editor, so a choice remembered from the first opening would
    // fail the second round.
    for (const bool ticked : {true, false}) {
        keepWidths->setChecked(ticked);
        // Stays empty if the window never opens, which a plain bool would confuse with false in
        // the unticked round.
        std::optional<bool> passed;
        whenSettingsWindowOpens([&passed](SettingsWindow& w) {
            passed = w.keepColumnWidths();
            w.cancelButton()->click();
        });
        editor.window->dispatchToolbarButton("keyParameters");
        EXPECT_EQ(passed, std::optional<bool>(ticked)) << ticked;
    }
}

}  // namespace
}  // namespace veredan
