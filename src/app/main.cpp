#include <QApplication>
#include <QFileInfo>
#include <QTextStream>
#include <exception>

#include "common/large_buffers.h"
#include "output/text_window/text_editor_window.h"
#include "keychain/keychain_secret_store.h"
#include "platform/password_cipher.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "platform/qt_translations.h"
#include "platform/settings_store.h"
#include "platform/stored_key_cipher.h"
#include "shell/app_context.h"
#include "shell/main_window.h"
#include "settings_window/settings_value_storage.h"
#include "shell/startup.h"

namespace {

// The plan file named on the command line (the desktop's file manager passes
// the file a user opens), made absolute; empty when there is none.
QString planFileArgument() {
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].isEmpty()) return QFileInfo(arguments[i]).absoluteFilePath();
    }
    return QString();
}

}  // namespace

int main(int argc, char** argv) {
    veredan::KeepFreedMemoryForReuse();
    QApplication app(argc, argv);
    // No application display name: the platform would append it to every
    // window title, and the main window's caption names the program already.
    // The desktop file name lets the desktop match the windows to the
    // installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("veredan"));
    veredan::installRussianQtTranslations(app);

    veredan::IniSettingsStore settings;
    veredan::QtPrompts prompts(nullptr, veredan::kApplicationTitle);
    const veredan::AppContext context{veredan::programFolder(), &settings, &prompts};
    // Passwords are encrypted under a key kept in the desktop's secret store;
    // the pass phrase setting is the fallback where no store answers.
    veredan::KeychainSecretStore secretStore(QStringLiteral("veredan"));
    veredan::StoredKeyPasswordCipher cipher(secretStore, veredan::passPhraseSetting(settings));
    veredan::SettingsValueStorage settingsValues(
        settings, prompts, cipher, context.programFolder, [&prompts](const QString& text, const QString& filePath) {
            const QFileInfo file(filePath);
            veredan::ShowTextEditor(prompts, {text, file.absolutePath(), file.fileName(), true, false, 1, 0});
        });
    try {
        const auto window = veredan::startUp(context, veredan::showSplashWindow, planFileArgument());
        window->setSettingsWindowStorage(&settingsValues);
        cipher.setNotice([&window](const QString& text) { window->status().showStatus(text); });
        prompts.setParent(window.get());
        // For the check of an installed program: report the window title once
        // started and end, so a script sees which plan the window shows.
        if (qEnvironmentVariableIsSet("VEREDAN_EXIT_AFTER_START")) {
            QTextStream(stdout) << window->windowTitle() << Qt::endl;
            return 0;
        }
        return app.exec();
    } catch (const std::exception& error) {
        prompts.warn(QStringLiteral("Произошла непредвиденная ошибка. ") + QString::fromLocal8Bit(error.what()));
        return 1;
    }
}
