#include "shell/startup.h"

#include <QCoreApplication>
#include <exception>

#include "platform/program_folder.h"
#include "shell/desktop_integration.h"
#include "shell/document_commands.h"
#include "shell/main_window.h"
#include "shell/open_document.h"
#include "shell/splash_window.h"

namespace veredan {

std::unique_ptr<MainWindow> startUp(const AppContext& context, const std::function<void()>& showSplash,
                                    const QString& planFile) {
    try {
        seedProgramFolder(context.programFolder, shippedDefaultsFolder());
        copyUpdater(context.programFolder);
        if (showSplash) showSplash();
    } catch (const std::exception&) {
        // The rest of these steps is abandoned; start-up goes on.
    }
    try {
        const QString program = QCoreApplication::applicationFilePath();
        if (!hasInstalledDesktopEntry(program)) registerDocumentType(userDataHome(), program);
    } catch (const std::exception&) {
    }
    auto window = std::make_unique<MainWindow>(context);
    // The open document belongs to the window; it is plugged in before the
    // load step builds the first new document.
    attachOpenDocument(*window);
    window->load();
    window->showAtPlacement();
    if (!planFile.isEmpty() && window->documentCommands()) window->documentCommands()->openStartPlan(planFile);
    return window;
}

void showSplashWindow() {
    SplashWindow splash;
    splash.exec();
}

}  // namespace veredan
