// The settings window's own rules where it used to differ from what its user
// sees: a list locked by the person box takes no choice and is no value of
// the request, the line width typed there is the program's, Insert and
// Delete take their modifiers over a grid, and an impossible date is refused.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QStatusBar>

#include "settings_editing_fixture.h"
#include "settings_window/request/request_page.h"

namespace veredan {
namespace {

using testing::EditingWindow;
using testing::TemplateTexts;

TEST(SettingsUntouchedEditing, AListLockedByThePersonBoxTakesNoChoiceAndIsNoValueOfTheRequest) {
    const QString delivery = QStringLiteral("Requests_GZK_Realty/Kind_Delivery");
    const QString organisation = QStringLiteral("Requests_GZK_Realty/Organization_RR/Code_RR");
    TemplateTexts t;
    t.field(kKindPersonalKey, "ГалочкаНет")
        .field(delivery, "Комбо", "1", "", "dДоставка")
        .field(organisation, "Комбо", "1", "", "dДоставка")
        .entry("dДоставка", "1", "почтой")
        .entry("dДоставка", "2", "лично");
    EditingWindow w(t.texts);
    auto* box = qobject_cast<QCheckBox*>(w.control(kKindPersonalKey));
    ASSERT_NE(box, nullptr);
    // The box starts unchecked, so the first click must lead to true and the second back to false.
    // The assertion below stops the test if that order no longer fits the starting state.
    for (const bool person : {true, false}) {
        // click() called from code does not move the focus as a mouse press would, so the focus is
        // set first.
        box->setFocus(Qt::MouseFocusReason);
        box->click();
        ASSERT_EQ(box->isChecked(), person);
        const struct {
            const QString& key;
            bool editable;
        } lists[] = {{delivery, !person}, {organisation, person}};
        for (const auto& list : lists) {
            SCOPED_TRACE(list.key.toStdString() + (person ? ", person" : ", organisation"));
            auto* combo = qobject_cast<QComboBox*>(w.control(list.key));
            ASSERT_NE(combo, nullptr);
            EXPECT_EQ(combo->isEnabled(), list.editable) << "a locked list cannot be opened or typed into";
            // The lock seen by the request code has to agree with the widget's enabled state, or a
            // greyed list could still supply a value.
            EXPECT_EQ(isControlLocked(w.pages(), w.element(list.key)), !list.editable);
        }
    }
}

// Entering column 3, Линия, brings up the picture list overlayImageCombo(2); columns А and Б are
// edited as text.
SettingsTemplateTexts gridTemplate() {
    TemplateTexts t;
    t.field("Т", "Таблица", "4").column("Т", "А", "0").column("Т", "Б", "0").column("Т", "Линия", "2");
    return t.texts;
}

// A selected block turns Delete into clearing its cells, whichever of the listed modifiers is
// held; without a block, Shift+Delete asks about the row. The last case is the exception, where
// the focused text box handles the key itself. A new window per case keeps selection and focus
// from carrying over.
TEST(SettingsUntouchedEditing, InsertAndDeleteTakeTheirModifiersOverTheGrid) {
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool block;
        bool editor;  // the cell's text box has the focus, not the grid
        const char* question;  // the start of the question asked; "" for none
    } cases[] = {
        {Qt::Key_Delete, Qt::ShiftModifier, false, false, "Удалить одну строку"},
        {Qt::Key_Delete, Qt::ShiftModifier, true, false, "Очистить выделенные ячейки?"},
        {Qt::Key_Delete, Qt::ControlModifier, true, false, "Очистить выделенные ячейки?"},
        {Qt::Key_Delete, Qt::AltModifier, true, true, "Очистить выделенные ячейки?"},
        {Qt::Key_Insert, Qt::AltModifier, false, true, "Вставить одну строку"},
        {Qt::Key_Delete, Qt::ControlModifier, false, true, ""},  // the text box's own word delete
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.key << " " << c.modifiers << " block " << c.block);
        EditingWindow w(gridTemplate());
        GridModel& grid = *w.grid("Т");
        grid.setRows(3);
        grid.setTextMatrix(1, 1, "а");
        grid.setTextMatrix(2, 2, "б");
        if (c.block) w.selectBlock("Т", 1, 1, 2, 2);
        else w.enterCell("Т", 1, 1);
        // Focus is set last, after the cell or block is chosen, because it decides whether the
        // grid or the text box receives the key.
        if (!c.editor) w.view("Т")->setFocus(Qt::OtherFocusReason);
        else w.pages().overlayTextEditor()->setFocus(Qt::OtherFocusReason);
        // The answer must be waiting before the key is pressed, since the question comes up while
        // the key is being handled.
        w.f.prompts.answers = {Answer::Cancel};
        EditingWindow::press(c.key, c.modifiers);
        if (QString(c.question).isEmpty()) {
            EXPECT_TRUE(w.f.prompts.asked.isEmpty()) << w.f.prompts.asked.join(" | ").toStdString();
            EXPECT_EQ(grid.textMatrix(1, 1), "") << "the text box deleted its selected text itself";
        } else {
            ASSERT_EQ(w.f.prompts.asked.size(), 1) << w.f.prompts.asked.join(" | ").toStdString();
            EXPECT_TRUE(w.f.prompts.asked[0].startsWith(c.question)) << w.f.prompts.asked[0].toStdString();
            EXPECT_EQ(grid.textMatrix(1, 1), "а") << "cancelled: nothing changed";
        }
    }
}

