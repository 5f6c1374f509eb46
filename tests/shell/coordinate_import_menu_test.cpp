// "Импорт координат..." in the real window: a cell of the drawing's points
// table, the menu item, the real forms confirmed with OK, a CSV file with
// decimal commas, then Ctrl+S.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QStatusBar>

#include "common/program_names.h"
#include "editor_fixture.h"
#include "modal_forms.h"
#include "platform/grid_model.h"
#include "platform/settings_store.h"
#include "platform/text_file.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// A new plan's editor, with a file of points beside it and its points table on «Чертеж» focused, as a user
// starts the import from there.
class CoordinateImportMenu : public ::testing::Test {
protected:
    void SetUp() override { editor.activate(); }
    QString fileOf(const QString& name, const QByteArray& bytes) {
        const QString path = home.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QWidget* focusedPointsTable() {
        editor.document->pages().selectTab(editor.tabOf(QStringLiteral("Чертеж")));
        QWidget* table = editor.control(QStringLiteral("ЧТочки"));
        if (!table) return nullptr;
        QApplication::setActiveWindow(editor.window.get());
        table->setFocus(Qt::MouseFocusReason);
        return table;
    }

    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
    Editor editor{AppContext{home.path(), &settings, &prompts}};
};

TEST_F(CoordinateImportMenu, ACsvWithDecimalCommasThroughTheRealFormsIsSavedWithThePlan) {
    const QString csv = fileOf(QStringLiteral("Участок 5.csv"),
                               "512345,12;1234567,5\r\n512350,5;1234567,5\r\n512350,5;1234572,25\r\n512345,12;1234567,5\r\n");
    QWidget* table = focusedPointsTable();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(editor.window->focusWidget(), table);

    prompts.thenFiles({csv}, 5);
    ModalFormConfirmer confirmer([](QWidget* modal, int form) {
        modal->grab().save(artifactPath(QStringLiteral("coordinate_import_%1.png").arg(form)));
    });
    editor.window->menuCommands().dispatch(QStringLiteral("ImpToch"));
    const QStringList forms = confirmer.forms;

    EXPECT_EQ(forms, (QStringList{QStringLiteral("Параметры вставки"), QStringLiteral("Импорт сведений")}));
    EXPECT_EQ(editor.window->statusBar()->currentMessage(), QStringLiteral("Импортировано точек: 4"));
    EXPECT_TRUE(prompts.allAnswered());
    EXPECT_TRUE(editor.window->isModified());
    EXPECT_TRUE(editor.title().contains(QStringLiteral("* - "))) << editor.title().toStdString();
    GridModel* grid = editor.grid(QStringLiteral("ЧТочки"));
    ASSERT_NE(grid, nullptr);
    QStringList xs;
    for (int r = 1; r < grid->rows(); ++r) xs << grid->textMatrix(r, 3);
    EXPECT_TRUE(xs.contains(QStringLiteral("512350.5"))) << xs.join(' ').toStdString();
    EXPECT_TRUE(editor.window->grab().save(artifactPath(QStringLiteral("coordinate_import_done.png"))));

    Editor::press(editor.window->focusWidget() ? editor.window->focusWidget() : table, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(editor.window->isModified());
    const QString saved = home.file(kPlansFolder) + QStringLiteral("/План 1.vrd");
    const QStringList lines = readTextFile(saved).lines;
    ASSERT_FALSE(lines.isEmpty()) << saved.toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("ЧТочки")).join('\n').contains(QStringLiteral("512350.5")));
    EXPECT_TRUE(lines.filter(QStringLiteral("ЧТочки")).join('\n').contains(QStringLiteral("1234572.25")));

    // A second import is numbered on from the points the table already holds.
    // The confirmer still answers the forms.
    prompts.thenFiles({csv}, 5);
    editor.window->menuCommands().dispatch(QStringLiteral("ImpToch"));
    EXPECT_EQ(editor.window->statusBar()->currentMessage(), QStringLiteral("Импортировано точек: 4"));
    QStringList names;
    for (int r = 1; r < grid->rows(); ++r) names << grid->textMatrix(r, 2);
    EXPECT_TRUE(names.contains(QStringLiteral("н4"))) << names.join(' ').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("н6"))) << names.join(' ').toStdString();
}

// A ring in a text file, read with every form as offered: the closing row
// is the first corner again, under its designation.
TEST_F(CoordinateImportMenu, ARingInATextFileThroughTheRealFormsClosesUnderItsFirstCornersDesignation) {
    // Starts at its north-west corner and runs clockwise: written as read.
    const QString txt = fileOf(QStringLiteral("Участок 5.txt"),
                               "512350 1234560\r\n512350 1234580\r\n512330 1234580\r\n512330 1234560\r\n512350 1234560\r\n");
    ASSERT_NE(focusedPointsTable(), nullptr);

    prompts.thenFiles({txt}, 4);
    ShownFormConfirmer confirmer;
    editor.window->menuCommands().dispatch(QStringLiteral("ImpToch"));

    EXPECT_EQ(confirmer.forms, (QStringList{QStringLiteral("Параметры вставки"), QStringLiteral("Импорт сведений"),
                                            QStringLiteral("Параметры импорта")}));
    EXPECT_EQ(editor.window->statusBar()->currentMessage(), QStringLiteral("Импортировано точек: 5"));
    EXPECT_TRUE(prompts.allAnswered());
    GridModel* grid = editor.grid(QStringLiteral("ЧТочки"));
    ASSERT_NE(grid, nullptr);
    QStringList rows;
    for (int r = 1; r < grid->rows(); ++r) {
        if (grid->textMatrix(r, 3).isEmpty()) continue;
        rows << QStringList{grid->textMatrix(r, 2), grid->textMatrix(r, 3), grid->textMatrix(r, 4)}.join('|');
    }
    EXPECT_EQ(rows, (QStringList{"н1|512350|1234560", "н2|512350|1234580", "н3|512330|1234580", "н4|512330|1234560",
                                 "н1|512350|1234560"}))
        << rows.join(' ').toStdString();
}

}  // namespace
}  // namespace veredan::testing
