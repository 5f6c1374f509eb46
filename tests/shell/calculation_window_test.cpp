// F9 in the real window as a user works: type an L-shaped plot into the
// drawing's points table, then F9 on the area in hectares, on the title
// sheet's area, on the drawing scale and on a permitted-use field; save,
// start again and find every value.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>

#include "editor_fixture.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"
#include "shell/land_use_texts.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// Fixture for driving the real window against a temporary home folder seeded with the shipped
// program files. The tests build their Editor objects as locals from context(), which hands out
// pointers to settings and prompts, so each window is gone before the fixture members it points to
// are destroyed.
class CalculationWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp makes googletest skip the test body, so no calculation runs
        // against a folder with fewer than 12 seeded files.
        ASSERT_GE(seedProgramFolder(home.path(), QStringLiteral(VEREDAN_SHIPPED_DIR)), 12);
        // The shipped drawing templates are read without LibreOffice.
        qputenv("VEREDAN_SOFFICE", QFile::encodeName(home.file("no-soffice")));
    }
    // The variable belongs to the whole process, so it is removed here or it would still apply to
    // tests run later in the same binary.
    void TearDown() override { qunsetenv("VEREDAN_SOFFICE"); }

    // Two editors built from this share the home folder, the settings and the prompts, which is
    // what lets a second window find what the first one saved.
    AppContext context() { return AppContext{home.path(), &settings, &prompts}; }

    // Focuses a field as a click would and presses F9 on it.
    static void calculateOn(Editor& editor, const QString& key) {
        // The key press goes to whatever widget holds the focus after setFocus(), as a real one
        // would; that need not be the field itself if it passes its focus on. The window has to be
        // active for this, since focusWidget() is null while no widget of the application has the
        // focus. A failed ASSERT leaves only this helper, not the calling test.
        QWidget* field = editor.control(key);
        ASSERT_NE(field, nullptr) << key.toStdString();
        field->setFocus(Qt::MouseFocusReason);
        Editor::press(QApplication::focusWidget(), Qt::Key_F9, Qt::NoModifier);
    }
    static QString text(const Editor& editor, const QString& key) {
        return editor.document->pages().fieldText(editor.element(key)).value_or(QStringLiteral("<none>"));
    }
    static QString status(const Editor& editor) { return editor.window->statusBar()->currentMessage(); }

    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
};

