// "Импорт координат..." of a MapInfo interchange file and of a DXF file in
// the real window: the real forms answered by their OK buttons, then Ctrl+S
// and the rows in the saved plan.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "common/cyrillic_codepages.h"
#include "common/program_names.h"
#include "drawing/point_writer.h"
#include "editor_fixture.h"
#include "platform/grid_model.h"
#include "platform/settings_store.h"
#include "platform/text_file.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// Drives a vector file import through the editor's window and compares what the points table shows
// with what the plan file holds. Each test writes its input into a temporary home, queues the
// answer to the file prompt, and dispatches the import command while a timer presses OK on the
// forms that come up. The form titles, the status line and the table columns are then checked, and
// last the table's text as Ctrl+S wrote it. The input files must exist before the import starts,
// and the columns are read before the save.
struct VectorImport {
    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
    // Holds pointers to the members above, so it stays declared after them: they are built before
    // the editor and destroyed after it.
    Editor editor{AppContext{home.path(), &settings, &prompts}};
    QStringList forms;

    // The local QFile closes on return, so the bytes are on disk before the import reads the path.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = home.file(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return path;
    }

    // Runs the menu item on the drawing's points table; every form is
    // answered by OK, the MapInfo columns set first to designation 1,
    // contour 2, note 3.
    void import(const QString& path, int filterIndex, const QString& screenshot) {
        editor.activate();
        editor.document->pages().selectTab(editor.tabOf(QStringLiteral("Чертеж")));
        QWidget* table = editor.control(QStringLiteral("ЧТочки"));
        // A fatal assertion returns from this helper alone; the calling test goes on to its own
        // checks.
        ASSERT_NE(table, nullptr);
        QApplication::setActiveWindow(editor.window.get());
        table->setFocus(Qt::MouseFocusReason);
        prompts.thenFiles({path}, filterIndex);
        QTimer timer;
        // Modal forms run their event loop inside dispatch() below, so the clicks have to come
        // from a timer. A tick that finds no modal window, or one without an OKButton, leaves the
        // work to a later tick.
        QObject::connect(&timer, &QTimer::timeout, [this, &screenshot] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            auto* ok = modal->findChild<QPushButton*>(QStringLiteral("OKButton"));
            if (!ok) return;
            forms.append(modal->windowTitle());
            // The designation's choice is left as the form shows it; contour and note are set
            // here. The picture is taken before the click, while the form is still up with these
            // choices.
            if (auto* contours = modal->findChild<QComboBox*>(QStringLiteral("Combo2"))) {
                contours->setCurrentIndex(2);
                modal->findChild<QComboBox*>(QStringLiteral("Combo3"))->setCurrentIndex(3);
                modal->grab().save(artifactPath(screenshot));
            }
            ok->click();
        });
        timer.start(20);
        editor.window->menuCommands().dispatch(QStringLiteral("ImpToch"));
        timer.stop();
    }

    // Row 0 is skipped, so index i of the list is grid row i + 1. A missing grid gives an empty
    // list.
    QStringList column(int c) {
        GridModel* grid = editor.grid(QStringLiteral("ЧТочки"));
        QStringList cells;
        for (int r = 1; grid && r < grid->rows(); ++r) cells << grid->textMatrix(r, c);
        return cells;
    }

    // The plan's points table as saved by Ctrl+S.
    QString savedPoints() {
        Editor::press(editor.window->focusWidget(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(editor.window->isModified());
        // Keeps just the lines naming the points table, so a value found elsewhere in the plan
        // can't satisfy a check.
        const QStringList lines = readTextFile(home.file(kPlansFolder) + QStringLiteral("/План 1.vrd")).lines;
        return lines.filter(QStringLiteral("ЧТочки")).join('\n');
    }
};

TEST(VectorImportMenu, AnInterchangeFileWithItsDataFileIsSavedWithThePlan) {
    VectorImport run;
    // Two regions, the first with a hole; a text object between them; a
    // point object on a vertex of the first; a note holding a comma.
    const QByteArray mif = "Version 300\nCharset \"WindowsCyrillic\"\nDelimiter \",\"\nCoordSys NonEarth Units \"m\"\n"
                           "Columns 3\n  Номер Char(5)\n  Участок Char(10)\n  Примечание Char(40)\nData\n\n"
                           "Region 2\n  5\n100 200\n100 210\n110 210\n110 200\n100 200\n"
                           "  5\n102 202\n104 202\n104 204\n102 204\n102 202\n    Pen (1,2,0)\n"
                           "Text\n    \"Подпись\"\n    0 0 1 1\n"
                           "Region 1\n  4\n300 400\n300 410\n310 400\n300 400\n"
                           "Point 110 210\n    Symbol (35,0,12)\n";
    // One row per object, in the objects' order. The blank second row belongs to the text object
    // and keeps the third on the second region and the fourth on the point.
    const QString mid = QStringLiteral("1,\"ЗУ1\",\"участок, первый\"\n0,\"\",\"\"\n2,\"ЗУ2\",\"второй\"\n"
                                       "\"15\",\"\",\"угол, столб\"\n");
    const QString path = run.file(QStringLiteral("X.mif"), encodeWindows1251(QString::fromUtf8(mif)).bytes);
    // The extension's case differs from the .mif on purpose of the check: the data file must be
    // found all the same.
    run.file(QStringLiteral("X.MID"), encodeWindows1251(mid).bytes);
    run.import(path, 7, QStringLiteral("mif_import_columns.png"));

    EXPECT_EQ(run.forms, (QStringList{QStringLiteral("Параметры вставки"), QStringLiteral("Импорт сведений"),
                                      QStringLiteral("Параметры импорта из MapInfo")}));
    // The rings' points as listed, closing ones included: 5 + 5 + 4 = 14. The point object adds
    // none.
    EXPECT_EQ(run.editor.window->statusBar()->currentMessage(), QStringLiteral("Импортировано точек: 14"));
    EXPECT_TRUE(run.prompts.allAnswered());
    const QStringList parcels = run.column(point_table::kParcel);
    EXPECT_EQ(parcels.filter(QStringLiteral("ЗУ1")).size(), 10) << parcels.join(' ').toStdString();
    EXPECT_EQ(parcels.filter(QStringLiteral("ЗУ2")).size(), 4) << parcels.join(' ').toStdString();
    // The vertex the point object lies on took its designation and note.
    const QStringList notes = run.column(point_table::kNote);
    const qsizetype vertex = run.column(point_table::kPointName).indexOf(QStringLiteral("15"));
    ASSERT_GE(vertex, 0);
    // The file's pair "110 210" lands swapped: the second number is the table's X, the first its
    // Y.
    EXPECT_EQ(run.column(point_table::kX)[vertex], QStringLiteral("210"));
    EXPECT_EQ(run.column(point_table::kY)[vertex], QStringLiteral("110"));
    // The region's own note comes first, then the point's, joined by "; ".
    EXPECT_EQ(notes[vertex], QStringLiteral("участок, первый; угол, столб"));
    EXPECT_EQ(notes.filter(QStringLiteral("второй")).size(), 4);
    EXPECT_TRUE(run.editor.window->grab().save(artifactPath(QStringLiteral("mif_import_done.png"))));

    const QString saved = run.savedPoints();
    EXPECT_TRUE(saved.contains(QStringLiteral("угол, столб"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("ЗУ2")));
    EXPECT_TRUE(saved.contains(QStringLiteral("410")));
}

TEST(VectorImportMenu, ADxfWithPolylinesIsSavedWithThePlan) {
    VectorImport run;
    // The block's POINT at 9, 9 lies outside ENTITIES and must not reach the table.
    QByteArray dxf = "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1009\r\n  0\r\nENDSEC\r\n"
                     "  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n  0\r\nBLOCK\r\n  2\r\nB1\r\n  0\r\nPOINT\r\n 10\r\n9\r\n 20\r\n9\r\n"
                     "  0\r\nENDBLK\r\n  0\r\nENDSEC\r\n  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
    // The zero 10/20 pair on the POLYLINE itself is not a vertex; the flags go into group 70,
    // where 1 means closed.
    const auto polyline = [&dxf](const char* flags, std::initializer_list<std::pair<const char*, const char*>> vertices) {
        dxf += QByteArray("  0\r\nPOLYLINE\r\n  8\r\n0\r\n 66\r\n1\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n 70\r\n") + flags + "\r\n";
        for (const auto& [x, y] : vertices) {
            dxf += QByteArray("  0\r\nVERTEX\r\n  8\r\n0\r\n 10\r\n") + x + "\r\n 20\r\n" + y + "\r\n 30\r\n0.0\r\n";
        }
        dxf += "  0\r\nSEQEND\r\n  8\r\n0\r\n";
    };
    polyline("     1", {{"1000.0", "5000.0"}, {"1000.0", "5010.0"}, {"1010.0", "5000.0"}});
    polyline("     0", {{"2000.0", "6000.0"}, {"2010.0", "6000.0"}});
    dxf += "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    run.import(run.file(QStringLiteral("чертеж.dxf"), dxf), 6, {});

    EXPECT_EQ(run.forms, (QStringList{QStringLiteral("Параметры вставки"), QStringLiteral("Импорт сведений")}));
    // Counts the vertices, 3 + 2 = 5, though the table gains six rows with the triangle's closing
    // one.
    EXPECT_EQ(run.editor.window->statusBar()->currentMessage(), QStringLiteral("Импортировано точек: 5"));
    const QStringList parcels = run.column(point_table::kParcel);
    // The closed triangle gets its closing row, the open polyline none.
    EXPECT_EQ(parcels.filter(QStringLiteral("(1)")).size(), 4) << parcels.join(' ').toStdString();
    EXPECT_EQ(parcels.filter(QStringLiteral("(2)")).size(), 2) << parcels.join(' ').toStdString();
    // Compares whole cells, so a 9 inside a longer number would not count.
    EXPECT_FALSE(run.column(point_table::kX).contains(QStringLiteral("9")));
    const QString saved = run.savedPoints();
    EXPECT_TRUE(saved.contains(QStringLiteral("5010"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("(2)")));
}

}  // namespace
}  // namespace veredan::testing
