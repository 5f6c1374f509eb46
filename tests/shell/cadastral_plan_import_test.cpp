// A cadastral plan of a territory imported through the real window: two
// parcels (one with a hole), then the block boundary, three zones and a
// subject bound chosen in "Параметры импорта КПТ", every form confirmed.

#include <gtest/gtest.h>

#include <QStatusBar>

#include "editor_fixture.h"
#include "modal_forms.h"
#include "platform/grid_model.h"
#include "platform/settings_store.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

QString ring(int north, int east, int side) {
    QString xml = QStringLiteral("<Spa2:SpatialElement>");
    const int corners[4][2] = {{north, east}, {north, east + side}, {north - side, east + side}, {north - side, east}};
    for (int i = 0; i < 4; ++i) {
        xml += QStringLiteral("<Spa2:SpelementUnit SuNmb=\"%1\"><Spa2:Ordinate X=\"%2\" Y=\"%3\"/></Spa2:SpelementUnit>")
                   .arg(i + 1)
                   .arg(corners[i][0])
                   .arg(corners[i][1]);
    }
    return xml + QStringLiteral("</Spa2:SpatialElement>");
}

QString spatial(const QString& rings) { return QStringLiteral("<EntitySpatial>") + rings + QStringLiteral("</EntitySpatial>"); }

QByteArray planFile() {
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<extract_cadastral_plan_territory xmlns=\"urn://x-artefacts-rosreestr-ru/outgoing/kpt/10.0.1\" "
        "xmlns:Spa2=\"urn://spatial/5\"><CadastralBlocks><CadastralBlock CadastralNumber=\"02:55:010101\"><Parcels>");
    xml += QStringLiteral("<Parcel CadastralNumber=\"02:55:010101:1\">") + spatial(ring(1000, 0, 100) + ring(970, 30, 40)) +
           QStringLiteral("</Parcel>");
    xml += QStringLiteral("<Parcel CadastralNumber=\"02:55:010101:2\">") + spatial(ring(1000, 200, 50)) +
           QStringLiteral("</Parcel></Parcels>");
    xml += QStringLiteral("<SpatialData>") + spatial(ring(2000, 0, 1000)) + QStringLiteral("</SpatialData><Zones>");
    for (int z = 1; z <= 3; ++z) {
        xml += QStringLiteral("<Zone><AccountNumber>02.55.2.%1</AccountNumber>").arg(z) + spatial(ring(1500, z * 100, 20)) +
               QStringLiteral("</Zone>");
    }
    xml += QStringLiteral("</Zones><Bounds><Bound><AccountNumber>02.55.1.1</AccountNumber><Boundaries><Boundary>") +
           spatial(ring(1800, 0, 300)) + QStringLiteral("</Boundary></Boundaries></Bound></Bounds>");
    xml += QStringLiteral("</CadastralBlock></CadastralBlocks></extract_cadastral_plan_territory>");
    return xml.toUtf8();
}

void answerFile(ScriptedPrompts& prompts, const QString& path) { prompts.thenFiles({path}); }

// A window on the drawing's section and the plan's file beside it.
class CadastralPlanImport : public ::testing::Test {
protected:
    void SetUp() override {
        editor.activate();
        writeBytes(path, planFile());
        editor.document->pages().selectTab(editor.tabOf(QStringLiteral("Чертеж")));
    }

    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
    Editor editor{AppContext{home.path(), &settings, &prompts}};
    const QString path = home.file(QStringLiteral("kpt.xml"));
};

TEST_F(CadastralPlanImport, ParcelsThenTheBlockBoundaryZonesAndBoundEachClosedAndDesignated) {
    answerFile(prompts, path);  // the plan objects go into the drawing's one copy without a refusal
    ModalFormConfirmer confirmer;
    editor.window->menuCommands().dispatch(QStringLiteral("ImpXML"));
    editor.window->grab().save(artifactPath(QStringLiteral("cadastral_plan_drawing.png")));
    EXPECT_EQ(confirmer.forms, (QStringList{QStringLiteral("Параметры вставки"), QStringLiteral("Импорт сведений"),
                                            QStringLiteral("Параметры импорта"), QStringLiteral("Параметры импорта КПТ")}));
    const GridModel* points = editor.grid(QStringLiteral("ЧТочки"));
    ASSERT_NE(points, nullptr);
    // Contours: from a first point to the row repeating it.
    QStringList contours;
    int start = -1;
    for (int r = 1; r < points->rows(); ++r) {
        const QString x = points->textMatrix(r, 3), y = points->textMatrix(r, 4);
        if (x.isEmpty()) continue;
        if (start < 0) {
            start = r;
            contours << points->textMatrix(r, 1);
        } else if (x == points->textMatrix(start, 3) && y == points->textMatrix(start, 4)) {
            start = -1;
        }
    }
    EXPECT_LT(start, 0) << "every contour closed";
    EXPECT_EQ(contours, (QStringList{"02:55:010101:1", "02:55:010101:1", "02:55:010101:2", "02:55:010101",
                                     "02.55.2.1", "02.55.2.2", "02.55.2.3", "02.55.1.1"}));
    EXPECT_EQ(editor.window->statusBar()->currentMessage(), QStringLiteral("Импорт успешно завершен."));
    EXPECT_TRUE(prompts.allAnswered());
    for (const auto& message : prompts.messages())
        EXPECT_FALSE(message.text.startsWith(QStringLiteral("Невозможно добавить раздел"))) << message.text.toStdString();
    EXPECT_TRUE(editor.title().contains(QStringLiteral("* - ")));
}

// A plan whose drawing table is filled, its current cell in the first column
// of a low row: clearing the table for the import moves the current cell onto
// the first column of its one row, which is no click on the column's caption,
// so the contour sort (another command's question) is not offered meanwhile.
TEST_F(CadastralPlanImport, ClearingAFilledTableAsksNoQuestionOfAnotherCommand) {
    GridModel* points = editor.grid(QStringLiteral("ЧТочки"));
    ASSERT_NE(points, nullptr);
    const int rows = 7000;
    points->setRows(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        points->setTextMatrix(r, 1, QStringLiteral("ЗУ%1").arg(rows - r));
        points->setTextMatrix(r, 3, QString::number(1000 + r));
        points->setTextMatrix(r, 4, QString::number(2000 + r));
    }
    points->setCurrentCell(rows, 1);
    answerFile(prompts, path);
    prompts.then(Answer::Yes);  // the table is filled: clear it
    ModalFormConfirmer confirmer;
    editor.window->menuCommands().dispatch(QStringLiteral("ImpXML"));
    EXPECT_FALSE(prompts.asked().contains(QStringLiteral("Сортировать контуры по обозначению?")))
        << prompts.asked().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(prompts.allAnswered());
    EXPECT_EQ(editor.window->statusBar()->currentMessage(), QStringLiteral("Импорт успешно завершен."));
    EXPECT_EQ(points->textMatrix(1, 1), QStringLiteral("02:55:010101:1"));
}

}  // namespace
}  // namespace veredan::testing
