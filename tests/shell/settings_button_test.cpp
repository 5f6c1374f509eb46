#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "document/document_pages.h"
#include "document/element_numbers.h"
#include "settings_window/settings_window.h"
#include "settings_window/settings_window_storage.h"
#include "shell_fixture.h"

namespace veredan {
namespace {

class CountingStorage final : public SettingsWindowStorage {
public:
    void loadValues(const SettingsTemplate&, const SettingsWindowOpening&, DocumentPages&) override { ++loads; }
    bool saveValues(const SettingsTemplate&, const SettingsWindowOpening&, const DocumentPages&) override {
        ++saves;
        return true;
    }
    int loads = 0;
    int saves = 0;
};

// Runs `act` on the settings window once it is shown modally.
void whenSettingsWindowOpens(std::function<void(SettingsWindow&)> act) {
    QTimer::singleShot(0, [act] {
        if (auto* window = qobject_cast<SettingsWindow*>(QApplication::activeModalWidget())) act(*window);
    });
}

TEST(SettingsButton, OpensANewSettingsWindowEachTimeWhereTheLastOneWas) {
    testing::ShellFixture f;
    MainWindow& main = f.load();
    CountingStorage storage;
    main.setSettingsWindowStorage(&storage);

    QRect first;
    whenSettingsWindowOpens([&first](SettingsWindow& w) {
        EXPECT_EQ(w.windowTitle(), "Настройки");
        w.setGeometry(100, 80, 560, 400);
        first = w.frameGeometry();
        w.cancelButton()->click();
    });
    main.dispatchToolbarButton("keyParameters");
    EXPECT_EQ(storage.loads, 1);
    EXPECT_EQ(storage.saves, 0);

    QRect second;
    whenSettingsWindowOpens([&second](SettingsWindow& w) {
        second = w.frameGeometry();
        w.okButton()->click();
    });
    main.dispatchToolbarButton("keyParameters");
    EXPECT_EQ(storage.loads, 2);
    EXPECT_EQ(storage.saves, 1);
    EXPECT_EQ(second.topLeft(), first.topLeft());
    EXPECT_TRUE(f.prompts.asked().isEmpty());
}

}  // namespace
}  // namespace veredan
