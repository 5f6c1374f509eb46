// The menu item "Импорт сведений из XML-файла..." on the real window: the
// command, the first-generation driver and the real dialogs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>

#include "shell/cadastral_import_menu.h"
#include "shell/main_window.h"
#include "shell/open_document.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"
#include "platform/settings_store.h"

namespace veredan::testing {
namespace {

// g++ 12 wrongly warns that the variant reply may be used uninitialised in scripted answers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
void answerFileAndOk(ScriptedPrompts& prompts, const QString& path, bool withOk) {
    prompts.thenFiles({path});
    if (withOk) prompts.then(Answer::Ok);
}
#pragma GCC diagnostic pop

const QByteArray kFile =
    "<Region_Cadastr><eDocument Version=\"07\"/><Parcels>"
    "<Parcel CadastralNumber=\"50:01:01\"><Entity_Spatial/></Parcel>"
    "<Parcel CadastralNumber=\"50:01:02\"><Entity_Spatial/></Parcel>"
    "</Parcels></Region_Cadastr>";

struct CadastralMenuTest : ::testing::Test {
    void SetUp() override {
        window = std::make_unique<MainWindow>(AppContext{home.path(), &settings, &prompts});
        document = attachOpenDocument(*window);
        connectCadastralImport(*window, *document);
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
    QStringList forms;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&forms] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        auto* ok = modal->findChild<QPushButton*>(QStringLiteral("OKButton"));
        if (!ok) return;
        forms.append(modal->windowTitle());
        modal->grab().save(artifactPath(QStringLiteral("cadastral_import_%1.png").arg(forms.size())));
        ok->click();
    });
    timer.start(20);
    window->menuCommands().dispatch(QStringLiteral("ImpXML"));
    timer.stop();
    EXPECT_EQ(forms, (QStringList{QStringLiteral("Параметры вставки"), QStringLiteral("Импорт сведений"),
                                  QStringLiteral("Параметры импорта")}));
    EXPECT_EQ(status(), QStringLiteral("Импорт успешно завершен."));
    EXPECT_TRUE(prompts.allAnswered());
}

}  // namespace
}  // namespace veredan::testing
