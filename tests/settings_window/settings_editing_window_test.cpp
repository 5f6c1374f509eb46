/*
 * Drives a shown settings window as a user would, with key events, cell clicks and an open
 * drop-down list, and checks the texts, the focus, the title and what is stored. EditingWindow
 * clears the modified mark once the window is up, so a " *" in the title comes from the steps of
 * the test. Each test also saves a picture for a person to look at.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QPainter>

#include "settings_editing_fixture.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::artifactPath;
using testing::EditingWindow;
using testing::TemplateTexts;

// Tab as the user presses it: the focus moves on and the field is left.
void pressTab() { EditingWindow::press(Qt::Key_Tab, Qt::NoModifier, "\t"); }

// Leaving the login field trims it, while the password keeps its outer spaces, since they may be
// part of it. Both rules are checked in the fields and again in the saved texts.
TEST(SettingsEditingWindow, ANewUserTypesALoginAndAPasswordAndOkStoresThemAsMeant) {
    EditingWindow w(SettingsTemplateTexts::builtin(), {700, 480});
    QLineEdit* login = w.line("МПЛогин");
    QLineEdit* password = w.line("МППароль");
    ASSERT_TRUE(login && password);
    EXPECT_EQ(w.title(), "Настройки");

    login->setFocus(Qt::MouseFocusReason);
    // Typing replaces the selection, so a text already loaded into the field does not mix with the
    // new one.
    login->selectAll();
    EditingWindow::type("  иванов  ");
    EXPECT_EQ(w.title(), "Настройки *");
    pressTab();
    EXPECT_EQ(login->text(), "иванов");
    EXPECT_EQ(QApplication::focusWidget(), password);

    password->selectAll();
    EditingWindow::type("  секрет  ");
    // The field has to be left before its text is checked, because trimming happens on leaving.
    pressTab();
    EXPECT_EQ(password->text(), "  секрет  ");

    w.window->grab().save(artifactPath("settings_typed_login.png"));
    w.window->okButton()->click();
    ASSERT_EQ(w.f.storage.saves.size(), 1);
    const QStringList saved = w.f.storage.saves.first();
    EXPECT_TRUE(saved.contains("иванов"));
    EXPECT_TRUE(saved.contains("  секрет  "));
    // A successful save takes the modified mark off the title again.
    EXPECT_EQ(w.title(), "Настройки");
}

TEST(SettingsEditingWindow, AColourPickerOpensOverItsCellAndItsChoiceColoursTheCell) {
    TemplateTexts t;
    t.field("МПЛогин", "Текст")
        .field("Цвета", "Таблица", "5")
        .column("Цвета", "Название", "0", "40")
        .column("Цвета", "Цвет", "3", "30")
        .column("Цвета", "Символ", "1", "30");
    EditingWindow w(t.texts, {700, 480});
    GridModel& grid = *w.grid("Цвета");
    // One header row and two data rows; the second data row is there so that the test can later
    // move out of the edited cell.
    grid.setRows(3);
    // Widths from the window's table settings are not applied here: give the columns room to read.
    for (int col = 1; col <= 3; ++col) grid.setColWidth(col, 2400);
    grid.setTextMatrix(1, 1, "Граница");
    grid.setTextMatrix(1, 2, "красный");
    w.enterCell("Цвета", 1, 2);
    QComboBox* colours = w.pages().overlayImageCombo(3);
    ASSERT_TRUE(colours->isVisible());
    // The picker lies over the cell.
    const QRect cell = w.view("Цвета")->cellRect(1, 2);
    // The cell and the picker have different parents, so both corners are mapped to the window
    // before they are compared.
    const QPoint cellTopLeft = w.view("Цвета")->mapTo(w.window.get(), cell.topLeft());
    EXPECT_EQ(colours->mapTo(w.window.get(), QPoint(0, 0)), cellTopLeft);
    EXPECT_EQ(colours->currentText(), "красный");

    colours->showPopup();
    QApplication::processEvents();
    QWidget* popup = colours->view()->window();
    ASSERT_TRUE(popup->isVisible());
    // One picture: the window with the open list drawn where it lies on screen.
    QPixmap shot = w.window->grab();
    {
        // The list is a window of its own and is missing from the grab, so it is drawn in at its
        // place on screen. The inner block ends the painter before the picture is saved.
        QPainter painter(&shot);
        painter.drawPixmap(w.window->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
    }
    EXPECT_TRUE(shot.save(artifactPath("settings_overlay.png")));

    const int green = colours->findText("зеленый");
    ASSERT_GE(green, 0);
    colours->setCurrentIndex(green);
    colours->hidePopup();
    // Entering another cell closes the picker's edit, and only then is the grid expected to hold
    // the chosen colour.
    w.enterCell("Цвета", 2, 1);
    EXPECT_EQ(grid.textMatrix(1, 2), "зеленый");
    EXPECT_EQ(w.title(), "Настройки *");
}

}  // namespace
}  // namespace veredan
