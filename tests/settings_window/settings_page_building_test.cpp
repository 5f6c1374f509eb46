/*
 * Opens real settings windows through SettingsWindowFixture and checks what the user would meet:
 * the controls built from field records, the toolbar and key commands, and the question asked when
 * a changed window is closed. record() writes the template text, the window builds its pages from
 * it, and the tests reach most controls by element number, which follows record order. Prompts and
 * storage belong to the fixture, so a test sets their replies before the command that uses them
 * and reads the recorded calls afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include "settings_window/settings_editing_commands.h"
#include "settings_window/settings_toolbar.h"
#include "settings_window_fixture.h"

namespace veredan {
namespace {

using testing::lineEdit;
using testing::SettingsWindowFixture;

// A field record: kind, key, control kind, read-only flag, note, maximum length.
QString record(const QString& key, const QString& control, const QString& readOnly = {}, const QString& note = {},
               const QString& maxLength = {}) {
    // Entries are separated by an apostrophe and known by position: the read-only flag is entry 7
    // and the maximum length entry 11, counted from zero. The padding holds those places when
    // values are empty, and an apostrophe inside a value would shift the entries after it.
    QStringList v{"Настройки", key, "Поле " + key, note, control, "1", QString(), readOnly};
    while (v.size() < 11) v << QString();
    v << maxLength;
    while (v.size() < 17) v << QString();
    // The closing apostrophe ends the 17th entry, so records can be joined with a plain +.
    return v.join('\'') + '\'';
}

TEST(SettingsPageBuilding, ControlsByKindWithReadOnlyFlagsAndLengths) {
    SettingsWindowFixture f;
    const QString fields = record("Выбор", "Выбор", "1") + record("Обзор", "Обзор", "1") +
                           record("Галочка", "ГалочкаДа", "1", "(заметка)") + record("Комбо", "Комбо", "1") +
                           record("Короткий", "Текст", "", "", "5") + record("Плохой", "Текст", "", "", "-7");
    auto window = f.open(SettingsWindowOpening::forSettings("План", false, false), {fields, {}, {}});
    window->resize(800, 560);
    // Delivers the events left by the resize before the enabled states are read.
    QApplication::processEvents();
    DocumentPages& pages = window->pages();

    auto* choiceButton = qobject_cast<QPushButton*>(pages.control(0, kElementButton));
    ASSERT_NE(choiceButton, nullptr);
    EXPECT_EQ(choiceButton->text(), "Выбрать...");
    EXPECT_FALSE(choiceButton->isEnabled());  // the layout disables it, whatever the flag
    auto* choiceText = qobject_cast<QLineEdit*>(pages.control(0, kElementMain));
    EXPECT_TRUE(choiceText->isReadOnly());
    EXPECT_FALSE(choiceText->isEnabled());

    auto* browseButton = qobject_cast<QPushButton*>(pages.control(1, kElementButton));
    ASSERT_NE(browseButton, nullptr);
    EXPECT_EQ(browseButton->text(), "Обзор...");
    // Unlike the check box and the list below, a browse field's text stays enabled under the
    // read-only flag.
    EXPECT_TRUE(qobject_cast<QLineEdit*>(pages.control(1, kElementMain))->isEnabled());

    EXPECT_FALSE(pages.control(2, kElementMain)->isEnabled());     // a read-only check box
    EXPECT_TRUE(qobject_cast<QCheckBox*>(pages.control(2, kElementMain))->isChecked());
    EXPECT_FALSE(pages.control(3, kElementMain)->isEnabled());     // a read-only list

    EXPECT_EQ(qobject_cast<QLineEdit*>(pages.control(4, kElementMain))->maxLength(), 5);
    // A negative length is not applied: 32767 is QLineEdit's own default.
    EXPECT_EQ(qobject_cast<QLineEdit*>(pages.control(5, kElementMain))->maxLength(), 32767);
}

// Takes the place of the window's editing commands and only notes each call, so a test sees which
// element a command chose without any field being changed.
class RecordingEditing final : public SettingsEditingCommands {
public:
    void runFieldButton(int element) override { buttons << element; }
    void deleteRows(bool fromKey, bool& handled) override {
        deletes << fromKey;
        handled = true;
    }
    QList<int> buttons;
    QList<bool> deletes;
};

TEST(SettingsWindowCommands, EditCommandRunsTheFillButtonOfTheFieldOrOfTheReadOnlyFieldAfterIt) {
    SettingsWindowFixture f;
    RecordingEditing editing;
    const QString fields = record("Скрытое", "Исправить") + record("Показ", "Текст", "1") + record("Другое", "Текст");
    SettingsWindowServices services = f.services({fields, {}, {}});
    // The window gets a plain pointer, so editing has to be set before the window is built and,
    // being declared earlier, outlives it.
    services.editing = &editing;
    SettingsWindow window(SettingsWindowOpening::forSettings("План", false, false), services);
    window.show();
    window.activateWindow();
    // Keyboard focus goes to a widget of the active window, and the command under test picks its
    // field by focus.
    QApplication::setActiveWindow(&window);

    window.pages().control(1, kElementMain)->setFocus();  // the read-only field after the hidden one
    QApplication::processEvents();
    window.Toolbar1_ButtonClick("keyRed");
    EXPECT_EQ(editing.buttons, QList<int>{0});
    window.pages().control(2, kElementMain)->setFocus();
    QApplication::processEvents();
    window.Toolbar1_ButtonClick("keyRed");
    // The list is not cleared between the clicks, so a single 0 means the second click added no
    // call.
    EXPECT_EQ(editing.buttons, QList<int>{0});  // nothing to fill for an ordinary field
}

TEST(SettingsWindowCommands, CertificateRuleEmptiesTheFieldOnYesOnly) {
    for (const Answer answer : {Answer::Yes, Answer::No}) {
        SettingsWindowFixture f;
        f.prompts.answer = answer;
        auto window = f.open(SettingsWindowOpening::forSettings("План", false, false),
                             {record("МПСертификат", "Текст"), {}, {}});
        QApplication::setActiveWindow(window.get());
        QLineEdit* field = lineEdit(*window, "МПСертификат");
        ASSERT_NE(field, nullptr);
        field->setObjectName("Text1");
        field->setFocus();
        QApplication::processEvents();
        EXPECT_FALSE(window->handleKey(Qt::Key_Delete, Qt::NoModifier));  // the key still reaches the field
        EXPECT_EQ(f.prompts.asked, QStringList{"Удалить сертификат?"});
        // Nothing here types into the field, so the No round passes only because the field opened
        // with text.
        EXPECT_EQ(field->text().isEmpty(), answer == Answer::Yes);
    }
}

TEST(SettingsWindowCommands, DocumentModeShowsItsBarsAndAsksBeforeLosingChanges) {
    SettingsWindowFixture f;
    SettingsWindowOpening opening;
    opening.rejim = false;
    opening.formname = "Запрос";
    auto window = f.open(opening);
    EXPECT_TRUE(window->toolbar()->isVisible());
    EXPECT_TRUE(window->statusBar()->isVisible());
    EXPECT_FALSE(window->okButton()->isVisible());
    window->setModified(true);
    EXPECT_EQ(window->windowTitle(), "Запрос *");

    f.prompts.answer = Answer::Cancel;
    window->reject();
    EXPECT_TRUE(window->isVisible());  // Cancel keeps it open
    f.prompts.answer = Answer::No;
    // Cancel left the window marked as changed, so closing asks a second time.
    window->reject();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(f.storage.saves.size(), 0);
    EXPECT_EQ(f.prompts.asked.size(), 2);
}

// Closing a changed document-mode window: the status tells the values are
// not saved while the question is open; a failed save keeps the window open.
TEST(SettingsWindowCommands, TheCloseQuestionSaysWhatHappens) {
    // saves counts attempts, so a save that fails still counts as one.
    struct Case {
        const char* name;
        Answer answer;
        bool saveSucceeds;
        bool staysOpen;
        int saves;
        QString status;
    };
    const QList<Case> cases = {
        {"yes, saved", Answer::Yes, true, false, 1, "Готово."},
        {"yes, the save fails", Answer::Yes, false, true, 1, "Сведения не сохранены!"},
        {"no", Answer::No, true, false, 0, "Готово."},
        {"cancel", Answer::Cancel, true, true, 0, "Готово."},
    };
    for (const Case& c : cases) {
        SettingsWindowFixture f;
        SettingsWindowOpening opening;
        opening.rejim = false;
        auto window = f.open(opening);
        window->setModified(true);
        // Both replies must be in place before reject(), which asks and saves within the call.
        f.prompts.answer = c.answer;
        f.storage.saveSucceeds = c.saveSucceeds;
        window->reject();
        // Closing only hides the window; the pointer still owns it, so its status bar can be read
        // below.
        EXPECT_EQ(window->isVisible(), c.staysOpen) << c.name;
        EXPECT_EQ(f.storage.saves.size(), c.saves) << c.name;
        EXPECT_EQ(window->statusBar()->currentMessage(), c.status) << c.name;
    }
}

TEST(SettingsWindowCommands, ToolbarOpenTellsTheFileWasNotOpened) {
    SettingsWindowFixture f;
    SettingsWindowOpening opening;
    opening.rejim = false;
    auto window = f.open(opening);
    window->Toolbar1_ButtonClick("Open");
    EXPECT_EQ(window->statusBar()->currentMessage(), "Файл не открыт.");
    ASSERT_NE(window->toolbar()->button("keyPod"), nullptr);
    EXPECT_TRUE(window->toolbar()->button("keyPod")->isCheckable());
}

}  // namespace
}  // namespace veredan