TEST_F(CalculationWindow, F9FillsAreasScaleAndLandUseThatSurviveSaving) {
    // X north, Y east: a 200 m square without its 100 m north-east quarter.
    const char* corners[][3] = {{"н1", "0", "0"},     {"н2", "0", "200"},   {"н3", "100", "200"}, {"н4", "100", "100"},
                                {"н5", "200", "100"}, {"н6", "200", "0"},   {"н1", "0", "0"}};
    // The menu action triggered further down has the same index 5, so this is the text it has to
    // put into the field.
    const QString landUse = landUseTexts().at(5);
    // Declared outside the block because the value calculated in the first window is compared with
    // the one read in the second.
    QString scale;
    {
        // The block ends the first editor's life before the second is built, so the values checked
        // at the end come from what was saved, not from a window still open.
        Editor editor(context());
        editor.activate();
        QApplication::setActiveWindow(editor.window.get());
        editor.selectTab(QStringLiteral("Чертеж"));
        GridView& view = *editor.view(QStringLiteral("ЧТочки"));
        QLineEdit& box = *editor.document->pages().overlayTextEditor();
        // Enter in the last cell of the last row adds a row.
        const int lastCol = view.gridModel()->cols() - 1;
        // Six presses give the six extra rows needed for seven corners: the table starts with one
        // row below row 0, so 2 + 6 = 8 rows.
        for (int r = 1; r < 7; ++r) {
            Editor::clickCell(view, r, lastCol);
            Editor::press(&box, Qt::Key_Return, Qt::NoModifier);
        }
        ASSERT_EQ(view.gridModel()->rows(), 8);
        Editor::clickCell(view, 1, 1);
        // The plot name is typed into the first row alone; the later rows of the contour leave
        // column 1 untouched, and still one single figure is expected below.
        Editor::type(&box, QStringLiteral("ЗУ1"));
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 3; ++c) {
                // Corner r goes into row r + 1 because row 0 is not a point row, and its three
                // texts go into columns 2 to 4: point name, X, Y. The fourth corner, н4, thus
                // fills row 4 with "н4", "100", "100".
                Editor::clickCell(view, r + 1, c + 2);
                ASSERT_TRUE(box.isVisible()) << r << "," << c;
                Editor::type(&box, QString::fromUtf8(corners[r][c]));
            }
        // The last text typed has reached the grid although its cell has not been left, so F9 may
        // follow at once.
        ASSERT_EQ(view.gridModel()->textMatrix(7, 4), QStringLiteral("0"));

        calculateOn(editor, QStringLiteral("ОснПлощадьЗемУчВГа"));
        // The full square is 200 x 200 = 40000 square metres and the missing quarter 100 x 100 =
        // 10000, which leaves 30000, or 3.00 ha. The seventh row repeats the first corner to close
        // the contour.
        EXPECT_EQ(text(editor, QStringLiteral("ОснПлощадьЗемУчВГа")), QStringLiteral("3.00"));
        EXPECT_EQ(status(editor), QStringLiteral("Площадь рассчитана: 3.00"));
        ASSERT_EQ(editor.document->plotFigures().size(), 1u);
        // The figure keeps its area in square metres; the conversion to hectares shows in the
        // field's text alone.
        EXPECT_EQ(editor.document->plotFigures().front().area, 30000.0);

        // The drawing scale from the default Excel template ("Отмена" picks it).
        prompts.then(Answer::Cancel);
        calculateOn(editor, QStringLiteral("ЧМасштаб"));
        scale = text(editor, QStringLiteral("ЧМасштаб"));
        // The scale depends on the template, so the test asks for a positive number and then
        // compares the status line and the reopened plan with this same text.
        EXPECT_GT(scale.toInt(), 0) << scale.toStdString();
        EXPECT_EQ(status(editor), QStringLiteral("Масштаб рассчитан: ") + scale);
        EXPECT_TRUE(prompts.allAnswered());
        editor.window->grab().save(artifactPath(QStringLiteral("calculation_drawing_tab.png")));

        editor.selectTab(QStringLiteral("Титульный"));
        calculateOn(editor, QStringLiteral("ОснПлощадьЗемУч"));
        // The title sheet's field gets the same area with its unit appended, unlike the bare
        // number in the drawing's field.
        EXPECT_EQ(text(editor, QStringLiteral("ОснПлощадьЗемУч")), QStringLiteral("3.00 га"));
        EXPECT_TRUE(editor.title().contains(QLatin1Char('*')));

        editor.selectTab(QStringLiteral("Участок"));
        calculateOn(editor, QStringLiteral("ИНФОснВидыРазрИспЗУ"));
        // F9 on this field opens a menu instead of calculating, and the call returns while the
        // menu is still open, so the test can pick from it directly.
        QMenu& menu = *editor.window->landUseMenu();
        ASSERT_TRUE(menu.isVisible());
        menu.actions().at(5)->trigger();
        // Triggering the action from code does not close the menu as a click would, so it is
        // hidden by hand before the test goes on.
        menu.hide();
        EXPECT_TRUE(text(editor, QStringLiteral("ИНФОснВидыРазрИспЗУ")).contains(landUse));
        editor.window->grab().save(artifactPath(QStringLiteral("calculation_land_use.png")));

        prompts.then(Answer::Yes);  // the area is there already: calculate it again
        editor.selectTab(QStringLiteral("Чертеж"));
        calculateOn(editor, QStringLiteral("ОснПлощадьЗемУчВГа"));
        EXPECT_EQ(text(editor, QStringLiteral("ОснПлощадьЗемУчВГа")), QStringLiteral("3.00"));
        EXPECT_TRUE(prompts.allAnswered());

        // Nothing is queued in the prompts here, so saving and closing have to manage without a
        // scripted answer.
        EXPECT_TRUE(editor.saveAndClose());
    }

    Editor again(context());
    again.activate();
    EXPECT_EQ(text(again, QStringLiteral("ОснПлощадьЗемУчВГа")), QStringLiteral("3.00"));
    EXPECT_EQ(text(again, QStringLiteral("ОснПлощадьЗемУч")), QStringLiteral("3.00 га"));
    EXPECT_EQ(text(again, QStringLiteral("ЧМасштаб")), scale);
    EXPECT_TRUE(text(again, QStringLiteral("ИНФОснВидыРазрИспЗУ")).contains(landUse));
    // Row 3, column 3 is the X of corner н3, so the typed points were saved along with the
    // calculated fields.
    EXPECT_EQ(again.grid(QStringLiteral("ЧТочки"))->textMatrix(3, 3), QStringLiteral("100"));
}