TEST(SettingsUntouchedEditing, TheLineWidthTypedHereIsTheProgramsAndAnUntouchedStyleCellStaysEmpty) {
    QString programWidth = QStringLiteral("0,5");
    // The window gets a pointer to programWidth and writes the typed width back through it, so the
    // string has to outlive the window.
    EditingWindow w(gridTemplate(), {900, 700}, &programWidth);
    w.grid("Т")->setRows(3);
    w.enterCell("Т", 1, 3);
    QComboBox* picker = w.pages().overlayImageCombo(2);
    ASSERT_TRUE(picker->isVisible());
    w.f.prompts.inputs = {QString("0,3")};
    picker->setCurrentIndex(picker->count() - 1);
    // The handler is called directly because an index set from code does not emit the signal
    // QComboBox sends for a user's choice. The last list entry, selected above, is the one that
    // asks for a width.
    w.editing().cellEditing().ICm1_Click(2);
    EXPECT_TRUE(w.f.prompts.asked.last().endsWith("[0,5]")) << "the program's width is offered";
    EXPECT_EQ(programWidth, QStringLiteral("0,3")) << "and the answer is kept for the program";
    EXPECT_EQ(w.grid("Т")->textMatrix(1, 3), QStringLiteral("0,3"));

    // Passing through an empty style cell writes nothing into it.
    w.enterCell("Т", 2, 3);
    // Leaving the cell is when an editor could write its shown choice back. The picker was just
    // used for row 1, and that choice must not land in row 2.
    w.enterCell("Т", 2, 1);
    EXPECT_EQ(w.grid("Т")->textMatrix(2, 3), QString());
}

TEST(SettingsUntouchedEditing, AnImpossibleTextDateIsRefusedAndTheFieldKeepsItsValue) {
    TemplateTexts t;
    t.field("Дата", "ТекстДата").field("Логин", "Текст");
    EditingWindow w(t.texts);
    QLineEdit* date = w.line("Дата");
    ASSERT_NE(date, nullptr);
    // The cases share one window and depend on their order: both refused dates fall back to
    // 05.03.2026, accepted by the first case. 2024 is a leap year and 2025 is not, so 29.02 passes
    // in one and fails in the other. Text that is no date at all is let through.
    const struct {
        const char* typed;
        const char* kept;
        bool refused;
    } cases[] = {{"05.03.2026", "05.03.2026", false},
                 {"31.02.2026", "05.03.2026", true},
                 {"29.02.2025", "05.03.2026", true},
                 {"29.02.2024", "29.02.2024", false},
                 {"не указана", "не указана", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        date->setFocus(Qt::MouseFocusReason);
        date->selectAll();
        EditingWindow::type(QString::fromUtf8(c.typed));
        w.f.prompts.asked.clear();
        // Moving to the other field triggers the check, which is why the template has a second
        // field.
        w.line("Логин")->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(date->text(), QString::fromUtf8(c.kept));
        EXPECT_EQ(w.f.prompts.asked.size(), c.refused ? 1 : 0);
        if (c.refused) {
            EXPECT_TRUE(w.f.prompts.asked[0].contains(c.typed)) << w.f.prompts.asked[0].toStdString();
        }
    }
}

}  // namespace
}  // namespace veredan
