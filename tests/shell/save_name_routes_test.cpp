// Every route that saves a plan checks the one name it writes, extension
// included: a name «Сохранить как» takes is saved by Ctrl+S and by «Да» to
// the close question too, and a name one route refuses every route refuses.

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QStatusBar>

#include <functional>
#include <tuple>

#include "fake_document_operations.h"
#include "shell/plan_names.h"
#include "shell_fixture.h"
#include "support/case_names.h"

namespace veredan::testing {
namespace {

struct PlanName {
    const char* what;
    QString name;
    // The character a save refuses it for; "" when every route saves it.
    QString refusedFor;
};

const PlanName kPlanNames[] = {
    {"an organisation in quotes", QStringLiteral("ГПЗУ ООО \"Берёзка\""), {}},
    {"words with spaces", QStringLiteral("План участка 5 от 12 мая"), {}},
    {"one Cyrillic word", QStringLiteral("Берёзка"), {}},
    {"a quote first", QStringLiteral("\"Берёзка\" 2"), QStringLiteral("\"")},
    {"a star", QStringLiteral("План*5"), QStringLiteral("*")},
};

class SaveNameRoutes : public ::testing::Test {
public:
    QString planFile(const QString& name) const { return shell.home.file(kPlansFolder) + "/" + name + ".vrd"; }

protected:
    void SetUp() override {
        window = &shell.create();
        window->setDocumentOperations(&doc);
        window->load();
        window->setModified(true);
    }

    // What a save refused: its message, the status line, nothing written and the plan still modified.
    void expectRefused(const PlanName& plan) {
        EXPECT_EQ(shell.prompts.asked().last(),
                  "Имя файла содержит недопустимый символ: " + plan.refusedFor + " Файл не сохранен.");
        EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Файл не сохранен."));
        EXPECT_FALSE(QFile::exists(planFile(plan.name)));
        EXPECT_TRUE(window->isModified());
    }

    ShellFixture shell;
    FakeDocumentOperations doc;
    MainWindow* window = nullptr;
};

// One way the user saves: it runs it for the plan name, answering the
// refusal's message with OK where one comes, and answers whether the route
// went through (the plan saved, the window closed).
struct SaveRoute {
    const char* what;
    std::function<bool(SaveNameRoutes&, MainWindow&, ScriptedPrompts&, const QString& name, bool refused)> run;
};

const SaveRoute kSaveRoutes[] = {
    {"Ctrl+S",
     [](SaveNameRoutes&, MainWindow& window, ScriptedPrompts& prompts, const QString& name, bool refused) {
         window.fileNameBox()->setText(name);
         if (refused) prompts.then(Answer::Ok);
         window.commands().dispatch(QStringLiteral("Save"));
         return !window.isModified();
     }},
    {"the close question answered yes",
     [](SaveNameRoutes&, MainWindow& window, ScriptedPrompts& prompts, const QString& name, bool refused) {
         window.fileNameBox()->setText(name);
         prompts.then(Answer::Yes);
         if (refused) prompts.then(Answer::Ok);
         return window.close();
     }},
    {"Save As then Ctrl+S",
     [](SaveNameRoutes& test, MainWindow& window, ScriptedPrompts& prompts, const QString& name, bool refused) {
         prompts.thenFiles({test.planFile(name).chopped(4)});
         if (refused) prompts.then(Answer::Ok);
         window.menuCommands().dispatch(QStringLiteral("SaveAs"));
         if (window.isModified()) return false;
         EXPECT_EQ(window.fileNameBox()->text(), name);
         // The name box now holds the name without ".vrd": Ctrl+S writes the same file.
         window.setModified(true);
         window.commands().dispatch(QStringLiteral("Save"));
         return !window.isModified();
     }},
};

void PrintTo(const PlanName& plan, std::ostream* os) { *os << plan.what; }
void PrintTo(const SaveRoute& route, std::ostream* os) { *os << route.what; }

class SaveNameEveryRoute : public SaveNameRoutes,
                           public ::testing::WithParamInterface<std::tuple<SaveRoute, PlanName>> {};

TEST_P(SaveNameEveryRoute, WritesTheNameOrRefusesItAlike) {
    const auto& [route, plan] = GetParam();
    const bool through = route.run(*this, *window, shell.prompts, plan.name, !plan.refusedFor.isEmpty());
    EXPECT_TRUE(shell.prompts.allAnswered());
    if (!plan.refusedFor.isEmpty()) {
        EXPECT_FALSE(through);
        expectRefused(plan);
        return;
    }
    EXPECT_TRUE(through);
    EXPECT_EQ(readBytes(planFile(plan.name)), "written");
    for (const QString& asked : shell.prompts.asked())
        EXPECT_FALSE(asked.startsWith(QStringLiteral("Имя файла"))) << asked.toStdString();
}

INSTANTIATE_TEST_SUITE_P(RoutesAndNames, SaveNameEveryRoute,
                         ::testing::Combine(::testing::ValuesIn(kSaveRoutes), ::testing::ValuesIn(kPlanNames)),
                         [](const auto& info) {
                             return CaseName(std::get<0>(info.param).what) + "With" +
                                    CaseName(std::get<1>(info.param).what);
                         });

}  // namespace
}  // namespace veredan::testing
