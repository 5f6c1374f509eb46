/*
 * Checks how settings fields react to typing, leaving, Enter, a check box that switches other
 * fields, and keys pressed in locked fields. Each test describes its fields with TemplateTexts,
 * opens an EditingWindow on them and acts through field texts, focus and key presses. Results are
 * read from the widgets, the window title, the modified mark and the recorded questions. Several
 * reactions depend on which control has the focus, so the focus is set before the key or click
 * that is tested.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

#include "editing/field_events.h"
#include "settings_editing_fixture.h"

namespace veredan {
namespace {

using testing::EditingWindow;
using testing::TemplateTexts;

// The order of the fields matters, since Enter walks through them in this order. The separator has
// no key, "3" makes the notes a box of several lines, and of the two combo boxes just the first is
// tied to a classifier.
SettingsTemplateTexts fieldTemplate() {
    TemplateTexts t;
    t.field("Логин", "Текст")
        .field("Пароль", "Пароль")
        .field("Папка", "Обзор")
        .field("", "Разделитель")
        .field("Заметки", "Текст", "3")
        .field("Классы", "Комбо", "1", "", "dКлассы")
        .field("Виды", "Комбо")
        .entry("dКлассы", "1", "первый");
    return t.texts;
}

TEST(SettingsFieldEditing, AChangeMarksTheTitleAndLeavingTidiesAllButPasswordsBrowseAndClassifierLists) {
    struct Case {
        const char* key;
        const char* typed;
        const char* left;
    };
    // Outer spaces go from plain text and from the list without a classifier, and trailing line
    // breaks go from the notes while inner ones stay. A lone "-" is kept, and "- -" shrinks to it.
    // Passwords, browse fields and the classifier list keep their spaces exactly.
    const Case cases[] = {
        {"Логин", "  слово  ", "слово"},
        {"Логин", "- -", "-"},
        {"Логин", "-", "-"},
        {"Пароль", "  тайна  ", "  тайна  "},
        {"Папка", "  C:/папка  ", "  C:/папка  "},
        {"Заметки", "строка 1\r\nстрока 2\r\n\r\n", "строка 1\r\nстрока 2"},
        {"Классы", "  первый  ", "  первый  "},
        {"Виды", "  вид  ", "вид"},
    };
    EditingWindow w(fieldTemplate());
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1: '%2'").arg(c.key, c.typed).toStdString());
        const int element = w.element(c.key);
        // Emptying the field first makes the typed text a real change, whatever the field held
        // after loading. The mark this may set is cleared before the check.
        w.pages().setFieldText(element, QString());
        w.window->setModified(false);
        ASSERT_TRUE(w.pages().setFieldText(element, c.typed));
        EXPECT_EQ(w.title(), "Настройки *");
        // Cleared again, so that a mark seen after the leaving can come from the tidying alone.
        w.window->setModified(false);
        w.editing().fieldEvents().fieldLeft(element);
        EXPECT_EQ(w.pages().fieldText(element).value_or("<none>"), QString(c.left));
        // Only a leaving that changed the text marks the window.
        EXPECT_EQ(w.window->modified(), QString(c.left) != QString(c.typed));
        w.editing().fieldEvents().fieldLeft(element);
        EXPECT_EQ(w.pages().fieldText(element).value_or("<none>"), QString(c.left)) << "leaving again changes nothing";
    }
}

TEST(SettingsFieldEditing, LoadingMarksNothingAndEnterWalksOnOverTheSeparator) {
    EditingWindow w(fieldTemplate());
    // The storage filled every field while loading: no mark.
    EXPECT_EQ(w.line("Логин")->text(), "Логин value");
    EXPECT_EQ(w.title(), "Настройки");

    struct Case {
        const char* from;
        Qt::KeyboardModifiers modifiers;
        const char* to;
    };
    // Shift and Ctrl do not stop Enter from walking on. The notes box is the one place where it
    // stays, because there it belongs to the text.
    const Case cases[] = {
        {"Логин", Qt::NoModifier, "Пароль"},
        {"Пароль", Qt::NoModifier, "Папка"},
        {"Папка", Qt::ShiftModifier, "Заметки"},  // the separator between is skipped
        {"Заметки", Qt::NoModifier, "Заметки"},   // a box of several lines starts a new line
        {"Классы", Qt::ControlModifier, "Виды"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        w.control(c.from)->setFocus(Qt::OtherFocusReason);
        // Lets pending focus events run, so the key press meets the field that is meant to have
        // the focus.
        QApplication::processEvents();
        EditingWindow::press(Qt::Key_Return, c.modifiers, "\r");
        QApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        const QWidget* expected = w.control(c.to);
        // In a compound control such as an editable combo box the focus may sit in an inner
        // widget, so a descendant of the expected control counts as well.
        EXPECT_TRUE(focus == expected || (focus && expected->isAncestorOf(focus)))
            << (focus ? focus->objectName().toStdString() : "no focus");
    }
}

// These fields can be edited while the person box is ticked and are locked while it is not.
const QStringList kOrganisation{"Requests_GZK_Realty/Organization_RR/Name_RR",
                                "Requests_GZK_Realty/Organization_RR/INN_RR",
                                "Requests_GZK_Realty/Organization_RR/KPP_RR",
                                "Requests_GZK_Realty/Organization_RR/OGRN_RR",
                                "Requests_GZK_Realty/Organization_RR/Code_RR",
                                "Requests_GZK_Realty/Paper"};
// The opposite group: locked while the box is ticked. After the first click Name_RR is editable
// and Address read-only, and the second click swaps them.
const QStringList kDelivery{"Requests_GZK_Realty/Kind_Delivery", "Requests_GZK_Realty/Recipient",
                            "Requests_GZK_Realty/Address"};

TEST(SettingsFieldEditing, ThePersonBoxSwitchesTheOrganisationAndDeliveryFields) {
    // The second pass leaves one field out of each group, to prove that the switching copes with a
    // template that lacks some of its fields and still reaches the rest.
    for (const bool withoutSome : {false, true}) {
        SCOPED_TRACE(withoutSome ? "template without INN and Recipient" : "full template");
        TemplateTexts t;
        t.field(kKindPersonalKey, "ГалочкаНет");
        for (const QString& key : kOrganisation + kDelivery)
            if (!withoutSome || (!key.contains("INN") && !key.contains("Recipient"))) t.field(key, "Текст");
        EditingWindow w(t.texts);
        auto* box = qobject_cast<QCheckBox*>(w.control(kKindPersonalKey));
        ASSERT_NE(box, nullptr);

        // The box starts unticked, so the first click ticks it and the second unticks it.
        for (const bool person : {true, false}) {
            // click() does not move the focus, and the box switches the fields just when it has
            // the focus, so it is set by hand.
            box->setFocus(Qt::MouseFocusReason);
            box->click();
            ASSERT_EQ(box->isChecked(), person);
            EXPECT_EQ(w.title(), "Настройки *");
            for (const QString& key : kOrganisation + kDelivery) {
                SCOPED_TRACE(key.toStdString());
                QLineEdit* field = w.line(key);
                if (withoutSome && (key.contains("INN") || key.contains("Recipient"))) {
                    EXPECT_EQ(field, nullptr);
                    continue;
                }
                ASSERT_NE(field, nullptr);
                const bool editable = kOrganisation.contains(key) ? person : !person;
                // The field itself becomes read-only, while its caption and note are disabled.
                EXPECT_EQ(field->isReadOnly(), !editable);
                EXPECT_EQ(w.pages().control(w.element(key), kElementCaption)->isEnabled(), editable);
                EXPECT_EQ(w.pages().control(w.element(key), kElementNote)->isEnabled(), editable);
            }
        }
    }
}

TEST(SettingsFieldEditing, TheProgramSettingThePersonBoxSwitchesNothing) {
    TemplateTexts t;
    t.field(kKindPersonalKey, "ГалочкаНет").field(kOrganisation[0], "Текст").field(kDelivery[0], "Текст");
    EditingWindow w(t.texts);
    // The starting state is recorded instead of assumed, as the test is about nothing changing.
    const bool lockedBefore = w.line(kDelivery[0])->isReadOnly();
    // A box changed while the focus is elsewhere (a program's write) acts on nothing.
    w.line(kOrganisation[0])->setFocus();
    qobject_cast<QCheckBox*>(w.control(kKindPersonalKey))->click();
    EXPECT_EQ(w.line(kDelivery[0])->isReadOnly(), lockedBefore);
    EXPECT_EQ(w.title(), "Настройки");
}

// A dialog-filled field: "Орг" names the classifier key of "ОргКод" before it, read-only flag 1.
SettingsTemplateTexts dialogFilledTemplate() {
    TemplateTexts t;
    // The field before "Чужой" is "Орг", not the "Другое" it names, so it has no companion to
    // empty. "Свободный" has neither flag nor classifier key and serves as the field that no
    // dialog fills.
    t.field("ОргКод", "Текст", "1", "1")
        .field("Орг", "Текст", "1", "1", "ОргКод")
        .field("Чужой", "Текст", "1", "1", "Другое")
        .field("Свободный", "Текст");
    return t.texts;
}

TEST(SettingsFieldEditing, DeleteInALockedDialogFilledFieldAsksAndEmptiesItsCompanionToo) {
    struct Case {
        const char* key;
        int deleteKey;
        Answer answer;
        const char* codeAfter;
        const char* fieldAfter;
    };
    // Both deleting keys ask the same question. Yes on "Орг" also empties "ОргКод", because that
    // is the field directly before it and bears the key it names; No keeps both texts and leaves
    // the window unmarked.
    const Case cases[] = {
        {"Орг", Qt::Key_Delete, Answer::Yes, "", ""},
        {"Орг", Qt::Key_Backspace, Answer::No, "код", "текст"},
        {"Чужой", Qt::Key_Delete, Answer::Yes, "код", ""},  // the field before carries another key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.key).arg(c.deleteKey).toStdString());
        EditingWindow w(dialogFilledTemplate());
        // The lock stops the user's typing, not a write through the pages, so the texts can be put
        // in here. Their mark is cleared before the key is pressed.
        w.pages().setFieldText(w.element("ОргКод"), "код");
        w.pages().setFieldText(w.element(c.key), "текст");
        w.window->setModified(false);
        w.f.prompts.answer = c.answer;
        w.control(c.key)->setFocus();
        EditingWindow::press(c.deleteKey);
        EXPECT_EQ(w.f.prompts.asked,
                  QStringList{"Очистить сведения для печатного и электронного документа в данном поле?"});
        EXPECT_EQ(w.line("ОргКод")->text(), QString(c.codeAfter));
        EXPECT_EQ(w.line(c.key)->text(), QString(c.fieldAfter));
        EXPECT_EQ(w.window->modified(), c.answer == Answer::Yes);
    }
}

TEST(SettingsFieldEditing, OtherKeysInALockedDialogFilledFieldRunTheEditCommand) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        bool runs;
    };
    // Five of these start the command, among them a bare Shift and the cursor keys. Ctrl+C does
    // not, yet Ctrl+Shift+C does.
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, "a", true},
        {Qt::Key_Shift, Qt::ShiftModifier, "", true},
        {Qt::Key_Right, Qt::NoModifier, "", true},
        {Qt::Key_Home, Qt::NoModifier, "", true},
        {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, "", true},
        {Qt::Key_Escape, Qt::NoModifier, "", false},
        {Qt::Key_C, Qt::ControlModifier, "", false},
        {Qt::Key_F5, Qt::NoModifier, "", false},
        {Qt::Key_CapsLock, Qt::NoModifier, "", false},
    };
    EditingWindow w(dialogFilledTemplate());
    int runs = 0;
    // A counter takes the place of the edit command, so each key can be judged by how much the
    // count grows.
    w.editing().setEditCommand([&runs] { ++runs; });
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        // The focus is set anew for each key, because the key before may have moved it or closed
        // the window.
        w.control("Орг")->setFocus();
        QApplication::processEvents();
        const int before = runs;
        EditingWindow::press(c.key, c.modifiers, c.text);
        EXPECT_EQ(runs - before, c.runs ? 1 : 0);
        if (!w.window->isVisible()) {  // Esc closes the window; it is shown again for the rest
            w.window->show();
            // A shown window must also be active before its controls can take the keyboard focus.
            QApplication::setActiveWindow(w.window.get());
        }
    }
    // A locked field that nothing fills by dialog takes no question and no command.
    w.line("Свободный")->setReadOnly(true);
    w.control("Свободный")->setFocus();
    w.f.prompts.asked.clear();
    EditingWindow::press(Qt::Key_Delete);
    EditingWindow::press(Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_TRUE(w.f.prompts.asked.isEmpty());
    // Still the five runs of the table, so neither key in the free field added one.
    EXPECT_EQ(runs, 5);
}

}  // namespace
}  // namespace veredan
