// The menu item "Импорт сведений из XML-файла..." on the real window: the
// command, the first-generation driver and the real dialogs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>

#include "document/document_pages.h"
#include "modal_forms.h"
#include "platform/grid_model.h"
#include "shell/cadastral_import_menu.h"
#include "shell/main_window.h"
#include "shell/open_document.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"
#include "platform/settings_store.h"

namespace veredan::testing {
namespace {

// g++ 12 wrongly warns that the variant reply may be used uninitialised in scripted answers.
#if !defined(__clang__)  // clang knows no such warning
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
void answerFileAndOk(ScriptedPrompts& prompts, const QString& path, bool withOk) {
    prompts.thenFiles({path});
    if (withOk) prompts.then(Answer::Ok);
}
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

const QByteArray kFile =
    "<Region_Cadastr><eDocument Version=\"07\"/><Parcels>"
    "<Parcel CadastralNumber=\"50:01:01\"><Entity_Spatial><Spatial_Element>"
    "<Spelement_Unit Su_Nmb=\"1\"><Ordinate X=\"100\" Y=\"200\"/></Spelement_Unit>"
    "<Spelement_Unit Su_Nmb=\"2\"><Ordinate X=\"110\" Y=\"200\"/></Spelement_Unit>"
    "<Spelement_Unit Su_Nmb=\"3\"><Ordinate X=\"110\" Y=\"210\"/></Spelement_Unit>"
    "</Spatial_Element></Entity_Spatial></Parcel>"
    "<Parcel CadastralNumber=\"50:01:02\"><Entity_Spatial/></Parcel>"
    "</Parcels></Region_Cadastr>";

struct CadastralMenuTest : ::testing::Test {
    void SetUp() override {
        window = std::make_unique<MainWindow>(AppContext{home.path(), &settings, &prompts});
        document = attachOpenDocument(*window);
        window->load();
        window->resize(1100, 800);
        window->show();
        path = home.file(QStringLiteral("plan.xml"));
        writeBytes(path, kFile);
    }
    void selectTab(const QString& key) {
        DocumentPages& pages = document->pages();
        for (int i = 0; i < pages.tabStrip()->count(); ++i) {
            pages.selectTab(i);
            if (pages.selectedTabKey() == key) return;
        }
    }
    QString status() const { return window->statusBar()->currentMessage(); }

    // Runs the menu item and answers every form of the import with OK as the
    // user would, saving a picture of each; the forms' titles in order.
    QStringList importWithOkOnEveryForm(const QString& pictureName) {
        ModalFormConfirmer confirmer([&pictureName](QWidget* form, int number) {
            form->grab().save(artifactPath(pictureName.arg(number)));
        });
        window->menuCommands().dispatch(QStringLiteral("ImpXML"));
        return confirmer.forms;
    }

    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> window;
    OpenDocument* document = nullptr;
    QString path;
};

TEST_F(CadastralMenuTest, RefusedOnTheSettingsTab) {
    selectTab(QStringLiteral("Настройки"));
    answerFileAndOk(prompts, path, true);
    window->menuCommands().dispatch(QStringLiteral("ImpXML"));
    EXPECT_TRUE(prompts.allAnswered());
    ASSERT_FALSE(prompts.messages().empty());
    EXPECT_TRUE(prompts.messages().back().text.startsWith(QStringLiteral("В данный раздел")));
    EXPECT_EQ(status(), QStringLiteral("Импорт не выполнен."));
    EXPECT_FALSE(window->isModified());
}

// Every form of the import is answered with OK as the user would: the
// insertion options, the default styles and the parcel choice.
TEST_F(CadastralMenuTest, ThroughTheRealDialogsIntoTheDrawing) {
    selectTab(QStringLiteral("Чертеж"));
    answerFileAndOk(prompts, path, false);
    EXPECT_EQ(importWithOkOnEveryForm(QStringLiteral("cadastral_import_%1.png")),
              (QStringList{QStringLiteral("Параметры вставки"), QStringLiteral("Импорт сведений"),
                           QStringLiteral("Параметры импорта")}));
    EXPECT_EQ(status(), QStringLiteral("Импорт успешно завершен."));
    EXPECT_TRUE(prompts.allAnswered());
    EXPECT_TRUE(window->isModified());
}

// A Ukrainian exchange file with the defaults: every zone, inner boundary
// and parcel reaches "ЧТочки" as a closed contour with its caption.
TEST_F(CadastralMenuTest, ExchangeFileThroughTheRealDialogsIntoTheDrawing) {
    selectTab(QStringLiteral("Чертеж"));
    QFile fixture(QStringLiteral(VEREDAN_FIXTURES_DIR "/exchange_file.xml"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    writeBytes(path, fixture.readAll());
    window->fileNameBox()->setText(QStringLiteral("План"));
    answerFileAndOk(prompts, path, false);
    const QStringList forms = importWithOkOnEveryForm(QStringLiteral("exchange_file_form_%1.png"));
    EXPECT_EQ(forms, (QStringList{QStringLiteral("Параметры вставки"), QStringLiteral("Импорт сведений"),
                                  QStringLiteral("Параметры импорта сведений")}));
    // The fixture's two parcels without a boundary are counted, not dropped silently.
    EXPECT_EQ(status(), QStringLiteral("Импорт успешно завершен. Пропущено объектов: 2 (без точек границы: 2)."));
    EXPECT_TRUE(prompts.allAnswered());
    DocumentPages& pages = document->pages();
    GridModel* table = pages.grid(pages.definition().НомерЗакладки(QStringLiteral("ЧТочки")));
    ASSERT_NE(table, nullptr);
    // Each contour ends on its first point; the caption of the contour stands in column 1.
    QStringList contours;
    QString first;
    for (int row = 1; row < table->rows(); ++row) {
        const QString name = table->textMatrix(row, 2);
        if (name.isEmpty()) continue;
        if (first.isEmpty()) {
            first = name;
            contours << table->textMatrix(row, 1);
            EXPECT_FALSE(table->textMatrix(row, 5).isEmpty()) << "default point symbol";
        } else if (name == first) {
            first.clear();
        }
    }
    EXPECT_TRUE(first.isEmpty()) << "an unclosed contour";
    EXPECT_EQ(contours, (QStringList{QStringLiteral("12 А"), QStringLiteral("12 А(0)"), QStringLiteral("12 А(1)"),
                                     QStringLiteral("Территориальная зона 2"), QStringLiteral(" K N ЗУ 1"),
                                     QStringLiteral(" K N ЗУ 2")}));
    EXPECT_TRUE(window->isModified());
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("План* - "))) << window->windowTitle().toStdString();
    window->grab().save(artifactPath(QStringLiteral("exchange_file_import.png")));
}

}  // namespace
}  // namespace veredan::testing
