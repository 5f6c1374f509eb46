#pragma once

#include <memory>

#include "platform/settings_store.h"
#include "shell/app_context.h"
#include "shell/main_window.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {

// A main window over a throw-away program folder, settings held in memory
// and scripted prompts. Settings are filled before load() is called.
struct ShellFixture {
    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> window;
    // The program's opener of documents; empty: Qt's own.
    std::function<bool(const QList<QUrl>&)> openUrls;
    // The calls the plan file is written through; none: the system's own.
    const FileCalls* fileCalls = nullptr;

    AppContext context() {
        AppContext made{home.path(), &settings, &prompts, openUrls};
        made.fileCalls = fileCalls;
        return made;
    }

    MainWindow& create(DocumentHooks hooks = {}) {
        window = std::make_unique<MainWindow>(context());
        window->setDocumentHooks(std::move(hooks));
        return *window;
    }
    MainWindow& load(DocumentHooks hooks = {}) {
        create(std::move(hooks));
        window->load();
        return *window;
    }
};

}  // namespace veredan::testing
