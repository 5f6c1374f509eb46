// Object files and office tables through "Импорт координат..." in the real
// window: the parcel chosen in the real dialog, a workbook read with the
// dialog's defaults, then Ctrl+S.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QStatusBar>

#include "common/cyrillic_codepages.h"
#include "common/program_names.h"
#include "editor_fixture.h"
#include "modal_forms.h"
#include "import/coordinates/office_table_fixtures.h"
#include "platform/grid_model.h"
#include "platform/settings_store.h"
#include "platform/text_file.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// A failed ASSERT leaves just this helper, not the test that called it. The QFile closes as it
// goes out of scope, so the bytes are on disk before an import opens the path.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(OfficeCoordinateImportWindow, AParcelOfAnObjectFileAndAWorkbookAreSavedWithThePlan) {
    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
    Editor editor(AppContext{home.path(), &settings, &prompts});
    editor.activate();
    const QString kmb = home.file(QStringLiteral("Объекты.kmb"));
    // Three parcels, with the second field of each point line naming its parcel: one point in
    // parcel 1, three in parcel 2, one in parcel 3. The first point of parcel 2 has a quoted comma
    // number, "512,25", beside a plain 318.5; the grid must show them as 512.25 and 318.5.
    writeFile(kmb, encodeWindows1251(QStringList{"ВЕРЕДАН", "ОБРАТНАЯ", "\"УЧ\",1", "Участок первый",
                                                 "\"ТЧ\",1,,1,1,,а1", "\"УЧ\",2", "Участок второй",
                                                 "\"ТЧ\",2,,\"512,25\",318.5,,б1", "\"ТЧ\",2,,600,400,,б2",
                                                 "\"ТЧ\",2,,700,300,,б3", "\"УЧ\",3", "Участок третий",
                                                 "\"ТЧ\",3,,3,3,,в1"}
                                         .join("\r\n"))
                        .bytes);
    const QString xlsx = home.file(QStringLiteral("Книга.xlsx"));
    writeFile(xlsx, xlsxWith({xlsxRows({{4, "к1", "1000.5", "2000"}, {5, "к2", "1001", "2001.75"}})}, 0));

    // The table's page is shown first, because a control of a hidden page cannot hold the focus
    // that the import below asserts.
    editor.document->pages().selectTab(editor.tabOf(QStringLiteral("Чертеж")));
    QWidget* table = editor.control(QStringLiteral("ЧТочки"));
    ASSERT_NE(table, nullptr);
    QApplication::setActiveWindow(editor.window.get());

    QStringList forms;
    // Runs for the modal forms of both imports. Index 1 picks the second parcel, the one with
    // three points; a form without that combo box is left at its defaults. The picture's name
    // depends on whether the combo box was found.
    const auto onForm = [](QWidget* modal, int) {
        auto* parcels = modal->findChild<QComboBox*>(QStringLiteral("Cm1"));
        if (parcels) parcels->setCurrentIndex(1);
        if (modal->objectName() == QStringLiteral("frmEx")) {
            modal->grab().save(artifactPath(parcels ? QStringLiteral("office_import_parcel.png")
                                                    : QStringLiteral("office_import_table.png")));
        }
    };
    // The file answer is queued and the confirmer is alive before the command is dispatched, since
    // the modal forms open inside that call. The form titles are copied out because the confirmer
    // ends with the lambda.
    const auto import = [&](const QString& path, int filter) {
        table->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(editor.window->focusWidget(), table);
        prompts.thenFiles({path}, filter);
        ModalFormConfirmer confirmer(onForm);
        editor.window->menuCommands().dispatch(QStringLiteral("ImpToch"));
        forms = confirmer.forms;
    };

    import(kmb, 1);
    EXPECT_EQ(forms, (QStringList{"Параметры вставки", "Импорт сведений", "Импорт из \"Вередан\""}));
    // Three is the count of parcel 2 alone; parcel 1 or 3 would give one, and the whole file five.
    EXPECT_EQ(editor.window->statusBar()->currentMessage(), QStringLiteral("Импортировано точек: 3"));
    import(xlsx, 2);
    EXPECT_EQ(forms, (QStringList{"Параметры вставки", "Импорт сведений", "Импорт из Microsoft Excel"}));
    EXPECT_EQ(editor.window->statusBar()->currentMessage(), QStringLiteral("Импортировано точек: 2"));
    EXPECT_TRUE(prompts.allAnswered());

    GridModel* grid = editor.grid(QStringLiteral("ЧТочки"));
    ASSERT_NE(grid, nullptr);
    QStringList rows;
    // Row 0 is skipped, and so are rows without a name in column 2. The rest become text such as
    // "б1 512.25 318.5".
    for (int r = 1; r < grid->rows(); ++r) {
        if (!grid->textMatrix(r, 2).isEmpty()) rows << grid->textMatrix(r, 2) + ' ' + grid->textMatrix(r, 3) + ' ' + grid->textMatrix(r, 4);
    }
    // The points of both files are expected together, so the second import must not replace those
    // of the first.
    for (const char* expected : {"б1 512.25 318.5", "б2 600 400", "б3 700 300", "к1 1000.5 2000", "к2 1001 2001.75"}) {
        EXPECT_TRUE(rows.contains(QString::fromUtf8(expected))) << expected << " in " << rows.join(", ").toStdString();
    }
    // The rows are joined so that the name of parcel 1's point would be found anywhere within a
    // row's text.
    EXPECT_FALSE(rows.join(' ').contains(QStringLiteral("а1")));
    EXPECT_TRUE(editor.window->grab().save(artifactPath(QStringLiteral("office_import_done.png"))));

    // The key goes to the focused control, as a real Ctrl+S would, or to the table when nothing
    // has the focus.
    Editor::press(editor.window->focusWidget() ? editor.window->focusWidget() : table, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(editor.window->isModified());
    // The saved plan is read back from disk, and a name and a coordinate of each import must stand
    // in the lines that mention the table.
    const QStringList lines = readTextFile(home.file(kPlansFolder) + QStringLiteral("/План 1.vrd")).lines;
    const QString saved = lines.filter(QStringLiteral("ЧТочки")).join('\n');
    for (const char* expected : {"б2", "512.25", "к2", "2001.75"}) {
        EXPECT_TRUE(saved.contains(QString::fromUtf8(expected))) << expected;
    }
}

}  // namespace
}  // namespace veredan::testing
