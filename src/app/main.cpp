#include <QApplication>
#include <exception>

#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "platform/qt_translations.h"
#include "platform/settings_store.h"
#include "shell/app_context.h"
#include "shell/main_window.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // No application display name: the platform would append it to every
    // window title, and the main window's caption names the program already.
    veredan::installRussianQtTranslations(app);

    veredan::IniSettingsStore settings;
    veredan::QtPrompts prompts(nullptr, veredan::kApplicationTitle);
    const veredan::AppContext context{veredan::programFolder(), &settings, &prompts};
    try {
        const auto window = veredan::startUp(context, veredan::showSplashWindow);
        prompts.setParent(window.get());
        return app.exec();
    } catch (const std::exception& error) {
        prompts.warn(QStringLiteral("Произошла непредвиденная ошибка. ") + QString::fromLocal8Bit(error.what()));
        return 1;
    }
}