TEST_F(CalculationWindow, TypedCoordinatesReadAsShownAndAContourShortOfAVertexGetsNoArea) {
    // A 65 m square typed as a Russian spreadsheet copies grouped numbers.
    const QString nbsp(QChar(0x00A0));
    // Each pair is X, then Y, with non-breaking spaces between the digit groups and a decimal
    // comma. X runs from 654244.75 to 654309.75 and Y from 2204567 to 2204632, 65 m each way; the
    // fifth pair repeats the first to close the contour.
    const QStringList corners[] = {{"654" + nbsp + "244,75", "2" + nbsp + "204" + nbsp + "567,00"},
                                   {"654" + nbsp + "309,75", "2" + nbsp + "204" + nbsp + "567,00"},
                                   {"654" + nbsp + "309,75", "2" + nbsp + "204" + nbsp + "632,00"},
                                   {"654" + nbsp + "244,75", "2" + nbsp + "204" + nbsp + "632,00"},
                                   {"654" + nbsp + "244,75", "2" + nbsp + "204" + nbsp + "567,00"}};
    Editor editor(context());
    editor.activateOn(QStringLiteral("Чертеж"));
    GridView& view = *editor.view(QStringLiteral("ЧТочки"));
    GridModel& grid = *view.gridModel();
    QLineEdit& box = *editor.document->pages().overlayTextEditor();
    const int lastCol = grid.cols() - 1;
    for (int r = 1; r < 5; ++r) {
        Editor::clickCell(view, r, lastCol);
        Editor::press(&box, Qt::Key_Return, Qt::NoModifier);
    }
    ASSERT_EQ(grid.rows(), 6);
    // Replaces a cell's whole text. Selecting everything first makes the typing overwrite what is
    // there, and an empty text has no characters to do that, so Delete clears the selection
    // instead.
    const auto typeInto = [&](int row, int col, const QString& text) {
        Editor::clickCell(view, row, col);
        ASSERT_TRUE(box.isVisible()) << row << "," << col;
        box.selectAll();
        if (text.isEmpty()) Editor::press(&box, Qt::Key_Delete, Qt::NoModifier);
        Editor::type(&box, text);
    };
    for (int r = 0; r < 5; ++r) {
        typeInto(r + 1, 1, QStringLiteral("ЗУ1"));
        typeInto(r + 1, 3, corners[r][0]);
        typeInto(r + 1, 4, corners[r][1]);
    }
    // Clicking another cell moves the editor off the last coordinate typed before F9 is pressed
    // elsewhere.
    Editor::clickCell(view, 1, 1);
    calculateOn(editor, QStringLiteral("ОснПлощадьЗемУчВГа"));
    // 65 x 65 = 4225 square metres, or 0.4225 ha, shown with two decimals.
    EXPECT_EQ(text(editor, QStringLiteral("ОснПлощадьЗемУчВГа")), QStringLiteral("0.42"));
    // An invalid QColor means that the cell has no text colour of its own, so a grouped number
    // with a comma is not marked as wrong.
    EXPECT_EQ(grid.cellForeColor(1, 3), QColor());

    // Texts that are no coordinate stay as typed, are marked, and F9 leaves the area.
    for (const QString& wrong : {QStringLiteral("654з18,22"), QStringLiteral("1e5"), QStringLiteral("12345678901234567890"),
                                 QStringLiteral("12,3,4"), QString()}) {
        SCOPED_TRACE(wrong.toStdString());
        // The same cell is overwritten in each round, so one bad X at a time spoils an otherwise
        // good contour.
        typeInto(3, 3, wrong);
        Editor::clickCell(view, 1, 1);
        EXPECT_EQ(grid.textMatrix(3, 3), wrong);
        // An empty cell has no text to colour, so the red mark is checked for typed texts alone.
        if (!wrong.isEmpty()) {
            EXPECT_EQ(grid.cellForeColor(3, 3), QColor(Qt::red));
        }
        prompts.then(Answer::Yes).then(Answer::Ok);  // calculate again; the rows named
        calculateOn(editor, QStringLiteral("ОснПлощадьЗемУчВГа"));
        // The area from the valid square stays: a contour with an unreadable vertex is not
        // calculated from the remaining four points.
        EXPECT_EQ(text(editor, QStringLiteral("ОснПлощадьЗемУчВГа")), QStringLiteral("0.42"));
        EXPECT_EQ(status(editor),
                  QStringLiteral("Площадь не рассчитана: координата пуста или не является числом (строка 3)."));
        // Both answers were used up, so each round did ask about the existing area and then showed
        // its message.
        EXPECT_TRUE(prompts.allAnswered());
    }
    editor.window->grab().save(artifactPath(QStringLiteral("calculation_wrong_coordinate.png")));
}

}  // namespace
}  // namespace veredan::testing
